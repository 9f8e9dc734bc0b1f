// One frame of city level 5 with its third wave fully out, headless, with physics and navigation: about
// 60 army units walking and driving on the navigation mesh, the helicopter's rockets in flight and every
// pedestrian running from the dinosaur. Reports the time per frame (logic, physics, navigation and
// routines together) and the heap allocations per frame after warm-up. The argument is 1 when a rocket is
// fired every 20 frames (each shot activates a pooled rocket, whose body the physics builds again), 0
// for the same frame with the rockets resting.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSession.hpp"
#include "bench/support/CountingBullet.hpp"
#include "bench/support/CountingNew.hpp"
#include "engine/nav/NavSystem.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/army/BulletController.hpp"
#include "game/army/HelicopterManager.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/ArmyFactory.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"

namespace {

template <class F>
void Walk(engine::GameObject& go, const F& visit) {
    visit(go);
    for (const auto& c : go.children()) Walk(*c, visit);
}

// The helicopter's rockets, fired one after another at the dinosaur so that some are always in flight
// (its own volleys come only one check in four).
void FireRocket(int frame) {
    auto* factory = game::ArmyFactory::Get();
    auto* player = game::PlayerController::Get();
    if (factory == nullptr || player == nullptr || frame % 20 != 0) return;
    engine::GameObject* pool = factory->Holder(game::ArmyType::helicopter);
    if (pool == nullptr || pool->childCount() == 0) return;
    auto* heli = pool->GetChild(0)->GetComponent<game::HelicopterManager>();
    if (heli == nullptr || heli->bulletCount() == 0) return;
    game::BulletController* b = heli->Bullet((frame / 20) % heli->bulletCount());
    if (b == nullptr || b->gameObject()->activeSelf()) return;
    b->gameObject()->SetActive(true);
    b->Attack(*player->gameObject());
}

}  // namespace

static void BM_WaveThreeFrame(benchmark::State& state) {
    game::SessionSetup setup;
    setup.audio = setup.events = false;
    std::string error;
    auto session = bench::OpenScene(5, error, std::move(setup));
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& world = session->world();
    auto* player = game::PlayerController::Get();
    player->health = 1e9f;  // it stands its ground for the whole run
    // All three thresholds at once: the waves come out over the next two seconds.
    game::ScoreManager::Get()->totalScore = 1000000;
    session->Frames(180);
    // Every pedestrian runs from the dinosaur.
    for (const auto& root : world.activeScene().roots())
        Walk(*root, [&](engine::GameObject& go) {
            if (auto* p = go.GetComponent<game::PeopleManager>(); p != nullptr && go.activeInHierarchy())
                p->RunRunRun(*player->gameObject());
        });
    // Warm-up: pools, crowd and contact buffers reach their working size.
    for (int i = 0; i < 600; ++i) {
        FireRocket(i);
        session->Step();
    }
    int units = 0;
    const auto& spawned = game::ArmyStats::Get().spawned;
    for (int n : spawned) units += n;
    const long before = bench::allocations.load();
    const int64_t bulletBefore = bench::BulletRequests();
    const int64_t bulletHeapBefore = bench::BulletHeapAllocations();
    long frames = 0;
    const bool rockets = state.range(0) != 0;
    bench::TraceAllocations(true);
    for (auto _ : state) {
        if (rockets) FireRocket(static_cast<int>(frames));
        session->Step();
        ++frames;
    }
    bench::TraceAllocations(false);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
    // What Bullet asked for, and what of it reached the heap (the rest came back from its free lists).
    state.counters["bullet_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::BulletRequests() - bulletBefore) / static_cast<double>(frames));
    state.counters["bullet_heap_allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::BulletHeapAllocations() - bulletHeapBefore) / static_cast<double>(frames));
    state.counters["army_units"] = units;
    state.counters["agents"] = session->nav()->placedAgents();
}
BENCHMARK(BM_WaveThreeFrame)->Arg(1)->Arg(0)->ArgName("rockets")->Iterations(1200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
