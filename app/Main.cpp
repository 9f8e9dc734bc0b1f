// The stompolis executable: flags, the preference store, the content, and the main loop.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/Bot.hpp"
#include "app/DesktopPaths.hpp"
#include "app/InstantAds.hpp"
#include "app/OnlineServices.hpp"
#include "app/Options.hpp"
#include "app/PrefsCommand.hpp"
#include "app/WindowView.hpp"
#include "app/report/ArmyReport.hpp"
#include "app/report/FrameFigures.hpp"
#include "app/report/MiniGameReport.hpp"
#include "app/report/ProgressReport.hpp"
#include "app/report/SanityReport.hpp"
#include "app/report/ServicesReport.hpp"
#include "app/report/WeaponsReport.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/FrameClock.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/GameTypes.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/core/Boot.hpp"
#include "game/core/SaveNotice.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/menu/SettingController.hpp"
#include "game/services/AdsManager.hpp"

namespace {

std::atomic<bool> quitRequested{false};
// Most logic frames one drawn frame may run to keep up with real time (a quarter of a second).
constexpr int CATCH_UP_FRAMES = 15;
void OnSignal(int) { quitRequested = true; }

std::filesystem::path DataDirOf(const Options& o) { return o.dataDir.empty() ? engine::DefaultDataDir() : o.dataDir; }

// Opens the player's store; a file that cannot be used is left as it is and the run keeps its progress
// in memory only.
std::unique_ptr<engine::PrefStore> OpenStore(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) {
        engine::Log::Warning("no data directory (set HOME, XDG_DATA_HOME or --data-dir); progress will not be saved");
        return engine::PrefStore::OpenInMemory();
    }
    std::string error;
    auto store = engine::PrefStore::Open(engine::StoreFile(dataDir), &error);
    if (store) return store;
    engine::Log::Error("{}; this run keeps its progress in memory only and leaves the file as it is", error);
    return engine::PrefStore::OpenInMemory();
}

// Plays the --tap list: each tap presses on the first frame at or after its time and lifts on the next.
class ScriptedTaps {
public:
    explicit ScriptedTaps(std::vector<Tap> taps)
        : taps_(std::move(taps)), down_(taps_.size(), false), moved_(taps_.size(), false) {}
    void BeforeFrame() {
        auto& input = engine::Input::Get();
        const double now = engine::Time::unscaledTime() + 1e-9;
        for (size_t i = 0; i < taps_.size(); ++i) {
            const Tap& t = taps_[i];
            const glm::vec2 at{t.x, t.y};
            // Each has its own pointer, so a held stick and taps on buttons go together.
            const int id = POINTER + static_cast<int>(i);
            if (!down_[i] && now >= t.at && t.at >= 0) {
                input.PushPointer(engine::PointerEvent::Type::Down, id, at);
                down_[i] = true;
                moved_[i] = false;
            } else if (down_[i] && t.toX && now < *t.until) {
                // A drag: the pointer moves along its line.
                const float k = static_cast<float>((now - t.at) / (*t.until - t.at));
                input.PushPointer(engine::PointerEvent::Type::Move, id,
                                  at + (glm::vec2{*t.toX, *t.toY} - at) * std::clamp(k, 0.0f, 1.0f));
            } else if (down_[i] && t.to && !moved_[i]) {
                // A swipe drags on the frame after the press.
                input.PushPointer(engine::PointerEvent::Type::Move, id, {t.to->first, t.to->second});
                moved_[i] = true;
            } else if (down_[i] && now >= t.until.value_or(t.at)) {
                glm::vec2 up = at;
                if (t.to) up = {t.to->first, t.to->second};
                if (t.toX) up = {*t.toX, *t.toY};
                input.PushPointer(engine::PointerEvent::Type::Up, id, up);
                down_[i] = false;
                taps_[i].at = -1;  // done
            }
        }
    }

private:
    static constexpr int POINTER = 90;  // above any real finger's id
    std::vector<Tap> taps_;
    std::vector<bool> down_;
    std::vector<bool> moved_;
};

// Plays the --key list: each key goes down on the first frame at or after its time and up on the next.
class ScriptedKeys {
public:
    explicit ScriptedKeys(std::vector<KeyPress> keys) : keys_(std::move(keys)), state_(keys_.size(), 0) {}
    void BeforeFrame() {
        auto& input = engine::Input::Get();
        const double now = engine::Time::unscaledTime() + 1e-9;
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (state_[i] == 0 && now >= keys_[i].at) {
                input.SetKey(KeyOf(keys_[i].name), true);
                state_[i] = 1;
            } else if (state_[i] == 1) {
                input.SetKey(KeyOf(keys_[i].name), false);
                state_[i] = 2;
            }
        }
    }

