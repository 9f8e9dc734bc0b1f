// One steady frame of the mini game, headless, logic and physics: the runner at the top speed the bot
// reaches in its two-minute run (about 31 m/s), blocks recycled ahead of it every two seconds, things
// knocked flying. The runner steers out of a lane with a tank ahead, as a player would; a crash it
// cannot avoid is undone on the spot so the run never stops (`deaths` counts them). Reports the time per
// frame, the heap allocations per frame after a warm-up lap of the whole ring (every measured frame
// counts), and how many of those frames allocated nothing at all: a knock switches a thing's body from
// kinematic to dynamic (and its return switches it back), which the physics carries out by building the
// body anew.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/BenchSession.hpp"
#include "bench/support/CountingBullet.hpp"
#include "bench/support/CountingNew.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/Mng_ScoreController.hpp"

namespace {
constexpr float TOP_SPEED = 31.0f;  // m/s: the bot's best in `--scene 7 --seed 1 --seconds 120`
constexpr int MINI_GAME = 7;
constexpr float LOOK_AHEAD = 45.0f;  // metres of lane ahead checked for tanks: 1.5 s at the top speed

template <class F>
void Walk(engine::GameObject& go, const F& visit) {
    visit(go);
    for (const auto& c : go.children()) Walk(*c, visit);
}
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
    // The tanks of the ring (they move with their blocks), for steering round them as a player would.
    std::vector<engine::GameObject*> tanks;
    for (const auto& root : session->world().activeScene().roots())
        Walk(*root, [&](engine::GameObject& go) {
            if (go.tag == "Tank") tanks.push_back(&go);
        });
    tanks.reserve(tanks.size());
    int steerWait = 0;
    auto blocked = [&](int lane) {
        const glm::vec3 at = runner->transform().position();
        for (const engine::GameObject* t : tanks) {
            if (!t->activeInHierarchy()) continue;
            const glm::vec3 p = t->transform().position();
            if (p.x > at.x - 2.0f && p.x < at.x + LOOK_AHEAD && std::abs(p.z - static_cast<float>(lane)) < 2.5f)
                return true;
        }
        return false;
    };
    auto keepRunning = [&] {
        runner->speed = TOP_SPEED;  // steady at the top speed
        // A lane with a tank ahead is left for a free one; one change at a time, the slide done first.
        if (steerWait > 0) {
            --steerWait;
        } else if (blocked(runner->curZ)) {
            for (const int step : {-game::MnG_PlayerController::LANE, game::MnG_PlayerController::LANE}) {
                const int lane = runner->curZ + step;
                if (std::abs(lane) > game::MnG_PlayerController::LANE || blocked(lane)) continue;
                runner->ChangePos(step < 0);
                steerWait = 12;
                break;
            }
        }
        // A crash the steering could not avoid (a tank in every lane) is undone on the spot.
        if (runner->isDead) runner->isDead = false;
        if (game->gameoverPanel) game->gameoverPanel->SetActive(false);
    };
    // Warm-up: two laps of the ring, so every block has been laid out and every pool has its size.
    for (int i = 0; i < 1800; ++i) {
        keepRunning();
        session->Step();
    }
    const long before = bench::allocations.load();
    const int64_t bulletBefore = bench::BulletRequests();
    const int64_t bulletHeapBefore = bench::BulletHeapAllocations();
    long frames = 0, quiet = 0, recycles = 0, recycleAllocs = 0;
    const int deathsBefore = runner->stats.deaths;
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
    // Read before the counters below are filled in: their map nodes are the benchmark's, not the frame's.
    const long allocations = bench::allocations.load() - before;
    const int knocks =
        (game::Mng_ScoreController::Get() != nullptr ? game::Mng_ScoreController::Get()->Score() : 0) - scoreBefore;
    state.counters["knocks"] = benchmark::Counter(knocks);
    state.counters["deaths"] = benchmark::Counter(runner->stats.deaths - deathsBefore);
    state.counters["recycles"] = benchmark::Counter(static_cast<double>(recycles));
    state.counters["allocs_per_recycle"] =
        benchmark::Counter(recycles > 0 ? static_cast<double>(recycleAllocs) / static_cast<double>(recycles) : 0.0);
    state.counters["quiet_frames"] = benchmark::Counter(static_cast<double>(quiet) / static_cast<double>(frames));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    // What Bullet asked for, and what of it reached the heap (the rest came back from its free lists).
    state.counters["bullet_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::BulletRequests() - bulletBefore) / static_cast<double>(frames));
    state.counters["bullet_heap_allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::BulletHeapAllocations() - bulletHeapBefore) / static_cast<double>(frames));
    state.counters["metres"] = benchmark::Counter(runner->transform().position().x);
}
BENCHMARK(BM_RunnerFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
