// Renders the playable dinosaurs in a few poses of their clips to PNGs, to judge the rigs and clips by
// eye. Not a test: it needs a display (xvfb-run) and a person looking. Usage:
//   dino_look [--out DIR] [--content DIR] [name ...]
// With no names it renders the roster of templates/DataManager.json (playerPrefabs, playerPrefabsMiniGame). Each
// dinosaur gets two 1280x720 sheets of four panels:
//   DIR/<name>.png         idle (three-quarter front) | mid-walk or mid-run (side) | the chase camera | die, held
//   DIR/<name>_action.png  run (side) | attack or jump, wind-up | attack or jump, peak | from above
// The templates are loaded through the real SceneLoader. The game's component types (PlayerController,
// PlayerManager) are not registered here, and physics and sound have no place in a still picture (a
// Rigidbody would drop the rig through the bare ground), so only renderers and the Animation are kept.

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using Json = nlohmann::json;

constexpr glm::ivec2 PANEL{640, 360};
constexpr glm::ivec2 SHEET{PANEL.x * 2, PANEL.y * 2};

engine::Scene& Scene() { return engine::World::Get().activeScene(); }

// Keeps the parts and the Animation of every object of a template node, drops the other components.
void KeepLookComponents(Json& node) {
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        Json kept = Json::array();
        for (auto& c : *comps) {
            const std::string type = c.value("type", "");
            if (type == "MeshRenderer" || type == "Animation") kept.push_back(c);
        }
        *comps = kept;
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (auto& ch : *children) KeepLookComponents(ch);
}

// World-space box around the centres and scales of every part: enough to frame the camera.
void PartBounds(const GameObject& go, glm::vec3& lo, glm::vec3& hi) {
    if (go.GetComponent<engine::MeshRenderer>() != nullptr) {
        const glm::vec3 p = go.transform().position();
        const glm::vec3 s = go.transform().lossyScale() * 0.5f;
        lo = glm::min(lo, p - s);
        hi = glm::max(hi, p + s);
    }
    for (const auto& ch : go.children()) PartBounds(*ch, lo, hi);
}

struct View {
    const char* clip;  // clip to pose; empty keeps the rest pose
    float at;          // fraction of the clip's length to sample at
    enum Kind { FRONT34, SIDE, CHASE, BEHIND34, TOP } kind;
};

class Stage {
public:
    explicit Stage(const fs::path& content) : loader_(content) {
        GameObject* ground = Scene().CreateObject("Ground");
        ground->transform().SetLocalScale({600, 1, 600});
        auto* g = ground->AddComponent<engine::MeshRenderer>();
        g->SetMesh("plane");
        g->color = {0.58f, 0.70f, 0.50f, 1};
        g->castShadows = false;
        // A street and a few people and cars for scale (a person is 1.8 m, a car 4.5 m long).
        Place("box", {0, 0.02f, 0}, {14, 0.04f, 600}, {0.36f, 0.37f, 0.41f, 1});
        for (int i = 0; i < 4; ++i)
            Place("capsule", {-9.0f + 1.2f * float(i), 0.9f, 6.0f}, {0.55f, 0.9f, 0.4f}, {0.95f, 0.6f, 0.5f, 1});
        Place("box", {-9.0f, 0.75f, -4.0f}, {1.9f, 1.5f, 4.5f}, {0.9f, 0.2f, 0.2f, 1});
        GameObject* sun = Scene().CreateObject("Sun");
        sun->transform().SetRotation(
            glm::quatLookAtLH(glm::normalize(glm::vec3(-0.5f, -0.75f, 0.45f)), glm::vec3(0, 1, 0)));
        sun->AddComponent<engine::Light>();
        Scene().CreateObject("Settings")->AddComponent<engine::RenderSettings>();
        camera_ = Scene().CreateObject("Camera");
        camera_->AddComponent<engine::Camera>();
    }

    engine::SceneLoader& loader() { return loader_; }

