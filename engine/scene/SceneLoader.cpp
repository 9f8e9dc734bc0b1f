#include "engine/scene/SceneLoader.hpp"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/JsonText.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/TypeInfo.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Far deeper than any level needs, and shallow enough that building it recursively never nears the end of
// the stack, even under the sanitizers.
constexpr int MAX_OBJECT_DEPTH = 100;

constexpr std::string_view NODE_KEYS[] = {"name",      "id",       "tag",      "layer",     "active",
                                          "transform", "children", "template", "overrides", "components"};
constexpr std::string_view TRANSFORM_KEYS[] = {"position", "rotation", "scale"};
constexpr std::string_view OVERRIDE_KEYS[] = {"path", "active", "tag", "transform", "component", "fields"};

template <size_t N>
bool OneOf(const std::string& key, const std::string_view (&allowed)[N]) {
    return std::find(std::begin(allowed), std::end(allowed), key) != std::end(allowed);
}

// Scene and template names become file names under the content folder, so they may name sub-folders
// ("vehicles/car") but never leave it.
bool IsContentName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string ScenesLabel(const std::string& name) { return "scenes/" + name + ".json"; }
std::string TemplatesLabel(const std::string& name) { return "templates/" + name + ".json"; }

// Reads and parses one content file. The label (content-relative) is what messages call the file.
bool ReadJsonFile(const fs::path& file, const std::string& label, Json& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = label + ": no such file (" + file.string() + ")";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error = label + ": the file cannot be read (" + file.string() + ")";
        return false;
    }
    JsonProblem problem;
    if (!ParseJson(text, out, problem)) {
        error = label + (problem.line != 0 ? ":" : ": ") + problem.Text();
        return false;
    }
    return true;
}

}  // namespace

// ---- one file being built ----

// The state of one scene or template file while its objects are made: where we are (for messages), the
// ids it defines and the references waiting for them. Ids and references never cross files.
struct SceneLoader::FileBuild {
    // One entry of a node list, looked at before any of them is built so that each object's path can
    // tell siblings of the same name apart by index.
    struct NodePlan {
        const Json* node = nullptr;
        bool valid = false;  // a JSON object
        bool instance = false;
        GameObject* proto = nullptr;
        std::string templateName;
        std::string templateError;
        std::string name;
    };

    struct IdTarget {
        GameObject* object;
        std::string path;
    };

    // A declared field with the JSON value given for it.
    struct FieldValue {
        const FieldInfo* info;
        const Json* value;
    };

    FileBuild(SceneLoader& l, const std::string& file) : loader(l) {
        ctx.file = file;
        ctx.resolveTemplate = [this](const std::string& name, std::string& error) {
            return loader.ResolveTemplate(name, /*forField=*/true, error);
        };
    }

    SceneLoader& loader;
    ReadContext ctx;
    std::map<std::string, IdTarget> ids;
    // Children are made as roots of this scene and then moved under their parent: GameObject only takes
    // a new parent from a scene, and a one-entry root list keeps that move cheap.
    Scene staging{"Loading", -1};
    // Index in loader.inProgress_ of the template this file defines; -1 for a scene file.
    int templateSlot = -1;
    // The object path of the node being built, and how many node lists deep it is.
    std::string path;
    int depth = 0;

    void Fail(const std::string& message) { ctx.errors.push_back(ctx.Where("") + ": " + message); }

    NodePlan Plan(const Json& node) {
        NodePlan p;
        p.node = &node;
        p.valid = node.is_object();
        if (!p.valid) return p;
        if (const auto it = node.find("template"); it != node.end()) {
            p.instance = true;
            if (it->is_string() && !it->get<std::string>().empty()) {
                p.templateName = it->get<std::string>();
                p.proto = loader.ResolveTemplate(p.templateName, /*forField=*/false, p.templateError);
            } else {
                p.templateError = "expected a template name, got " + detail::JsonTypeName(*it);
            }
        }
        if (const auto it = node.find("name"); it != node.end() && it->is_string())
            p.name = it->get<std::string>();
        else
            p.name = p.proto != nullptr ? p.proto->name : "GameObject";
        return p;
    }

