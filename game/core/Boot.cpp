/*
 * Gets the game ready to enter a scene without passing through the menu, and builds the boot scene
 * from its JSON file. The persistent managers have to exist before a scene is selected, because
 * the selection is stored in DataManager.
 */
#include "game/core/Boot.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/core/BuildList.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/DesktopSettings.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

void BootPersistentManagers(const std::function<engine::GameObject*(const std::string&, std::string&)>& getTemplate) {
    // A manager already alive is left alone, so a repeated call makes no second one. A template
    // that can't be found is logged and skipped, and the remaining steps still run.
    auto bring = [&](const char* name, bool alive) {
        if (alive) return;
        std::string error;
        engine::GameObject* proto = getTemplate(name, error);
        if (proto == nullptr) {
            engine::Log::Error("template '{}' is needed at start-up: {}", name, error);
            return;
        }
        engine::GameObject* go = engine::World::Get().Instantiate(*proto);
        engine::DontDestroyOnLoad(go);
    };
    bring("DataManager", DataManager::Get() != nullptr);
    bring("AdsManager", AdsManager::Get() != nullptr);
    DesktopSettings::Apply();
}

void SelectScene(int buildIndex) {
    DataManager* data = DataManager::Get();
    if (data == nullptr) return;
    // Both flags are rewritten on each call, so choosing a city level after the sandbox clears the
    // sandbox mode.
    data->isEndlessMap = buildIndex == BuildList::MiniGame();
    data->isCustomMap = buildIndex == BuildList::Sandbox();
    // Fills in defaults only while the optional is empty; settings already chosen survive another
    // visit to the sandbox.
    if (data->isCustomMap && !data->listVariableCustomMap)
        data->listVariableCustomMap = std::map<std::string, int>{{"Time", 120}, {"People", 30}};
}

std::unique_ptr<engine::Scene> LoadBootScene(engine::SceneLoader& loader, std::string& error) {
    const auto path = loader.contentRoot() / "scenes" / "Boot.json";
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path.string() + ": cannot be read";
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    nlohmann::json j;
    engine::JsonProblem problem;
    if (!engine::ParseJson(text, j, problem)) {
        error = path.string() + ":" + problem.Text();
        return nullptr;
    }
    // The -1 matches what BuildList returns for a scene outside the build list.
    return loader.BuildScene(j, "scenes/Boot.json", -1, error);
}

}  // namespace game
