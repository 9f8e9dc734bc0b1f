/*
 * Opens, runs and tears down one run of the game on the single shared World. Open resets the
 * process-wide state, checks the content, connects the preference store, then creates the
 * requested systems and adds them to the world. After that BootManagers and LoadFirstScene or
 * OpenScene, which need a session with content, fill the world, and Step or RunFor advances it.
 * The destructor detaches the systems and resets the same globals, so one session's settings do
 * not leak into the next.
 */
#include "game/GameSession.hpp"

#include <fmt/format.h>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Assert.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "game/GameTypes.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/city/Tumble.hpp"
#include "game/core/Boot.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "game/menu/SettingController.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/ServicesStats.hpp"

namespace game {

namespace {
// At most one session runs at a time: they share the one world.
bool sessionOpen = false;
}  // namespace

void GameSession::ResetGlobals() {
    engine::World::Reset();  // and the game's time
    engine::Input::Get().Reset();
    // Follows World::Reset so that objects writing preferences as they are destroyed still reach
    // the store, and precedes the store's release in the destructor so that Prefs is not left
    // pointing at freed memory.
    engine::Prefs::Use(nullptr);
    engine::Clock::Set(std::nullopt);
    engine::QualitySettings::SetLevel(engine::QualitySettings::NORMAL);
    engine::AudioListener::pause = false;
    engine::AudioListener::volume = 1.0f;
    engine::AudioGroup::ResetAll();
    engine::NavMeshSurface::storeBakes = false;
    DrawCallOptimizer::mergeEnabled = true;
    SettingController::setFullscreen = nullptr;
    SettingController::isFullscreen = nullptr;
    engine::TweenSystem::Get().Clear();
    AdsManager::networkFactory = nullptr;
    ArmyStats::Reset();
    WeaponStats::Reset();
    BodyStats::Reset();
    ServicesStats::Reset();
    MnG_GameController::continues = 0;
    MnG_PlayerController::stats = {};
}

std::unique_ptr<GameSession> GameSession::Open(SessionSetup setup, std::string& error, OpenProblem* problem) {
    STOMPOLIS_ASSERT(!sessionOpen, "a second game session was opened while one runs; they share the one world");
    ResetGlobals();
    std::unique_ptr<GameSession> s(new GameSession());
    s->firstScene_ = setup.firstScene;
    // Returning early destroys `s`, whose destructor resets the globals again and clears
    // sessionOpen, so a failed Open does not block the next one.
    auto fail = [&](OpenProblem p) {
        if (problem != nullptr) *problem = p;
        return nullptr;
    };
    if (problem != nullptr) *problem = OpenProblem::None;
    if (setup.content) {
        s->contentRoot_ = engine::FindContentRoot(setup.contentDir, error);
        if (s->contentRoot_.empty()) return fail(OpenProblem::Content);
        s->loader_ = std::make_unique<engine::SceneLoader>(s->contentRoot_);
        if (!s->loader_->LoadBuildList(error)) return fail(OpenProblem::Content);
        const int scenes = static_cast<int>(s->loader_->buildNames().size());
        // Only the upper end is tested, because a negative firstScene is a valid request for the
        // boot scene (see LoadFirstScene). With 4 scenes, 3 passes and 4 fails.
        if (setup.firstScene >= scenes) {
            error = fmt::format("scene {}: the build has scenes 0 to {}", setup.firstScene, scenes - 1);
            return fail(OpenProblem::SceneOutsideBuild);
        }
        // Every library reads from the content this run was given, never from one it finds itself.
        const auto& root = s->contentRoot_;
        engine::AudioClips::SetContentRoot(root);
        engine::ClipLibrary::SetContentRoot(root);
        engine::TextureLibrary::Get().SetContentRoot(root);
        engine::MeshLibrary::Get().SetContentRoot(root);
        engine::UiAtlas::SetContentRoot(root);
        engine::NavMeshSurface::SetContentRoot(root.string());
    }
    sessionOpen = true;

    // A store handed in directly wins over openStore, which is called only once the content has
    // been accepted. If neither yields a store, preferences live in memory for this run.
    if (!setup.store && setup.openStore) setup.store = setup.openStore();
    s->store_ = setup.store ? std::move(setup.store) : engine::PrefStore::OpenInMemory();
    engine::Prefs::Use(s->store_.get());
    SettingController::ApplySaved();

    // Has to come after ResetGlobals, which turns it off.
    engine::NavMeshSurface::storeBakes = setup.storeNavBakes;

    engine::Random::InitState(setup.seed);
    RegisterGameComponents();
    engine::World& world = engine::World::Get();
    if (s->loader_) s->loader_->Install(world);

    // Physics and sound exist before the first scene wakes: its music starts in its first frame.
    if (setup.physics) {
        s->physics_ = std::make_unique<engine::PhysicsSystem>();
        // The world gets a bare pointer while the session keeps ownership, here and for the
        // systems below, so each must be removed from the world before it is freed.
        world.AddSystem(s->physics_.get());
    }
    if (setup.navigation) {
        s->nav_ = std::make_unique<engine::NavSystem>();
        world.AddSystem(s->nav_.get());
    }
    if (setup.audio) {
        s->audio_ = engine::AudioSystem::Create(!setup.audioDevice);
        world.AddSystem(s->audio_.get());
    }
    if (setup.events) {
        s->events_ = std::make_unique<engine::EventSystem>();
        world.AddSystem(s->events_.get());
    }
    return s;
}

GameSession::~GameSession() {
    engine::World& world = engine::World::Get();
    // Systems added through AddSystem leave first, newest to oldest, then the session's own in the
    // reverse of the order Open added them.
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) world.RemoveSystem(*it);
    if (events_) world.RemoveSystem(events_.get());
    if (audio_) world.RemoveSystem(audio_.get());
    if (nav_) world.RemoveSystem(nav_.get());
    if (physics_) world.RemoveSystem(physics_.get());
    // The scenes go first (their objects let go of bodies, agents and sources), then the systems, then
    // the store the objects' last writes went to.
    ResetGlobals();
    // Released by hand because members would otherwise be destroyed only after this body, in
    // reverse order of declaration, and so after sessionOpen is cleared.
    events_.reset();
    audio_.reset();
    nav_.reset();
    physics_.reset();
    loader_.reset();
    store_.reset();
    sessionOpen = false;
}

