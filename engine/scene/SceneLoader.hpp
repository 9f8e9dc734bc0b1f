#pragma once
// Scene and template files, read into not-yet-live scenes. The content folder holds
//
//   build.json            {"scenes": ["Main", "Level1", ...]}        build index = position in the list
//   scenes/NAME.json      {"scene": "NAME", "objects": [NODE, ...]}  the roots, in order
//   templates/NAME.json   NODE                                       the template's root
//
// A NODE is {"name", "id", "tag", "layer", "active", "transform", "components", "children"}, every key
// optional; a template instance has "template": "NAME" and may add "overrides". Component entries are
// {"type": "TypeName", "enabled": bool, "<field>": value, ...} with the field names the type declares
// in its Describe. A field refers to another object of the same file by {"ref": "id"} or
// {"ref": "id/Child/Path"}, and to a template by its name.
//
// Two kinds of failure. A file that cannot be read, is not JSON, or lacks the top-level shape above
// fails the whole load (nullptr or false, with a message). Anything else — an unknown key, type or
// field, a bad value, a duplicate id, a dangling reference, a missing template, a template that
// contains itself — is logged as one error line, kept in errors(), and only the object, component or
// field concerned is skipped: the rest of the file loads. Every message starts with the file, then the
// object path ("/City/Car[3]/Body", the index shown where siblings share a name), the component type and
// the field. Nothing here throws.
//
// Objects are built in scenes that are not live (the scene being loaded, or the world's template
// store), so no lifecycle call runs until the scene goes live.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"

namespace engine {

class GameObject;
class Scene;
class World;
using Json = nlohmann::json;

class SceneLoader {
public:
    explicit SceneLoader(std::filesystem::path contentRoot);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    const std::filesystem::path& contentRoot() const { return root_; }

    // Reads build.json and checks that every scene it names has its file. On failure the previous
    // list stays and `error` says what is wrong.
    bool LoadBuildList(std::string& error);
    const std::vector<std::string>& buildNames() const { return buildNames_; }

    // Builds the scene with that build index from scenes/NAME.json (not live). On failure returns nullptr
    // and sets `error`; the non-fatal problems are in errors() either way.
    std::unique_ptr<Scene> LoadScene(int buildIndex, std::string& error);
    // The same from already-parsed JSON (tests, tools); fileLabel stands for the file in messages.
    std::unique_ptr<Scene> BuildScene(const Json& j, const std::string& fileLabel, int buildIndex, std::string& error);

    // The prototype of a template, loaded from templates/NAME.json into the world's template store on
    // first use and cached. Null with an error when the file is missing or unreadable.
    GameObject* GetTemplate(const std::string& name, std::string& error);
    // Registers a template from a NODE under `name`, replacing any cached one of that name (tests, tools).
    GameObject* AddTemplate(const std::string& name, const Json& node, std::string& error);

    // The non-fatal errors of the last LoadScene, BuildScene, GetTemplate or AddTemplate, including those
    // of the template files it loaded on the way.
    const std::vector<std::string>& errors() const { return errors_; }

    // Makes this loader the world's scene source. The loader must outlive the world's use of it, and
    // must be installed again after World::Reset (which makes a new world).
    void Install(World& world);

private:
    struct FileBuild;

    struct TemplateInProgress {
        std::string name;
        GameObject* root = nullptr;  // set once the root object exists
    };

    void BeginCall();
    std::unique_ptr<Scene> BuildSceneFrom(const Json& j, const std::string& fileLabel, int buildIndex,
                                          std::string& error);
    // `forField`: a template field may name a template still being built (its root already exists), as
    // a spawner may spawn copies of its own template; an instance node may not, as that would make the
    // template contain itself.
    GameObject* ResolveTemplate(const std::string& name, bool forField, std::string& error);
    GameObject* BuildTemplate(const std::string& name, const Json& node, const std::string& fileLabel,
                              std::string& error);

    std::filesystem::path root_;
    std::vector<std::string> buildNames_;
    std::vector<std::string> errors_;
    // Prototypes live in the world's template store; World::Reset empties it, and a handle that reads
    // empty then means "load again".
    std::map<std::string, Handle<GameObject>> templates_;
    // Templates that failed to load during the current call, with the reason, so that a scene naming a
    // broken template a hundred times reads its file once and reports one reason.
    std::map<std::string, std::string> brokenTemplates_;
    // The chain of templates being built, outermost first; a name seen again here is a cycle.
    std::vector<TemplateInProgress> inProgress_;
};

}  // namespace engine