    // Reads templates/<name>.json, keeps what a look needs and registers it. `skill` gets the attack
    // clip's name from the PlayerController (empty for a runner). Null after printing why.
    GameObject* LoadTemplate(const std::string& name, std::string& skill) {
        const fs::path file = loader_.contentRoot() / "templates" / (name + ".json");
        std::ifstream in(file);
        Json node = Json::parse(in, nullptr, false);
        if (node.is_discarded()) {
            std::fprintf(stderr, "dino_look: %s: missing or not valid JSON\n", file.c_str());
            return nullptr;
        }
        skill.clear();
        if (node.contains("components") && node["components"].is_array())
            for (const auto& c : node["components"])
                if (c.is_object() && c.value("type", "") == "PlayerController") skill = c.value("skill", "");
        KeepLookComponents(node);
        std::string error;
        GameObject* proto = loader_.AddTemplate(name, node, error);
        for (const auto& e : loader_.errors()) std::fprintf(stderr, "dino_look: %s\n", e.c_str());
        problems_ += static_cast<int>(loader_.errors().size());
        if (proto == nullptr) std::fprintf(stderr, "dino_look: %s: %s\n", name.c_str(), error.c_str());
        return proto;
    }

    // Poses a fresh copy of `proto` and renders one panel of `view` into `sheet` at cell (cx, cy).
    bool Panel(engine::Renderer& renderer, const GameObject& proto, const View& view, int cx, int cy,
               std::vector<uint8_t>& sheet) {
        GameObject* dino = engine::Instantiate(proto);
        auto* anim = dino->GetComponent<engine::Animation>();
        if (view.clip[0] != '\0') {
            if (anim == nullptr || !anim->CrossFade(view.clip, 0.0f)) {
                std::fprintf(stderr, "dino_look: %s: no clip \"%s\"\n", proto.name.c_str(), view.clip);
                ++problems_;
            } else {
                engine::World::Get().RunFor(anim->ClipLength(view.clip) * view.at);
            }
        }
        engine::World::Get().Step();  // LateUpdate samples the pose
        glm::vec3 lo(1e9f), hi(-1e9f);
        PartBounds(*dino, lo, hi);
        const glm::vec3 size = hi - lo;
        const float reach = std::max({size.x, size.y, size.z});
        const glm::vec3 centre = (lo + hi) * 0.5f;
        glm::vec3 eye;
        switch (view.kind) {
            case View::FRONT34:
                eye = centre + glm::vec3(-0.75f, 0.35f, 0.75f) * reach * 1.05f;
                break;
            case View::SIDE:
                eye = centre + glm::vec3(-1.0f, 0.12f, 0.0f) * reach * 1.05f;
                break;
            case View::BEHIND34:
                eye = centre + glm::vec3(0.7f, 0.45f, -0.7f) * reach * 1.05f;
                break;
            case View::TOP:
                eye = centre + glm::vec3(0.0f, 1.3f, -0.25f) * reach;
                break;
            case View::CHASE: {
                GameObject* cam = dino->FindChild("Cam");
                if (cam != nullptr) {
                    camera_->transform().SetPosition(cam->transform().position());
                    camera_->transform().SetRotation(cam->transform().rotation());
                } else {  // runners: the runner's own camera comes with the game; look from behind, above
                    camera_->transform().SetPosition(centre + glm::vec3(0, size.y * 1.4f, -size.z * 1.5f));
                    camera_->transform().LookAt(centre + glm::vec3(0, 0, size.z));
                }
                break;
            }
        }
        if (view.kind != View::CHASE) {
            camera_->transform().SetPosition(eye);
            camera_->transform().LookAt(centre);
        }
        renderer.Render(PANEL);
        const auto pixels = engine::Renderer::ReadPixels(PANEL);
        for (int y = 0; y < PANEL.y; ++y)
            std::memcpy(sheet.data() + (static_cast<size_t>(cy * PANEL.y + y) * SHEET.x + cx * PANEL.x) * 4,
                        pixels.data() + static_cast<size_t>(y) * PANEL.x * 4, static_cast<size_t>(PANEL.x) * 4);
        engine::World::Get().Destroy(dino);
        engine::World::Get().Step();
        return true;
    }