    // Builds a list of nodes as the last children of `parent`, or as roots of `scene` when parent is null.
    // The parent's object path is what `path` holds on entry; each node's own path is appended to the same
    // string and cut off again, so a deep tree costs one path, not one copy per level.
    void BuildList(const Json& nodes, const char* key, GameObject* parent, Scene& scene) {
        if (!nodes.is_array()) {
            ctx.Error(key, "expected an array of objects, got " + detail::JsonTypeName(nodes));
            return;
        }
        const size_t parentLength = path.size();
        if (depth >= MAX_OBJECT_DEPTH) {
            ctx.Error(key, "objects nested more than " + std::to_string(MAX_OBJECT_DEPTH) +
                               " deep; these children are skipped");
            return;
        }
        std::vector<NodePlan> plans;
        plans.reserve(nodes.size());
        for (const Json& n : nodes) plans.push_back(Plan(n));

        std::map<std::string, int> nameCount;
        const int existing = parent != nullptr ? parent->childCount() : 0;
        for (int i = 0; i < existing; ++i) ++nameCount[parent->GetChild(i)->name];
        for (const NodePlan& p : plans)
            if (p.valid) ++nameCount[p.name];

        ++depth;
        for (size_t i = 0; i < plans.size(); ++i) {
            const NodePlan& p = plans[i];
            path.resize(parentLength);
            if (!p.valid) {
                ctx.objectPath = path;
                ctx.component.clear();
                ctx.Error(std::string(key) + "[" + std::to_string(i) + "]",
                          "expected an object for a node, got " + detail::JsonTypeName(nodes[i]) + "; it is skipped");
                continue;
            }
            path += "/";
            path += p.name;
            if (nameCount[p.name] > 1) path += "[" + std::to_string(existing + static_cast<int>(i)) + "]";
            try {
                BuildNode(p, parent, scene);
            } catch (const std::exception& e) {
                // Nothing in a node is meant to throw; if something does, this node pays for it, not the file.
                ctx.objectPath = path;
                ctx.component.clear();
                Fail(std::string("this object could not be read whole (") + e.what() + ")");
            }
        }
        --depth;
        path.resize(parentLength);
    }

    // Builds the node whose object path `path` holds.
    GameObject* BuildNode(const NodePlan& plan, GameObject* parent, Scene& scene) {
        ctx.objectPath = path;
        ctx.component.clear();
        ctx.fieldPath.clear();
        const Json& node = *plan.node;
        for (const auto& [key, value] : node.items())
            if (!OneOf(key, NODE_KEYS) || (key == "overrides" && !plan.instance))
                Fail("unknown key '" + key + "'" +
                     (key == "overrides" ? " (overrides apply to template instances only)" : std::string()));

        std::unique_ptr<GameObject> owned;
        if (plan.instance) {
            if (plan.proto == nullptr) {
                Fail(
                    (plan.templateName.empty() ? std::string("template: ") : "template '" + plan.templateName + "': ") +
                    plan.templateError + "; the object is skipped");
                return nullptr;
            }
            // Copies are not live, so no lifecycle call runs; references inside the template are
            // remapped into the copy by the clone.
            owned = World::Get().Clone(*plan.proto);
        } else {
            owned = std::make_unique<GameObject>();
        }

        GameObject& go = *owned;
        if (const auto it = node.find("name"); it != node.end() && !it->is_string()) {
            std::string ignored;
            detail::ReadWithPath(*it, ignored, ctx, "name");
        }
        go.name = plan.name;
        ApplyPlacement(node, go);
        if (const auto it = node.find("layer"); it != node.end()) {
            int layer = 0;
            if (detail::ReadWithPath(*it, layer, ctx, "layer")) go.layer = layer;
        }

        if (parent == nullptr) {
            scene.AddRoot(std::move(owned));
            if (templateSlot >= 0 && loader.inProgress_[static_cast<size_t>(templateSlot)].root == nullptr)
                loader.inProgress_[static_cast<size_t>(templateSlot)].root = &go;
        } else {
            staging.AddRoot(std::move(owned));
            go.SetParent(parent, /*worldPositionStays=*/false);
        }

        if (const auto it = node.find("id"); it != node.end()) RegisterId(*it, go, path);
        if (const auto it = node.find("overrides"); it != node.end() && plan.instance) ApplyOverrides(*it, go, path);
        if (const auto it = node.find("components"); it != node.end()) {
            ctx.objectPath = path;
            AddComponents(*it, go);
        }
        if (const auto it = node.find("children"); it != node.end()) {
            ctx.objectPath = path;
            ctx.component.clear();
            BuildList(*it, "children", &go, scene);
        }
        return &go;
    }