private:
    static engine::Key KeyOf(const std::string& n) {
        if (n == "left") return engine::Key::Left;
        if (n == "right") return engine::Key::Right;
        if (n == "a") return engine::Key::A;
        if (n == "d") return engine::Key::D;
        if (n == "enter") return engine::Key::Enter;
        if (n == "space") return engine::Key::Space;
        if (n == "escape") return engine::Key::Escape;
        return engine::Key::P;
    }
    std::vector<KeyPress> keys_;
    std::vector<int> state_;  // 0 waiting, 1 down, 2 done
};

nlohmann::ordered_json Report(int frames, double wallSeconds, const SceneTrail& trail) {
    nlohmann::ordered_json r;
    const auto& scene = engine::World::Get().activeScene();
    r["scene"] = scene.buildIndex();
    r["sceneName"] = scene.name();
    const game::UIMapManager* hud = game::UIMapManager::Get();
    const char* outcome = "running";
    if (hud != nullptr && hud->outcome == game::UIMapManager::Outcome::Win) outcome = "win";
    if (hud != nullptr && hud->outcome == game::UIMapManager::Outcome::Loss) outcome = "loss";
    r["outcome"] = outcome;
    const game::ScoreManager* score = game::ScoreManager::Get();
    r["totalScore"] = score != nullptr ? score->totalScore : 0;
    nlohmann::ordered_json missions = nlohmann::ordered_json::array();
    if (game::MapController* map = game::MapController::Get()) {
        r["secondsLeft"] = map->secondPerMap;
        static const char* kinds[] = {"Car", "People", "Soldier", "Tank", "Building", "ArmyCar"};
        for (const auto& m : map->missions) {
            const int type = static_cast<int>(m.type);
            const int* counter = map->Counter(type);
            nlohmann::ordered_json e;
            e["kind"] = type >= 0 && type <= 5 ? kinds[type] : "unknown";
            e["count"] = counter != nullptr ? *counter : 0;
            e["target"] = m.target;
            missions.push_back(std::move(e));
        }
    }
    r["missions"] = std::move(missions);
    if (const game::MapController* map = game::MapController::Get()) {
        // Everything destroyed, mission or not.
        r["destroyed"] = {{"buildings", map->countHouse},  {"cars", map->countCar},   {"people", map->countPeople},
                          {"soldiers", map->countSoilder}, {"tanks", map->countTank}, {"armyCars", map->countArmyCar}};
    }
    AddWeaponsReport(r);
    if (const game::PlayerController* p = game::PlayerController::Get()) {
        const glm::vec3 at = p->transform().position();
        r["player"] = {{"name", p->gameObject()->name},
                       {"position", {at.x, at.y, at.z}},
                       {"health", p->health},
                       {"dead", p->isDead}};
    }
    report::AddMiniGameReport(r);
    r["frames"] = frames;
    r["gameSeconds"] = engine::Time::timeAsDouble();
    r["wallSeconds"] = wallSeconds;
    sanity::AddToReport(r);
    servicesreport::AddToReport(r);
    AddProgressReport(r, trail);
    app::AddArmyReport(r);
    return r;
}

