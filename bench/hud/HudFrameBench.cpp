// A frame of the level HUD over city level 1, headless: the frame's logic with the event system's
// layout and routing, then the UI draw lists. Reports the CPU time and the UI's draw batches (each
// batch is one draw call when a window draws it).

#include <benchmark/benchmark.h>

#include "bench/support/CountingNew.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiBatcher.hpp"
#include "game/GameTypes.hpp"
#include "game/core/Boot.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

namespace {

struct Level {
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<engine::SceneLoader> loader;
    engine::EventSystem events;

    bool Open(glm::ivec2 screen, std::string& error) {
        loader = std::make_unique<engine::SceneLoader>(engine::FindContentRoot({}, error));
        if (!loader->LoadBuildList(error)) return false;
        store = engine::PrefStore::OpenInMemory();
        engine::Prefs::Use(store.get());
        engine::Random::InitState(1);
        engine::Input::Get().SetScreenSize(screen);
        game::RegisterGameComponents();
        auto& world = engine::World::Get();
        world.AddSystem(&events);
        loader->Install(world);
        game::BootPersistentManagers([&](const std::string& n, std::string& e) { return loader->GetTemplate(n, e); });
        auto scene = loader->LoadScene(1, error);
        if (!scene) return false;
        world.SetActiveScene(std::move(scene));
        world.Step();
        game::UIMapManager::Get()->BackToGame(1);
        return true;
    }
    ~Level() {
        engine::World::Get().RemoveSystem(&events);
        engine::World::Reset();
        engine::Prefs::Use(nullptr);
    }
};

void HudFrame(benchmark::State& state, glm::ivec2 screen) {
    Level level;
    std::string error;
    if (!level.Open(screen, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& world = engine::World::Get();
    engine::UiBatcher batcher;
    long frame = 0;
    auto step = [&] {
        // The combo label and the total change every few frames, as in a busy fight.
        if (frame % 20 == 0) {
            game::ScoreManager::Get()->curScore += 5;
            game::UIMapManager::Get()->CalculatorScore(game::ScoreManager::Get()->curScore);
        }
        world.Step();
        engine::Input::Get().BeginFrame();
        batcher.Build(glm::vec2(screen));
        ++frame;
    };
    for (int i = 0; i < 300; ++i) step();
    const long before = bench::allocations.load();
    for (auto _ : state) step();
    state.counters["ui_draw_calls"] = static_cast<double>(batcher.batches().size());
    state.counters["quads"] = static_cast<double>(batcher.indices().size() / 6);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                            static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK_CAPTURE(HudFrame, desktop_1280x720, glm::ivec2(1280, 720))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HudFrame, phone_2400x1080, glm::ivec2(2400, 1080))->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