    // tag, active and transform: the keys a node and an override share. Each given key replaces the
    // object's value; a bad one leaves it as it was.
    void ApplyPlacement(const Json& j, GameObject& go) {
        if (const auto it = j.find("tag"); it != j.end()) {
            std::string tag;
            if (detail::ReadWithPath(*it, tag, ctx, "tag")) go.tag = tag;
        }
        if (const auto it = j.find("active"); it != j.end()) {
            bool active = true;
            if (detail::ReadWithPath(*it, active, ctx, "active")) go.SetActive(active);
        }
        if (const auto it = j.find("transform"); it != j.end()) ApplyTransform(*it, go.transform());
    }

    void ApplyTransform(const Json& t, Transform& tr) {
        if (!t.is_object()) {
            ctx.Error("transform",
                      "expected an object with position, rotation and scale, got " + detail::JsonTypeName(t));
            return;
        }
        for (const auto& [key, value] : t.items())
            if (!OneOf(key, TRANSFORM_KEYS)) ctx.Error("transform." + key, "unknown key (position, rotation, scale)");
        if (const auto it = t.find("position"); it != t.end()) {
            glm::vec3 v(0.0f);
            if (detail::ReadWithPath(*it, v, ctx, "transform.position")) tr.SetLocalPosition(v);
        }
        if (const auto it = t.find("rotation"); it != t.end()) {
            glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
            if (detail::ReadWithPath(*it, q, ctx, "transform.rotation")) tr.SetLocalRotation(q);
        }
        if (const auto it = t.find("scale"); it != t.end()) {
            glm::vec3 v(1.0f);
            if (detail::ReadWithPath(*it, v, ctx, "transform.scale")) tr.SetLocalScale(v);
        }
    }