int Run(const Options& opt) {
    std::string error;
    if (!CheckRunOutputs(opt, error)) {
        engine::Log::Error("{}", error);
        return 1;
    }
    const auto contentRoot = engine::FindContentRoot(opt.contentDir, error);
    if (contentRoot.empty()) {
        engine::Log::Error("{}", error);
        return 1;
    }
    engine::SceneLoader loader(contentRoot);
    if (!loader.LoadBuildList(error)) {
        engine::Log::Error("{}", error);
        return 1;
    }
    if (opt.scene >= static_cast<int>(loader.buildNames().size())) {
        engine::Log::Error("--scene {}: the build has scenes 0 to {}", opt.scene, loader.buildNames().size() - 1);
        return 2;
    }

    // Set before the level loads, so that a signal during a long load or frame is kept and honoured at the
    // next step rather than ending the process unsaved.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A closed terminal ends the run the same way: progress saved, report written.
    std::signal(SIGHUP, OnSignal);
    auto store = OpenStore(DataDirOf(opt));
    // The game's writes queue during a frame and are committed together once it is drawn.
    if (store) {
        store->SetDeferred(true);
        game::SaveNotice::Install(*store);
    }
    engine::Prefs::Use(store.get());
    // The settings saved by the last run, unless a flag says otherwise.
    game::SettingController::ApplySaved();
    Options shown = opt;
    if (!opt.qualityGiven && engine::Prefs::HasKey(game::SettingController::KEY_QUALITY)) {
        shown.quality = engine::QualitySettings::level();
        shown.qualityGiven = true;  // the player's own choice, even on a software renderer
    }
    if (!opt.displayGiven && engine::Prefs::HasKey(game::SettingController::KEY_FULLSCREEN))
        shown.fullscreen = engine::Prefs::GetInt(game::SettingController::KEY_FULLSCREEN, 0) != 0;
    engine::Random::InitState(
        opt.seed ? *opt.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    game::RegisterGameComponents();
    game::DrawCallOptimizer::mergeEnabled = opt.optimizer;

    auto& world = engine::World::Get();
    loader.Install(world);
    // Physics and sound exist before the first scene wakes: its music starts in its first frame.
    // Every library reads from the content the run was given (--content), not the one it would find.
    engine::AudioClips::SetContentRoot(contentRoot);
    engine::ClipLibrary::SetContentRoot(contentRoot);
    engine::TextureLibrary::Get().SetContentRoot(contentRoot);
    engine::NavMeshSurface::SetContentRoot(contentRoot.string());
    engine::NavMeshSurface::storeBakes = opt.bakeNav;
    engine::PhysicsSystem physics;
    world.AddSystem(&physics);
    engine::NavSystem nav;
    world.AddSystem(&nav);
    auto audio = engine::AudioSystem::Create(opt.headless);
    world.AddSystem(audio.get());
    // Ended before the world is reset: its destructor takes its system out of the world.
    std::optional<OnlineServices> services(std::in_place, world,
                                           OnlineServices::Read(contentRoot, opt.remoteConfig, opt.ads, opt.headless));
    game::BootPersistentManagers([&](const std::string& n, std::string& e) { return loader.GetTemplate(n, e); });
    if (opt.houseAds || opt.ads == "instant")
        if (game::AdsManager* ads = game::AdsManager::Get()) ads->SetNetwork(std::make_unique<InstantAdNetwork>());
    // No --scene: the boot screen, whose loader brings in the menu.
    std::unique_ptr<engine::Scene> first;
    if (opt.scene >= 0) {
        game::SelectScene(opt.scene);
        first = loader.LoadScene(opt.scene, error);
    } else if (!(first = game::LoadBootScene(loader, error))) {
        engine::Log::Warning("{}; starting at the menu", error);
        first = loader.LoadScene(0, error);
    }
    if (!first) {
        engine::Log::Error("{}", error);
        world.RemoveSystem(audio.get());
        world.RemoveSystem(&nav);
        world.RemoveSystem(&physics);
        engine::Prefs::Use(nullptr);
        return 1;
    }
    world.SetActiveScene(std::move(first));

    engine::EventSystem events;
    world.AddSystem(&events);
    std::unique_ptr<WindowView> view;
    if (!opt.headless) {
        view = WindowView::Open(shown, error);
        if (!view) {
            engine::Log::Error("cannot open the game's window: {} (use --headless to run without one)", error);
            world.RemoveSystem(&events);
            world.RemoveSystem(audio.get());
            world.RemoveSystem(&nav);
            world.RemoveSystem(&physics);
            services.reset();
            engine::World::Reset();
            engine::Prefs::Use(nullptr);
            return 1;
        }
        game::SettingController::setFullscreen = [&view](bool on) { view->window().SetFullscreen(on); };
        game::SettingController::isFullscreen = [&view] { return view->window().isFullscreen(); };
        events.textInputHook = [&view](bool on) {
            if (on)
                view->window().StartTextInput();
            else
                view->window().StopTextInput();
        };
    }

    SceneTrail trail;
    world.AddSystem(&trail);
    ScriptedTaps taps(opt.taps);
    ScriptedKeys keys(opt.keys);
    std::optional<Bot> bot;
    if (opt.bot) bot.emplace(opt.seed.value_or(1));
    if (bot) bot->throughMenu = opt.scene < 0;
    if (bot) bot->careless = opt.botCareless;
    // A run of fixed length steps one logic frame per drawn frame, so it shows the same game however
    // fast the machine draws; an open-ended window run keeps to real time.
    // A window run of --seconds plays that much real time: when drawing falls behind, drawn frames are
    // dropped, not game time (up to a quarter of a second of logic per drawn frame; a longer stall, a
    // load or a debugger, is not made up).
    const bool fixedRun = opt.headless || opt.frames;
    engine::FrameClock clock(engine::FrameClock::STEP, CATCH_UP_FRAMES);
    const auto wallStart = std::chrono::steady_clock::now();
    const double endTime = opt.seconds ? *opt.seconds - 1e-6 : 1e300;
    long frames = 0;
    int exitCode = 0;  // a run whose asked-for outputs could not be written fails
    std::optional<double> endedAt;
    auto finished = [&] {
        if (quitRequested || engine::Input::Get().quitRequested()) return true;
        // A level started directly that has ended (won or lost) stops a headless, bot or timed run two
        // seconds later; a run that came through the menu goes on from the end panel.
        if (const game::UIMapManager* hud = game::UIMapManager::Get();
            (opt.headless || opt.bot || opt.seconds) && opt.scene >= 0 && hud != nullptr && hud->levelEnded) {
            if (!endedAt) endedAt = engine::Time::unscaledTime();
            if (engine::Time::unscaledTime() - *endedAt > 2.0) return true;
        }
        if (opt.frames && frames >= *opt.frames) return true;
        if (engine::Time::timeAsDouble() >= endTime) return true;
        // A paused game (time scale 0) makes no progress in game time; stop after a minute of real frames.
        return opt.seconds && engine::Time::timeScale() == 0.0f && engine::Time::unscaledTime() > *opt.seconds + 60.0;
    };
    while (!finished()) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // --draw-from: a window run first steps the game as fast as it can without drawing it.
        const bool catchUp = view && engine::Time::timeAsDouble() < opt.drawFrom;
        const int steps = fixedRun || catchUp ? 1 : clock.AdvanceTo(now);
        if (steps == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (view) view->window().PumpEvents();
        const auto cpuStart = std::chrono::steady_clock::now();
        for (int i = 0; i < steps && !finished(); ++i) {
            // The pump's events belong to the first logic frame of this display frame only.
            if (i > 0 || !view) engine::Input::Get().BeginFrame();
            taps.BeforeFrame();
            keys.BeforeFrame();
            if (bot) bot->BeforeFrame();
            const auto stepStart = std::chrono::steady_clock::now();
            const double stepCpuStart = report::FrameFigures::ThreadCpuSeconds();
            world.Step(engine::Time::LOGIC_FRAME);
            // The step alone: the report's own sampling below is not the game's cost.
            report::FrameFigures::Get().AddLogicStep(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count());
            report::FrameFigures::Get().AddLogicStepCpu(report::FrameFigures::ThreadCpuSeconds() - stepCpuStart);
            report::TakeCityCensus();
            sanity::Sample();
            if (opt.headless)
                services->KeepPaceWhileWaiting(
                    engine::Time::timeAsDouble(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
            // The level is awake after its first frame: its first physics step's set-up joins the load.
            if (frames == 0) physics.Prewarm();
            ++frames;
        }
        const bool skipDraw = catchUp && !finished();
        if (view && !skipDraw) {
            view->Draw(std::chrono::duration<double>(std::chrono::steady_clock::now() - cpuStart).count());
            if (finished() && !opt.screenshot.empty()) {
                if (!view->SaveScreenshot(opt.screenshot.string(), error)) {
                    engine::Log::Error("{}", error);
                    exitCode = 1;
                }
            }
            view->Present();
        }
        engine::Prefs::Flush();
        report::FrameFigures::Get().MarkFirstFrame();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    world.NotifyQuit();
    engine::Prefs::Flush();
    if (!opt.report.empty()) {
        std::ofstream f(opt.report);
        auto report = Report(static_cast<int>(frames), wall, trail);
        if (view) view->AddToReport(report);
        report::FrameFigures::Get().AddToReport(report);
        f << report.dump(2) << "\n";
        if (!f) {
            engine::Log::Error("could not write the report to {}", opt.report.string());
            exitCode = 1;
        }
    }
    game::SettingController::setFullscreen = nullptr;
    game::SettingController::isFullscreen = nullptr;
    world.RemoveSystem(&trail);
    world.RemoveSystem(&events);
    world.RemoveSystem(audio.get());
    world.RemoveSystem(&nav);
    world.RemoveSystem(&physics);
    services.reset();
    engine::World::Reset();
    view.reset();
    engine::Prefs::Use(nullptr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
        std::fprintf(stderr, "stompolis: %s\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("stompolis %s\n", STOMPOLIS_VERSION);
        return 0;
    }
    if (opt.prefsCommand)
        return RunPrefsCommand(opt.prefsArgs, DataDirOf(opt), std::cout, std::cerr, PrefsTerminalOf(std::cin));
    engine::Log::SetThreshold(opt.logLevel);
    StartLogFile();
    return Run(opt);
}
