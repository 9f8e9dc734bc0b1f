// One steady frame of a city level as the game runs it headless: the level's rules with the briefing
// closed and a combo banking now and then, on the physics, the navigation crowd, the sound mixer (the
// null device) and the UI events, through the game session. Reports the time per frame and the heap
// allocations per frame after warm-up.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSession.hpp"
#include "bench/support/CountingNew.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

static void BM_LevelFrame(benchmark::State& state) {
    std::string error;
    auto session = bench::OpenScene(static_cast<int>(state.range(0)), error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto combo = [](long frame) {
        if (frame % 150 != 0) return;
        game::ScoreManager::Get()->curScore += 5;
        game::UIMapManager::Get()->CalculatorScore(game::ScoreManager::Get()->curScore);
    };
    // Warm-up: a few seconds, with a combo, so pools and buffers reach their working size.
    for (int i = 0; i < 600; ++i) {
        combo(i);
        session->Step();
    }
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        combo(frames);
        session->Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(5)->ArgName("level")->Iterations(3000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
