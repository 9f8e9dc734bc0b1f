// One steady frame of the mini game, headless, logic and physics: the runner at the top speed the bot
// reaches in its two-minute run (about 31 m/s), blocks recycled ahead of it every two seconds, things
// knocked flying. A crash is undone on the spot so the run never stops. Reports the time per frame, the
// heap allocations per frame after a warm-up lap of the whole ring, and how many of those frames
// allocated nothing at all: a knock switches a thing's body from kinematic to dynamic (and its return
// switches it back), which the physics carries out by building the body anew.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSession.hpp"
#include "bench/support/CountingBullet.hpp"
#include "bench/support/CountingNew.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/Mng_ScoreController.hpp"

namespace {
constexpr float TOP_SPEED = 31.0f;  // m/s: the bot's best in `--scene 7 --seed 1 --seconds 120`
constexpr int MINI_GAME = 7;
}  // namespace

static void BM_RunnerFrame(benchmark::State& state) {
    game::SessionSetup setup;
    setup.navigation = setup.audio = setup.events = false;
    std::string error;
    auto session = bench::OpenScene(MINI_GAME, error, std::move(setup));
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    game::MnG_GameController* game = game::MnG_GameController::Get();
    game::MnG_PlayerController* runner = game::MnG_PlayerController::Get();
    if (game == nullptr || runner == nullptr) {
        state.SkipWithError("the mini game scene has no controller or runner");
        return;
    }
    game->Ready();
    session->Frames(250);  // through the countdown
    auto keepRunning = [&] {
        runner->speed = TOP_SPEED;  // steady at the top speed
        if (runner->isDead) runner->isDead = false;
        if (game->gameoverPanel) game->gameoverPanel->SetActive(false);
    };
    // Warm-up: two laps of the ring, so every block has been laid out and every pool has its size.
    for (int i = 0; i < 1800; ++i) {
        keepRunning();
        session->Step();
    }
    const long before = bench::allocations.load();
    const long bulletBefore = bench::bulletAllocations.load();
    long frames = 0, quiet = 0, recycles = 0, recycleAllocs = 0;
    const int scoreBefore = game::Mng_ScoreController::Get() != nullptr ? game::Mng_ScoreController::Get()->Score() : 0;
    bench::TraceAllocations(true);
    for (auto _ : state) {
        keepRunning();
        const long at = bench::allocations.load();
        const int id = game->id;
        session->Step();
        if (bench::allocations.load() == at) ++quiet;
        if (game->id != id) {
            ++recycles;
            recycleAllocs += bench::allocations.load() - at;
        }
        ++frames;
    }
    bench::TraceAllocations(false);
    const int knocks =
        (game::Mng_ScoreController::Get() != nullptr ? game::Mng_ScoreController::Get()->Score() : 0) - scoreBefore;
    state.counters["knocks"] = benchmark::Counter(knocks);
    state.counters["recycles"] = benchmark::Counter(static_cast<double>(recycles));
    state.counters["allocs_per_recycle"] =
        benchmark::Counter(recycles > 0 ? static_cast<double>(recycleAllocs) / static_cast<double>(recycles) : 0.0);
    state.counters["quiet_frames"] = benchmark::Counter(static_cast<double>(quiet) / static_cast<double>(frames));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
    state.counters["bullet_allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::bulletAllocations.load() - bulletBefore) / static_cast<double>(frames));
    state.counters["metres"] = benchmark::Counter(runner->transform().position().x);
}
BENCHMARK(BM_RunnerFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