void GameSession::BootManagers() {
    STOMPOLIS_ASSERT(loader_ != nullptr, "BootManagers needs a session with content");
    // Templates are looked up by name through this session's loader, so they come from the content
    // root Open settled on.
    BootPersistentManagers([this](const std::string& n, std::string& e) { return loader_->GetTemplate(n, e); });
}

// A firstScene of zero or more opens that scene; a negative one asks for the boot scene and falls
// back to scene 0 if that fails. `error` may hold the boot scene's message even when the fallback
// works, so go by the return value.
bool GameSession::LoadFirstScene(std::string& error) {
    STOMPOLIS_ASSERT(loader_ != nullptr, "LoadFirstScene needs a session with content");
    if (firstScene_ >= 0) return OpenScene(firstScene_, error);
    std::unique_ptr<engine::Scene> first = LoadBootScene(*loader_, error);
    if (!first) {
        engine::Log::Warning("{}; starting at the menu", error);
        first = loader_->LoadScene(0, error);
    }
    if (!first) return false;
    engine::World::Get().SetActiveScene(std::move(first));
    return true;
}

bool GameSession::OpenScene(int scene, std::string& error) {
    STOMPOLIS_ASSERT(loader_ != nullptr, "OpenScene needs a session with content");
    SelectScene(scene);
    std::unique_ptr<engine::Scene> s = loader_->LoadScene(scene, error);
    // The active scene is replaced only once the new one has loaded; on failure it stays in place.
    if (!s) return false;
    engine::World::Get().SetActiveScene(std::move(s));
    return true;
}

void GameSession::Step(bool draw, float unscaledDt) {
    engine::World::Get().Step(unscaledDt, draw);
    // Runs after the world's step, so input fed between two calls is read by the next step before
    // BeginFrame is called again.
    engine::Input::Get().BeginFrame();
}

void GameSession::RunFor(float seconds) {
    // A paused game (time scale 0) never gets there: the frames stop after a simulated day.
    constexpr int MAX_FRAMES = 60 * 60 * 60 * 24;
    // Counts game time, so a time scale of 0.5 takes twice as many frames. The small tolerance
    // absorbs rounding: sixty steps of 1/60 may add up to just under 1.0, and without it RunFor(1)
    // could run a 61st frame.
    const double end = engine::Time::timeAsDouble() + seconds - 1e-6;
    for (int f = 0; f < MAX_FRAMES && engine::Time::timeAsDouble() < end; ++f) Step();
}

void GameSession::Draw() { engine::World::Get().Render(); }

// The session does not own `system`: the caller must keep it alive until the session is destroyed,
// since the destructor still hands this pointer to RemoveSystem.
void GameSession::AddSystem(engine::System* system) {
    engine::World::Get().AddSystem(system);
    added_.push_back(system);
}

engine::World& GameSession::world() { return engine::World::Get(); }

}  // namespace game
