#include "game/minigame/MnG_GameController.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/BuildList.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/DesktopSettings.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/menu/KeyBindingsCard.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/Mng_BlockController.hpp"
#include "game/minigame/Mng_ScoreController.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

void MnG_GameController::Awake() {
    Instance = this;
    level = gameObject()->scene() != nullptr ? gameObject()->scene()->buildIndex() : 0;
    isPause = true;
    const DataManager* data = DataManager::Get();
    const auto& runners = data != nullptr ? data->playerPrefabsMiniGame : std::vector<engine::Template>{};
    const int pick = data != nullptr ? data->curPlayer : 0;
    if (pick < 0 || pick >= static_cast<int>(runners.size()) || !runners[static_cast<size_t>(pick)]) {
        engine::Log::Error("mini game: DataManager.playerPrefabsMiniGame has no runner at index {}", pick);
        return;
    }
    glm::vec3 at(0.0f);
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    if (posPlayerSpawn) {
        at = posPlayerSpawn->transform().position();
        turn = posPlayerSpawn->transform().rotation();
    }
    player = engine::World::Get().Instantiate(*runners[static_cast<size_t>(pick)].get(), at, turn);
    if (!player->GetComponent<MnG_PlayerController>())
        engine::Log::Error("mini game: runner '{}' has no MnG_PlayerController", player->name);
}

void MnG_GameController::Start() {
    DesktopSettings::Apply();
    if (exploseContainer) {
        ParticlesFactory::PrewarmInto(explosePrefab, *exploseContainer, exploseCopies);
        // As many put-away routines as there are explosions may wait at once: their frames are made now
        // and go back to the routines' free lists, where the first explosions of play find them.
        std::vector<engine::Routine> frames;
        frames.reserve(static_cast<size_t>(std::max(exploseCopies, 0)));
        for (int i = 0; i < exploseCopies; ++i) frames.push_back(PutAway({}));
    }
    // The ring starts laid out past the first two blocks, so the first seconds of a run are clear.
    for (size_t i = 2; i < blocks.size(); ++i)
        if (blocks[i]) blocks[i]->SetBranch(0, false);
}

void MnG_GameController::Ready() {
    if (startPanel) startPanel->SetActive(false);
    StartCountdown();
}

void MnG_GameController::StartCountdown() {
    // One countdown at a time: a second Resume restarts it rather than running two.
    StopRoutine(ready_);
    ready_ = StartRoutine(ReadyTime());
}

engine::Routine MnG_GameController::ReadyTime() {
    auto show = [this](const std::string& word, float from, float to) {
        if (!txtReady) return;
        txtReady->text = word;
        engine::Transform& t = txtReady->gameObject()->transform();
        engine::Tweens::Kill(t);
        t.SetLocalScale(glm::vec3(from));
        engine::Tweens::ScaleTo(t, glm::vec3(to), 1.0f);
    };
    if (readyPanel) readyPanel->SetActive(true);
    counting_ = true;
    show("Ready", txtReady ? txtReady->gameObject()->transform().localScale().x : 1.0f, 0.5f);
    co_await engine::Wait{1.0f};
    for (int i = 3; i >= 1; --i) {
        show(std::to_string(i), 1.5f, 0.5f);
        co_await engine::Wait{1.0f};
    }
    show("Go", 1.0f, 0.0f);
    if (MnG_PlayerController* runner = MnG_PlayerController::Get()) {
        runner->isDead = false;
        runner->Trigger("run");
    }
    isPause = false;
    counting_ = false;
    co_await engine::Wait{1.0f};
    if (readyPanel) readyPanel->SetActive(false);
}

void MnG_GameController::BuildMap() {
    if (blocks.empty()) return;
    if (id < 0 || id >= static_cast<int>(blocks.size())) id = 0;
    Mng_BlockController* b = blocks[static_cast<size_t>(id)].Get();
    if (b != nullptr) {
        engine::GameObject* go = b->gameObject();
        go->SetActive(false);
        const glm::vec3 p = go->transform().position();
        go->transform().SetPosition({p.x + static_cast<float>(blocks.size()) * BLOCK_LENGTH, 0.0f, 0.0f});
        const int r = engine::Random::Range(0, 4);
        go->transform().SetEulerAngles({0.0f, 90.0f * static_cast<float>(r), 0.0f});
        go->SetActive(true);
        const MnG_PlayerController* runner = MnG_PlayerController::Get();
        b->SetBranch(r, runner != nullptr && runner->speed > speedDifficult);
    }
    id = (id + 1) % static_cast<int>(blocks.size());
}

