// One steady frame of a city level, headless: the level's rules with the briefing closed and a combo
// banking now and then. Reports the time per frame and the heap allocations per frame after warm-up.

#include <benchmark/benchmark.h>

#include "bench/support/CountingNew.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/core/Boot.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

static void BM_LevelFrame(benchmark::State& state) {
    std::string error;
    engine::SceneLoader loader(engine::FindContentRoot({}, error));
    if (!loader.LoadBuildList(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto store = engine::PrefStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    engine::Random::InitState(1);
    game::RegisterGameComponents();
    auto& world = engine::World::Get();
    loader.Install(world);
    game::BootPersistentManagers([&](const std::string& n, std::string& e) { return loader.GetTemplate(n, e); });
    world.SetActiveScene(loader.LoadScene(1, error));
    world.Step();
    game::UIMapManager::Get()->BackToGame(1);
    // Warm-up: a few seconds, with a combo, so pools and buffers reach their working size.
    for (int i = 0; i < 600; ++i) {
        if (i % 150 == 0) game::UIMapManager::Get()->CalculatorScore(5);
        world.Step();
    }
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        if (frames % 150 == 0) {
            game::ScoreManager::Get()->curScore += 5;
            game::UIMapManager::Get()->CalculatorScore(game::ScoreManager::Get()->curScore);
        }
        world.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
    engine::World::Reset();
    engine::Prefs::Use(nullptr);
}
BENCHMARK(BM_LevelFrame)->Iterations(3000);

BENCHMARK_MAIN();
