#include "app/report/ProgressReport.hpp"

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefStore.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/StringData.hpp"

void SceneTrail::BeginFrame() {
    if (!pending_) return;
    pending_ = false;
    // Scenes of the build only: the boot screen stands outside it.
    const engine::Scene& s = engine::World::Get().activeScene();
    if (s.buildIndex() >= 0) scenes_.push_back(s.name());
}

void SceneTrail::OnSceneUnloading(engine::Scene&) { pending_ = true; }

void AddProgressReport(nlohmann::ordered_json& r, const SceneTrail& trail) {
    r["scenes"] = trail.scenes();
    // What is stored, as `stompolis prefs get` would show it; the dinosaur is the one chosen now.
    std::string dinosaur;
    if (const game::DataManager* data = game::DataManager::Get()) {
        const int cur = data->curPlayer;
        if (cur >= 0 && cur < static_cast<int>(data->playerPrefabs.size()))
            dinosaur = data->playerPrefabs[static_cast<size_t>(cur)].name();
    }
    r["progress"] = {{"exp", engine::Prefs::GetFloat(game::StringData::KEY_EXP, 0.0f)},
                     {"levelUnlock", engine::Prefs::GetInt(game::StringData::KEY_LEVEL_UNLOCK, 1)},
                     {"dinosaur", dinosaur}};
}