engine::GameObject* MnG_GameController::InstantiateObjectPool(const engine::GameObject& prefab,
                                                              engine::GameObject& container, const glm::vec3& pos) {
    engine::GameObject* obj = nullptr;
    for (int i = 0; i < container.childCount() && obj == nullptr; ++i)
        if (!container.GetChild(i)->activeSelf()) obj = container.GetChild(i);
    if (obj == nullptr) obj = engine::World::Get().Instantiate(prefab, &container);
    obj->transform().SetPosition(pos);
    obj->SetActive(true);
    return obj;
}

void MnG_GameController::SpawnExplosion(const glm::vec3& pos) {
    if (!explosePrefab || !exploseContainer) return;
    engine::GameObject* boom = InstantiateObjectPool(*explosePrefab.get(), *exploseContainer, pos);
    // Back out of play once it has burnt out, as the city's effect pools do, so the pool is reused
    // instead of growing with every explosion.
    if (boom != nullptr) StartRoutine(PutAway(boom));
}

engine::Routine MnG_GameController::PutAway(engine::Handle<engine::GameObject> effect) {
    co_await engine::Wait{ParticlesFactory::EFFECT_SECONDS};
    if (effect) effect->SetActive(false);
}

bool MnG_GameController::IsVideoReady() {
    const AdsManager* ads = AdsManager::Get();
    return ads != nullptr && ads->IsRewardBasedVideoLoaded();
}

void MnG_GameController::RespawnAds() {
    if (btnRespawn) btnRespawn->interactable = false;
    // The ads front calls Respawn() once the video has paid out.
    if (AdsManager* ads = AdsManager::Get()) ads->ShowRewardBasedVideo();
}

void MnG_GameController::Respawn() {
    MnG_PlayerController* runner = MnG_PlayerController::Get();
    if (runner == nullptr || !runner->isDead) return;  // a pay-out with no crash to continue from
    ++continues;
    runner->Respawn();
    if (gameoverPanel) gameoverPanel->SetActive(false);
    StartCountdown();
}

void MnG_GameController::Restart() { engine::World::Get().LoadScene(level); }

void MnG_GameController::MainMenu() {
    // The run's best goes to the store now rather than at the next save.
    if (DataManager* data = DataManager::Get()) data->SaveDataTimeReward();
    engine::World::Get().LoadScene(BuildList::Menu());
}

namespace {
// Writes the text in place: a label keeps its storage from one crash to the next.
template <class... Args>
void SetText(engine::Text& label, fmt::format_string<Args...> format, Args&&... args) {
    char buffer[160];
    const auto written = fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
    label.text.assign(buffer, std::min(written.size, sizeof buffer));
}
}  // namespace

void MnG_GameController::PlayerDead() {
    DataManager* data = DataManager::Get();
    const int best = data != nullptr ? data->BestScore(level) : 0;
    const Mng_ScoreController* sc = Mng_ScoreController::Get();
    const int s = sc != nullptr ? sc->Score() : 0;
    if (best < s) {
        if (txtScoreResult) SetText(*txtScoreResult, "{}{}", s, NEW_BEST_MARK);
        if (data != nullptr) data->ApplyHighScore(level, s);
    } else if (txtScoreResult) {
        SetText(*txtScoreResult, "{}", s);
    }
    if (txtHighScore) SetText(*txtHighScore, "High Score: {}", best);
}

void MnG_GameController::ShowGameover() {
    if (gameoverPanel) gameoverPanel->SetActive(true);
    if (btnRespawn) btnRespawn->interactable = IsVideoReady();
}

void MnG_GameController::Pause() {
    // After a crash the pause button does nothing: leaving a pause runs the countdown, whose "Go"
    // would bring the runner back to life without the video.
    if (const MnG_PlayerController* runner = MnG_PlayerController::Get();
        runner != nullptr && runner->isDead && !(startPanel && startPanel->activeSelf()) && !counting_)
        return;
    // A pause in the countdown stops it; Resume counts down again from "Ready".
    if (counting_) {
        StopRoutine(ready_);
        counting_ = false;
        if (readyPanel) readyPanel->SetActive(false);
    }
    isPause = true;
    if (pausePanel) pausePanel->SetActive(true);
    if (txtScorePause)
        if (const Mng_ScoreController* sc = Mng_ScoreController::Get())
            txtScorePause->text = std::to_string(sc->Score());
}

