// The engine core's hot paths: the Update dispatch, routine resumption and template instantiation.
// Each case also reports the heap allocations per iteration once it is warmed up.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/CountingNew.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace {

class Ticker : public engine::Behaviour {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

// Carries a routine that waits one frame at a time, as blinking lights and pacing loops do.
class Pacer : public engine::Behaviour {
public:
    void Start() override { StartRoutine(Loop()); }
    long beats = 0;

private:
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame();
            ++beats;
        }
    }
};

class Part : public engine::Behaviour {
public:
    void Update() override {}
    float health = 100.0f;
    engine::Handle<engine::GameObject> owner;

    static void Describe(engine::TypeBuilder<Part>& t) {
        t.Field("health", &Part::health).Field("owner", &Part::owner);
    }
};

void SetCounter(benchmark::State& state, long before) {
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                           static_cast<double>(state.iterations()));
}
}  // namespace

// One frame whose only work is calling Update on N behaviours.
static void BM_UpdateDispatch(benchmark::State& state) {
    engine::World::Reset();
    auto& world = engine::World::Get();
    for (int i = 0; i < state.range(0); ++i) world.activeScene().CreateObject("Ticker")->AddComponent<Ticker>();
    for (int i = 0; i < 10; ++i) world.Step();
    const long before = bench::allocations.load();
    for (auto _ : state) world.Step();
    SetCounter(state, before);
    engine::World::Reset();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame whose only work is resuming N routines whose wait is over.
static void BM_RoutineResume(benchmark::State& state) {
    engine::World::Reset();
    auto& world = engine::World::Get();
    for (int i = 0; i < state.range(0); ++i) world.activeScene().CreateObject("Pacer")->AddComponent<Pacer>();
    for (int i = 0; i < 10; ++i) world.Step();
    const long before = bench::allocations.load();
    for (auto _ : state) world.Step();
    SetCounter(state, before);
    engine::World::Reset();
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Instantiating a 50-object template (a root, 7 parts of 6 pieces each, one behaviour per object,
// each piece referring back to the root), then destroying the copy at the end of the frame. The time covers copy,
// Awake/OnEnable and destroy.
static void BM_InstantiateTemplate(benchmark::State& state) {
    engine::World::Reset();
    auto& world = engine::World::Get();
    static const bool registered = [] {
        engine::TypeRegistry::Get().Add<Part>("BenchPart");
        return true;
    }();
    (void)registered;
    engine::GameObject* proto = world.templateScene().CreateObject("Truck");
    proto->AddComponent<Part>();
    int count = 1;
    for (int p = 0; p < 7; ++p) {
        engine::GameObject* part = world.templateScene().CreateObject("Part" + std::to_string(p));
        part->SetParent(proto, false);
        part->AddComponent<Part>();
        ++count;
        for (int q = 0; q < 6; ++q) {
            engine::GameObject* piece = world.templateScene().CreateObject("Piece" + std::to_string(q));
            piece->SetParent(part, false);
            piece->AddComponent<Part>()->owner = proto;
            ++count;
        }
    }
    state.counters["objects"] = count;
    for (int i = 0; i < 20; ++i) {
        world.Destroy(world.Instantiate(*proto));
        world.Step();
    }
    const long before = bench::allocations.load();
    for (auto _ : state) {
        engine::GameObject* copy = world.Instantiate(*proto);
        benchmark::DoNotOptimize(copy);
        world.Destroy(copy);
        world.Step();
    }
    SetCounter(state, before);
    engine::World::Reset();
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// Leaving a scene of many roots: each root comes off the end of the list, so the cost grows with the number of
// roots, not with its square (a million roots once took minutes).
static void BM_UnloadManyRoots(benchmark::State& state) {
    engine::World::Reset();
    auto& world = engine::World::Get();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<engine::Scene>("Many", 1);
        for (int64_t i = 0; i < state.range(0); ++i) scene->CreateObject("Root");
        world.SetActiveScene(std::move(scene));
        state.ResumeTiming();
        world.SetActiveScene(std::make_unique<engine::Scene>("Empty", 0));
    }
    state.SetComplexityN(state.range(0));
    engine::World::Reset();
}
BENCHMARK(BM_UnloadManyRoots)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
