#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/minigame/Mng_BlockController.hpp"

namespace game {

// The mini game's scene: creates the runner, runs the "Ready, 3, 2, 1, Go" countdown, recycles the track
// blocks, and carries the ready, pause and game-over panels with their buttons (continue after a
// rewarded video, restart, menu). Nothing moves until Ready().
class MnG_GameController : public engine::Behaviour {
public:
    static inline engine::Handle<MnG_GameController> Instance;
    static MnG_GameController* Get() { return Instance.Get(); }

    static constexpr float BLOCK_LENGTH = 60.0f;
    static constexpr const char* NEW_BEST_MARK = "<sup><color=green><size=70><i>New</i></size></color></sup>";

    std::vector<engine::Handle<Mng_BlockController>> blocks;  // in track order
    engine::Handle<engine::GameObject> posPlayerSpawn;
    engine::Template explosePrefab;
    engine::Handle<engine::GameObject> exploseContainer;
    // Explosions made with the scene, so a run shows them without making any (the pool still grows
    // when all are out).
    int exploseCopies = 6;
    float speedDifficult = 20.0f;  // runner speed above which blocks are laid in hard mode
    float timeShowEnemy = 3.0f;    // seconds the edge warning lasts
    engine::Handle<engine::GameObject> enemy;
    engine::Handle<engine::Button> btnRespawn;
    engine::Handle<engine::GameObject> gameoverPanel, pausePanel, readyPanel;
    engine::Handle<engine::Text> txtReady, txtScoreResult, txtHighScore, txtScorePause;
    engine::Handle<engine::GameObject> startPanel;    // the "tap to run" card shown until Ready()
    engine::Handle<engine::GameObject> settingTable;  // the settings card, over whichever panel shows
    bool isPause = true;
    int id = 0;  // index in blocks of the block to be moved next
    engine::Handle<engine::GameObject> player;
    int level = 0;

    // Continues granted, for the report; outlives a scene reload.
    static inline int continues = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Ready();
    void BuildMap();
    engine::GameObject* InstantiateObjectPool(const engine::GameObject& prefab, engine::GameObject& container,
                                              const glm::vec3& pos);
    void SpawnExplosion(const glm::vec3& pos);
    void RespawnAds();
    void Respawn();
    void Restart();
    void MainMenu();
    void PlayerDead();
    void Pause();
    void Resume();
    void OpenSettings();
    void CloseSettings();
    // The runner's death, a second on: the game-over panel, its continue button live only with a video.
    void ShowGameover();

    // The continue button's video: loaded now (asking for nothing), through the ads front.
    static bool IsVideoReady();

    static void Describe(engine::TypeBuilder<MnG_GameController>& t);

private:
    engine::Routine ReadyTime();
    // Puts a shown explosion back out of play once it has burnt out (the city's effect time).
    engine::Routine PutAway(engine::Handle<engine::GameObject> effect);
    void StartCountdown();
    void HandleKeys();
    engine::RoutineId ready_;
    bool counting_ = false;  // the "Ready, 3, 2, 1" countdown runs: a pause stops it, and Resume runs it again
};

}  // namespace game