void MnG_GameController::Resume() {
    if (pausePanel) pausePanel->SetActive(false);
    StartCountdown();
}

void MnG_GameController::OpenSettings() {
    if (settingTable) settingTable->SetActive(true);
}

void MnG_GameController::CloseSettings() {
    if (settingTable) settingTable->SetActive(false);
}

void MnG_GameController::Update() { HandleKeys(); }

void MnG_GameController::HandleKeys() {
    // Keyboard and pad players reach every panel's buttons: confirm starts, continues or restarts;
    // Escape, P or Start pauses and resumes; Escape on the game-over panel goes to the menu.
    // The pad's B goes back one step (out of the settings, out of the pause, to the menu from the start
    // and game-over cards) and its Back opens the settings from any of them, pausing a run.
    const auto& in = engine::Input::Get();
    // The card of key bindings takes the keys while it is open, the one it is given included.
    if (KeyBindingsCard::TakesKeys()) return;
    const bool confirm = in.GetKeyDown(engine::Key::Enter) || in.GetPadButtonDown(engine::PadButton::A);
    const bool pauseKey = in.GetKeyDown(engine::Key::Escape) || KeyBindings::Pressed(KeyAction::Pause) ||
                          in.GetPadButtonDown(engine::PadButton::Start);
    const bool padBack = in.GetPadButtonDown(engine::PadButton::B);
    // Not while A is held: Back + A is the screenshot chord.
    const bool padSettings = in.GetPadButtonDown(engine::PadButton::Back) && !in.GetPadButton(engine::PadButton::A);
    const MnG_PlayerController* runner = MnG_PlayerController::Get();
    const bool running = (!isPause || counting_) && runner != nullptr && (!runner->isDead || counting_);
    if (settingTable && settingTable->activeSelf()) {
        if (padBack || pauseKey) CloseSettings();
        return;
    }
    if (padSettings) {
        if (running) Pause();
        OpenSettings();
        return;
    }
    if (startPanel && startPanel->activeSelf()) {
        if (confirm)
            Ready();
        else if (padBack)
            MainMenu();
        return;
    }
    if (gameoverPanel && gameoverPanel->activeSelf()) {
        if (confirm) {
            if (btnRespawn && btnRespawn->IsInteractable())
                btnRespawn->Press();
            else
                Restart();
        } else if (in.GetKeyDown(engine::Key::Escape) || padBack) {
            MainMenu();
        }
        return;
    }
    if (pausePanel && pausePanel->activeSelf()) {
        if (confirm || pauseKey || padBack) Resume();
        return;
    }
    // A player called away finds the run paused, as a level would be, the countdown to a run included.
    const bool focusLost = in.focusLost() && DesktopSettings::PauseOnFocusLoss();
    if ((pauseKey || focusLost) && running) Pause();
}

void MnG_GameController::Describe(engine::TypeBuilder<MnG_GameController>& t) {
    t.Field("blocks", &MnG_GameController::blocks)
        .Field("posPlayerSpawn", &MnG_GameController::posPlayerSpawn)
        .Field("explosePrefab", &MnG_GameController::explosePrefab)
        .Field("exploseContainer", &MnG_GameController::exploseContainer)
        .Field("exploseCopies", &MnG_GameController::exploseCopies)
        .Field("speedDifficult", &MnG_GameController::speedDifficult)
        .Field("timeShowEnemy", &MnG_GameController::timeShowEnemy)
        .Field("enemy", &MnG_GameController::enemy)
        .Field("btnRespawn", &MnG_GameController::btnRespawn)
        .Field("gameoverPanel", &MnG_GameController::gameoverPanel)
        .Field("pausePanel", &MnG_GameController::pausePanel)
        .Field("readyPanel", &MnG_GameController::readyPanel)
        .Field("txtReady", &MnG_GameController::txtReady)
        .Field("txtScoreResult", &MnG_GameController::txtScoreResult)
        .Field("txtHighScore", &MnG_GameController::txtHighScore)
        .Field("txtScorePause", &MnG_GameController::txtScorePause)
        .Field("startPanel", &MnG_GameController::startPanel)
        .Field("settingTable", &MnG_GameController::settingTable);
}

}  // namespace game