    int problems() const { return problems_; }

private:
    static void Place(const char* mesh, glm::vec3 pos, glm::vec3 scale, engine::Color color) {
        GameObject* go = Scene().CreateObject(mesh);
        go->transform().SetLocalPosition(pos);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        r->color = color;
    }

    engine::SceneLoader loader_;
    GameObject* camera_ = nullptr;
    int problems_ = 0;
};

// The sixteen names from the roster lists of templates/DataManager.json.
bool RosterNames(const fs::path& content, std::vector<std::string>& names) {
    const fs::path file = content / "templates" / "DataManager.json";
    std::ifstream in(file);
    const Json j = Json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("components") && j["components"].is_array())
        for (const auto& c : j["components"])
            for (const char* field : {"playerPrefabs", "playerPrefabsMiniGame"})
                if (c.is_object() && c.contains(field) && c[field].is_array())
                    for (const auto& n : c[field])
                        if (n.is_string()) names.push_back(n.get<std::string>());
    if (names.empty()) std::fprintf(stderr, "dino_look: %s: no playerPrefabs lists to read names from\n", file.c_str());
    return !names.empty();
}

bool WriteSheet(const fs::path& file, const std::vector<uint8_t>& sheet) {
    if (stbi_write_png(file.c_str(), SHEET.x, SHEET.y, 4, sheet.data(), SHEET.x * 4) == 0) {
        std::fprintf(stderr, "dino_look: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("wrote %s\n", file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out = "/tmp/dino-look";
    fs::path contentDir;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc)
            contentDir = argv[++i];
        else
            names.emplace_back(argv[i]);
    }
    std::string error;
    const fs::path content = engine::FindContentRoot(contentDir, error);
    if (content.empty()) {
        std::fprintf(stderr, "dino_look: %s\n", error.c_str());
        return 1;
    }
    if (names.empty() && !RosterNames(content, names)) return 1;
    std::error_code ec;
    fs::create_directories(out, ec);
    rendertest::GlContext gl;
    if (!gl.Create(PANEL, error)) {
        std::fprintf(stderr, "dino_look: %s\n", error.c_str());
        return 1;
    }
    engine::RegisterEngineComponents();
    engine::ClipLibrary::SetContentRoot(content);
    int failures = 0;
    {
        Stage stage(content);
        engine::Renderer renderer;
        if (!renderer.Init(error)) {
            std::fprintf(stderr, "dino_look: %s\n", error.c_str());
            return 1;
        }
        std::vector<uint8_t> sheet(static_cast<size_t>(SHEET.x) * SHEET.y * 4);
        for (const std::string& name : names) {
            std::string skill;
            GameObject* proto = stage.LoadTemplate(name, skill);
            if (proto == nullptr) {
                ++failures;
                continue;
            }
            // Runners have no PlayerController: they show their jump where city dinosaurs attack.
            const bool runner = skill.empty();
            const std::string attack = runner ? "jump" : skill;
            const char* gaitClip = runner ? "run" : "walk";
            const auto* anim = proto->GetComponent<engine::Animation>();
            const bool runs = anim != nullptr && anim->HasClip("run");
            const View first[4] = {{"idle", 0.3f, View::FRONT34},
                                   {gaitClip, 0.25f, View::SIDE},
                                   {"idle", 0.0f, View::CHASE},
                                   {"die", 1.0f, View::BEHIND34}};
            const View second[4] = {{runs ? "run" : "walk", 0.25f, View::SIDE},
                                    {attack.c_str(), 0.35f, View::FRONT34},
                                    {attack.c_str(), 0.55f, View::FRONT34},
                                    {gaitClip, 0.25f, View::TOP}};
            for (int sheetIndex = 0; sheetIndex < 2; ++sheetIndex) {
                const View* views = sheetIndex == 0 ? first : second;
                for (int p = 0; p < 4; ++p) stage.Panel(renderer, *proto, views[p], p % 2, p / 2, sheet);
                const fs::path file = out / (name + (sheetIndex == 0 ? ".png" : "_action.png"));
                if (!WriteSheet(file, sheet)) ++failures;
            }
        }
        failures += stage.problems();
        engine::World::Reset();
    }
    return failures == 0 ? 0 : 1;
}
