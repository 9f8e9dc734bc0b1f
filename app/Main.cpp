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
#include "app/report/BodyReport.hpp"
#include "app/report/CameraReport.hpp"
#include "app/report/FrameFigures.hpp"
#include "app/report/MiniGameReport.hpp"
#include "app/report/ProgressReport.hpp"
#include "app/report/SanityReport.hpp"
#include "app/report/ServicesReport.hpp"
#include "app/report/WeaponsReport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/FrameClock.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/GameSession.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/core/SaveNotice.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/menu/SettingController.hpp"
#include "game/services/AdsManager.hpp"

namespace {

std::atomic<bool> quitRequested{false};
// Most logic frames owed to real time that are made up (a quarter of a second); a longer stall is not.
constexpr int CATCH_UP_FRAMES = 15;
// Most of them one drawn frame runs (a tenth of a second of game): a slow frame's catch-up is spread
// over the frames after it, so it does not make the next one slow too.
constexpr int CATCH_UP_PER_FRAME = 6;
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
        for (const auto& m : map->missions) {
            const int type = static_cast<int>(m.type);
            const int* counter = map->Counter(type);
            nlohmann::ordered_json e;
            const game::MissionKindInfo* info = game::MissionInfo(type);
            e["kind"] = info != nullptr ? info->name : "unknown";
            e["count"] = counter != nullptr ? *counter : 0;
            e["target"] = m.target;
            missions.push_back(std::move(e));
        }
    }
    r["missions"] = std::move(missions);
    if (const game::MapController* map = game::MapController::Get()) {
        // Everything destroyed, mission or not.
        const auto n = [map](game::TypeMission kind) { return map->Destroyed(kind); };
        using K = game::TypeMission;
        r["destroyed"] = {{"buildings", n(K::Building)}, {"cars", n(K::Car)},   {"people", n(K::People)},
                          {"soldiers", n(K::Soldier)},   {"tanks", n(K::Tank)}, {"armyCars", n(K::ArmyCar)}};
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
    camerareport::AddToReport(r);
    AddBodyReport(r);
    return r;
}