    void RegisterId(const Json& j, GameObject& go, const std::string& path) {
        // '/' separates the id from a child path in references ("car/Body"), so it cannot be part of one.
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>().find('/') != std::string::npos) {
            ctx.Error("id", "expected a non-empty text without '/', got " + detail::JsonTypeName(j));
            return;
        }
        const std::string id = j.get<std::string>();
        const auto [it, added] = ids.try_emplace(id, IdTarget{&go, path});
        if (!added) Fail("id '" + id + "' is already used by " + it->second.path + "; references to it go there");
    }

    void ApplyOverrides(const Json& list, GameObject& root, const std::string& path) {
        if (!list.is_array()) {
            ctx.Error("overrides", "expected an array of objects, got " + detail::JsonTypeName(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& o = list[i];
            const std::string at = "overrides[" + std::to_string(i) + "]";
            ctx.objectPath = path;
            ctx.component.clear();
            if (!o.is_object()) {
                ctx.Error(at, "expected an object, got " + detail::JsonTypeName(o));
                continue;
            }
            for (const auto& [key, value] : o.items())
                if (!OneOf(key, OVERRIDE_KEYS)) ctx.Error(at + "." + key, "unknown key");

            std::string sub;
            if (const auto it = o.find("path"); it != o.end() && !detail::ReadWithPath(*it, sub, ctx, at + ".path"))
                continue;
            GameObject* target = sub.empty() ? &root : root.FindChild(sub);
            if (target == nullptr) {
                ctx.Error(at + ".path", "no child '" + sub + "' under this object; the override is skipped");
                continue;
            }
            if (!sub.empty()) ctx.objectPath = path + "/" + sub;
            ApplyPlacement(o, *target);

            const auto comp = o.find("component");
            const auto fields = o.find("fields");
            if (comp == o.end()) {
                if (fields != o.end()) ctx.Error(at + ".fields", "fields need a \"component\" to say whose they are");
                continue;
            }
            std::string type;
            if (!detail::ReadWithPath(*comp, type, ctx, at + ".component")) continue;
            const TypeInfo* ti = TypeRegistry::Get().Find(type);
            ctx.component = type;
            if (ti == nullptr) {
                Fail("no component type of this name is registered");
                continue;
            }
            Component* c = nullptr;
            for (const auto& own : target->components())
                if (own->Type() == ti) {
                    c = own.get();
                    break;
                }
            if (c == nullptr) {
                Fail("the object has no component of this type");
                continue;
            }
            if (fields == o.end()) continue;
            if (!fields->is_object()) {
                ctx.Error(at + ".fields", "expected an object of field values, got " + detail::JsonTypeName(*fields));
                continue;
            }
            OverrideFields(*c, *ti, *fields);
        }
    }

    void AddComponents(const Json& list, GameObject& go) {
        ctx.component.clear();
        if (!list.is_array()) {
            ctx.Error("components", "expected an array of objects, got " + detail::JsonTypeName(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            ctx.component.clear();
            const std::string at = "components[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                ctx.Error(at, "expected an object, got " + detail::JsonTypeName(c));
                continue;
            }
            const auto typeIt = c.find("type");
            if (typeIt == c.end() || !typeIt->is_string()) {
                ctx.Error(at + ".type", "every component needs a \"type\" naming a registered component type");
                continue;
            }
            const std::string type = typeIt->get<std::string>();
            ctx.component = type;
            const TypeInfo* ti = TypeRegistry::Get().Find(type);
            if (ti == nullptr) {
                Fail("no component type of this name is registered; the component is skipped");
                continue;
            }
            go.AddComponentInstance(NewComponent(*ti, c));
        }
        ctx.component.clear();
    }

    // The declared fields among the keys of `j`; unknown keys are reported. `enabled` belongs to every
    // behaviour rather than to a type's declared fields, and "type" names the type itself.
    std::vector<FieldValue> CollectFields(const TypeInfo& ti, const Json& j, bool hasTypeKey) {
        std::vector<FieldValue> out;
        for (const auto& [key, value] : j.items()) {
            if ((hasTypeKey && key == "type") || key == "enabled") continue;
            const FieldInfo* f = ti.FindField(key);
            if (f == nullptr) {
                ctx.Error(key, "no such field");
                continue;
            }
            out.push_back({f, &value});
        }
        return out;
    }

    // Reads every field; `clean` receives those that read without error.
    bool ReadFields(Component& c, const std::vector<FieldValue>& fields, std::vector<FieldValue>* clean) {
        bool all = true;
        for (const FieldValue& f : fields) {
            ctx.fieldPath = f.info->name;
            const bool ok = f.info->read(c, *f.value, ctx);
            ctx.fieldPath.clear();
            if (ok && clean != nullptr) clean->push_back(f);
            all = all && ok;
        }
        return all;
    }

    // A second reading of fields that already read cleanly once: only their references are kept, and the
    // errors (there are none, reading is deterministic) are not reported twice.
    void RereadClean(Component& c, const std::vector<FieldValue>& clean) {
        const size_t errorMark = ctx.errors.size();
        ReadFields(c, clean, nullptr);
        ctx.errors.resize(errorMark);
    }

    void DropRefsFrom(size_t mark) {
        ctx.refs.erase(ctx.refs.begin() + static_cast<std::ptrdiff_t>(mark), ctx.refs.end());
    }

    // A failed read may leave a field half-written (an array cut short at the bad element), so a
    // component with a bad field is made again from its defaults with the clean fields only: a field
    // that does not read keeps its default, never a mix.
    std::unique_ptr<Component> NewComponent(const TypeInfo& ti, const Json& j) {
        std::unique_ptr<Component> c = ti.create();
        const std::vector<FieldValue> fields = CollectFields(ti, j, /*hasTypeKey=*/true);
        const size_t refMark = ctx.refs.size();
        std::vector<FieldValue> clean;
        if (!ReadFields(*c, fields, &clean)) {
            DropRefsFrom(refMark);  // they point into the discarded component
            c = ti.create();
            RereadClean(*c, clean);
        }
        ApplyEnabled(*c, j);
        return c;
    }

    // The same rule for an override: a bad field keeps the template's value. The fields are first read
    // into a scratch copy to learn which are clean, then the clean ones into the component itself.
    void OverrideFields(Component& c, const TypeInfo& ti, const Json& j) {
        const std::vector<FieldValue> fields = CollectFields(ti, j, /*hasTypeKey=*/false);
        std::unique_ptr<Component> scratch = ti.clone(c);
        const size_t refMark = ctx.refs.size();
        std::vector<FieldValue> clean;
        ReadFields(*scratch, fields, &clean);
        DropRefsFrom(refMark);
        RereadClean(c, clean);
        ApplyEnabled(c, j);
    }

    void ApplyEnabled(Component& c, const Json& j) {
        const auto it = j.find("enabled");
        if (it == j.end()) return;
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (b == nullptr) {
            ctx.Error("enabled", "only behaviours can be enabled or disabled");
            return;
        }
        bool enabled = true;
        // Before the scene is live this only records the flag; the behaviour then skips OnEnable.
        if (detail::ReadWithPath(*it, enabled, ctx, "enabled")) b->SetEnabled(enabled);
    }

    // Binds the references once every object of the file exists. A reference that cannot be bound leaves
    // its field empty.
    void ResolveRefs() {
        for (ReadContext::PendingRef& r : ctx.refs) {
            std::string id = r.id;
            std::string sub;
            if (const size_t slash = id.find('/'); slash != std::string::npos) {
                sub = id.substr(slash + 1);
                id.resize(slash);
            }
            const auto it = ids.find(id);
            if (it == ids.end()) {
                ctx.errors.push_back(r.where + ": no object with id '" + id + "' in this file");
                continue;
            }
            GameObject* target = it->second.object;
            if (!sub.empty()) {
                target = target->FindChild(sub);
                if (target == nullptr) {
                    ctx.errors.push_back(r.where + ": the object with id '" + id + "' (" + it->second.path +
                                         ") has no descendant '" + sub + "'");
                    continue;
                }
            }
            std::string why;
            if (!r.bind(*target, why)) ctx.errors.push_back(r.where + ": reference '" + r.id + "': " + why);
        }
        ctx.refs.clear();
    }

    void Report() {
        for (const std::string& e : ctx.errors) {
            Log::Error("{}", e);
            loader.errors_.push_back(e);
        }
        ctx.errors.clear();
    }
};

// ---- the loader ----

SceneLoader::SceneLoader(fs::path contentRoot) : root_(std::move(contentRoot)) {}
SceneLoader::~SceneLoader() = default;

void SceneLoader::BeginCall() {
    errors_.clear();
    brokenTemplates_.clear();
    inProgress_.clear();
}

bool SceneLoader::LoadBuildList(std::string& error) {
    try {
        const std::string label = "build.json";
        Json j;
        if (!ReadJsonFile(root_ / label, label, j, error)) return false;
        const auto scenes = j.is_object() ? j.find("scenes") : j.end();
        if (!j.is_object() || scenes == j.end() || !scenes->is_array() || scenes->empty()) {
            error = label + ": expected {\"scenes\": [\"Main\", ...]} with at least one scene at the top level";
            return false;
        }
        std::vector<std::string> problems;
        for (const auto& [key, value] : j.items())
            if (key != "scenes") problems.push_back("unknown key '" + key + "'");
        std::vector<std::string> names;
        std::set<std::string> seen;
        for (size_t i = 0; i < scenes->size(); ++i) {
            const Json& n = (*scenes)[i];
            const std::string at = "scenes[" + std::to_string(i) + "]";
            if (!n.is_string() || !IsContentName(n.get<std::string>())) {
                problems.push_back(at + ": expected a scene name, got " + detail::JsonTypeName(n));
                continue;
            }
            const std::string name = n.get<std::string>();
            if (!seen.insert(name).second) {
                problems.push_back(at + ": '" + name + "' is listed twice");
                continue;
            }
            std::error_code ec;
            if (!fs::is_regular_file(root_ / ScenesLabel(name), ec))
                problems.push_back(at + ": '" + name + "' has no file " + ScenesLabel(name));
            names.push_back(name);
        }
        if (!problems.empty()) {
            error = label + ": ";
            for (size_t i = 0; i < problems.size(); ++i) error += (i > 0 ? "; " : "") + problems[i];
            return false;
        }
        buildNames_ = std::move(names);
        error.clear();
        return true;
    } catch (const std::exception& e) {
        error = std::string("build.json: ") + e.what();
        return false;
    }
}

std::unique_ptr<Scene> SceneLoader::LoadScene(int buildIndex, std::string& error) {
    BeginCall();
    try {
        if (buildIndex < 0 || buildIndex >= static_cast<int>(buildNames_.size())) {
            error = buildNames_.empty()
                        ? "no build list is loaded, so there is no scene " + std::to_string(buildIndex)
                        : "build index " + std::to_string(buildIndex) + " is outside the build list (0 to " +
                              std::to_string(buildNames_.size() - 1) + ")";
            return nullptr;
        }
        const std::string& name = buildNames_[static_cast<size_t>(buildIndex)];
        const std::string label = ScenesLabel(name);
        Json j;
        if (!ReadJsonFile(root_ / label, label, j, error)) return nullptr;
        return BuildSceneFrom(j, label, buildIndex, error);
    } catch (const std::exception& e) {
        error = "scene " + std::to_string(buildIndex) + ": " + e.what();
        return nullptr;
    }
}

std::unique_ptr<Scene> SceneLoader::BuildScene(const Json& j, const std::string& fileLabel, int buildIndex,
                                               std::string& error) {
    BeginCall();
    try {
        return BuildSceneFrom(j, fileLabel, buildIndex, error);
    } catch (const std::exception& e) {
        error = fileLabel + ": " + e.what();
        return nullptr;
    }
}

std::unique_ptr<Scene> SceneLoader::BuildSceneFrom(const Json& j, const std::string& fileLabel, int buildIndex,
                                                   std::string& error) {
    const auto name = j.is_object() ? j.find("scene") : j.end();
    const auto objects = j.is_object() ? j.find("objects") : j.end();
    if (name == j.end() || !name->is_string() || objects == j.end() || !objects->is_array()) {
        error = fileLabel + ": expected {\"scene\": \"<name>\", \"objects\": [...]} at the top level";
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(name->get<std::string>(), buildIndex);
    scene->SetPath(fileLabel);

    FileBuild fb(*this, fileLabel);
    for (const auto& [key, value] : j.items())
        if (key != "scene" && key != "objects") fb.Fail("unknown key '" + key + "'");
    if (buildIndex >= 0 && buildIndex < static_cast<int>(buildNames_.size()) &&
        buildNames_[static_cast<size_t>(buildIndex)] != scene->name())
        fb.Fail("the file calls its scene '" + scene->name() + "' but the build list has '" +
                buildNames_[static_cast<size_t>(buildIndex)] + "' at index " + std::to_string(buildIndex));
    fb.BuildList(*objects, "objects", nullptr, *scene);
    fb.ResolveRefs();
    fb.Report();
    error.clear();
    return scene;
}

GameObject* SceneLoader::GetTemplate(const std::string& name, std::string& error) {
    BeginCall();
    try {
        return ResolveTemplate(name, /*forField=*/false, error);
    } catch (const std::exception& e) {
        error = "template '" + name + "': " + e.what();
        return nullptr;
    }
}

GameObject* SceneLoader::AddTemplate(const std::string& name, const Json& node, std::string& error) {
    BeginCall();
    try {
        if (!IsContentName(name)) {
            error = "'" + name + "' is not a usable template name";
            return nullptr;
        }
        return BuildTemplate(name, node, "template '" + name + "'", error);
    } catch (const std::exception& e) {
        error = "template '" + name + "': " + e.what();
        return nullptr;
    }
}

GameObject* SceneLoader::ResolveTemplate(const std::string& name, bool forField, std::string& error) {
    if (!IsContentName(name)) {
        error = "'" + name + "' is not a usable template name";
        return nullptr;
    }
    for (size_t i = 0; i < inProgress_.size(); ++i) {
        if (inProgress_[i].name != name) continue;
        if (forField && inProgress_[i].root != nullptr) return inProgress_[i].root;
        error = "template cycle: ";
        for (size_t k = i; k < inProgress_.size(); ++k) error += inProgress_[k].name + " -> ";
        error += name;
        return nullptr;
    }
    if (const auto it = templates_.find(name); it != templates_.end()) {
        if (GameObject* proto = it->second.Get()) return proto;
        templates_.erase(it);  // the world was reset since
    }
    if (const auto it = brokenTemplates_.find(name); it != brokenTemplates_.end()) {
        error = it->second;
        return nullptr;
    }
    const std::string label = TemplatesLabel(name);
    Json j;
    GameObject* proto = nullptr;
    if (ReadJsonFile(root_ / label, label, j, error)) proto = BuildTemplate(name, j, label, error);
    if (proto == nullptr) brokenTemplates_[name] = error;
    return proto;
}

GameObject* SceneLoader::BuildTemplate(const std::string& name, const Json& node, const std::string& fileLabel,
                                       std::string& error) {
    if (!node.is_object()) {
        error = fileLabel + ": expected one object (the template's root) at the top level, got " +
                detail::JsonTypeName(node);
        return nullptr;
    }
    inProgress_.push_back({name, nullptr});
    struct PopOnExit {
        std::vector<TemplateInProgress>& chain;
        ~PopOnExit() { chain.pop_back(); }
    } pop{inProgress_};

    FileBuild fb(*this, fileLabel);
    fb.templateSlot = static_cast<int>(inProgress_.size()) - 1;
    const FileBuild::NodePlan plan = fb.Plan(node);
    fb.path = "/" + plan.name;
    GameObject* root = fb.BuildNode(plan, nullptr, World::Get().templateScene());
    fb.ResolveRefs();
    fb.Report();
    if (root == nullptr) {
        error = fileLabel + ": the template's root could not be made" +
                (errors_.empty() ? std::string() : " (" + errors_.back() + ")");
        return nullptr;
    }
    // A replaced prototype stays in the store: Template fields elsewhere may still point at it.
    templates_[name] = Handle<GameObject>(root);
    error.clear();
    return root;
}

void SceneLoader::Install(World& world) {
    world.SetSceneSource([this](int buildIndex, std::string& error) { return LoadScene(buildIndex, error); },
                         buildNames_);
}

}  // namespace engine