int Run(const Options& opt) {
    std::string error;
    if (!CheckRunOutputs(opt, error)) {
        engine::Log::Error("{}", error);
        return 1;
    }
    // Declared before the session so that they outlive its teardown: the view's GL context is still
    // there while the scenes' meshes and textures let go, and the trail hears the last unload.
    std::unique_ptr<WindowView> view;
    SceneTrail trail;

    game::SessionSetup setup;
    setup.contentDir = opt.contentDir;
    // Opened once the content is found, so that a wrong --content leaves the data folder untouched.
    setup.openStore = [&opt] {
        auto store = OpenStore(DataDirOf(opt));
        // The game's writes queue during a frame and are committed together once it is drawn.
        store->SetDeferred(true);
        game::SaveNotice::Install(*store);
        return store;
    };
    setup.seed =
        opt.seed ? *opt.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    setup.audioDevice = !opt.headless;
    setup.storeNavBakes = opt.bakeNav;
    setup.firstScene = opt.scene;
    game::GameSession::OpenProblem problem{};
    auto session = game::GameSession::Open(std::move(setup), error, &problem);
    if (!session) {
        if (problem == game::GameSession::OpenProblem::SceneOutsideBuild) {
            engine::Log::Error("--{}", error);
            return 2;
        }
        engine::Log::Error("{}", error);
        return 1;
    }

    // Set before the level loads, so that a signal during a long load or frame is kept and honoured at the
    // next step rather than ending the process unsaved.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A closed terminal ends the run the same way: progress saved, report written.
    std::signal(SIGHUP, OnSignal);
    // The settings saved by the last run (the session applied them), unless a flag says otherwise.
    Options shown = opt;
    if (!opt.qualityGiven && engine::Prefs::HasKey(game::SettingController::KEY_QUALITY)) {
        shown.quality = engine::QualitySettings::level();
        shown.qualityGiven = true;  // the player's own choice, even on a software renderer
    }
    if (!opt.displayGiven && engine::Prefs::HasKey(game::SettingController::KEY_FULLSCREEN))
        shown.fullscreen = engine::Prefs::GetInt(game::SettingController::KEY_FULLSCREEN, 0) != 0;
    game::DrawCallOptimizer::mergeEnabled = opt.optimizer;

    auto& world = session->world();
    // Ended before the session: its destructor takes its system out of the world.
    std::optional<OnlineServices> services(
        std::in_place, world, OnlineServices::Read(session->contentRoot(), opt.remoteConfig, opt.ads, opt.headless));
    session->BootManagers();
    if (opt.houseAds || opt.ads == "instant")
        if (game::AdsManager* ads = game::AdsManager::Get()) ads->SetNetwork(std::make_unique<InstantAdNetwork>());
    // No --scene: the boot screen, whose loader brings in the menu.
    report::FrameFigures::Get().MarkLoadStage("startup");
    if (!session->LoadFirstScene(error)) {
        engine::Log::Error("{}", error);
        return 1;
    }
    report::FrameFigures::Get().MarkLoadStage("scene");

    if (!opt.headless) {
        view = WindowView::Open(shown, session->contentRoot(), error);
        if (!view) {
            engine::Log::Error("cannot open the game's window: {} (use --headless to run without one)", error);
            return 1;
        }
        report::FrameFigures::Get().MarkLoadStage("window");
        game::SettingController::setFullscreen = [&view](bool on) { view->window().SetFullscreen(on); };
        game::SettingController::isFullscreen = [&view] { return view->window().isFullscreen(); };
        session->events()->textInputHook = [&view](bool on) {
            if (on)
                view->window().StartTextInput();
            else
                view->window().StopTextInput();
        };
    }

    session->AddSystem(&trail);
    // The last system of the frame: it draws what the others left.
    if (view) session->AddSystem(view.get());
    ScriptedTaps taps(opt.taps);
    ScriptedKeys keys(opt.keys);
    std::optional<Bot> bot;
    if (opt.bot) bot.emplace(opt.seed.value_or(1));
    if (bot) bot->throughMenu = opt.scene < 0;
    if (bot) bot->careless = opt.botCareless;
    // A run of fixed length steps one logic frame per drawn frame, so it shows the same game however
    // fast the machine draws; an open-ended window run keeps to real time.
    // A window run of --seconds plays that much real time: when drawing falls behind, drawn frames are
    // dropped, not game time (up to a tenth of a second of logic per drawn frame, more owed carried to
    // the frames after it up to a quarter of a second; a longer stall, a load or a debugger, is not made up).
    const bool fixedRun = opt.headless || opt.frames;
    engine::FrameClock clock(engine::FrameClock::STEP, CATCH_UP_FRAMES, CATCH_UP_PER_FRAME);
    bool loadFrameOut = false;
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
        // The pump's events belong to the first logic frame of this drawn frame only: each frame spends
        // its input.
        if (view) {
            view->window().PumpEvents();
            view->BeginDrawnFrame();
        }
        bool drawn = false;
        for (int i = 0; i < steps && !finished(); ++i) {
            taps.BeforeFrame();
            keys.BeforeFrame();
            if (bot) bot->BeforeFrame();
            // A window draws the last logic frame of a drawn frame (while catching up, none).
            const bool draw = view && !catchUp && i == steps - 1;
            const auto stepStart = std::chrono::steady_clock::now();
            const double stepCpuStart = report::FrameFigures::ThreadCpuSeconds();
            session->Step(draw);
            // The logic alone: neither the draw nor the report's own sampling below is the step's cost.
            double drawSeconds = 0.0, drawCpuSeconds = 0.0;
            if (draw) view->TakeDrawCost(drawSeconds, drawCpuSeconds);
            const double stepWall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count() - drawSeconds;
            const double stepCpu = report::FrameFigures::ThreadCpuSeconds() - stepCpuStart - drawCpuSeconds;
            report::FrameFigures::Get().AddLogicStep(stepWall);
            report::FrameFigures::Get().AddLogicStepCpu(stepCpu);
            if (view) view->NoteLogicStep(stepWall, stepCpu);
            drawn = drawn || draw;
            report::TakeCityCensus();
            sanity::Sample();
            camerareport::Sample();
            if (opt.headless)
                services->KeepPaceWhileWaiting(
                    engine::Time::timeAsDouble(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
            // The level is awake after its first frame: its first physics step's set-up joins the load.
            if (frames == 0) {
                session->physics()->Prewarm();
                report::FrameFigures::Get().MarkLoadStage("firstStep");
            }
            ++frames;
        }
        // A run that ends part-way through a drawn frame, or at the end of catching up, shows its last state.
        if (view && !drawn && !(catchUp && !finished())) {
            session->Draw();
            drawn = true;
        }
        if (drawn) {
            if (finished() && !opt.screenshot.empty()) {
                if (!view->SaveScreenshot(opt.screenshot.string(), error)) {
                    engine::Log::Error("{}", error);
                    exitCode = 1;
                }
            }
            view->Present();
            // The first drawn frame carries the level's load (its uploads, shaders and first step): game
            // time starts after it rather than catching that up.
            if (!loadFrameOut) {
                loadFrameOut = true;
                clock.Reset();
            }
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
    if (view && !opt.frameTrace.empty() && !view->WriteTrace(opt.frameTrace, error)) {
        engine::Log::Error("{}", error);
        exitCode = 1;
    }
    // The session's teardown takes the world, the systems and the store down in one place.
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
