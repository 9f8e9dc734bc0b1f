// Navigation costs of a level: baking the walkable surface of a generated 400 x 400 m city at load, and
// one crowd update of agents walking its streets.
//
//   the city   a ground slab; 5 x 5 blocks of 66 m (a 15 cm pavement slab each, four buildings of
//              10-24 m on a side and 8-60 m high on it), 14 m streets between the blocks: 100 buildings
//   BM_BakeCity         NavMeshSurface::Bake with the default settings (0.3 m cells, 128-cell tiles)
//   BM_CrowdUpdate/N    NavSystem::Update of one 1/60 s frame with N agents, each heading for a random
//                       point of the streets and given a new one when it gets there
//
// Each case reports the heap allocations per iteration, the bake also its polygon and tile counts.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingNew.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/BoxCollider.hpp"

namespace {

constexpr float CITY = 400.0f;
constexpr float STREET = 14.0f;
constexpr float BLOCK = 66.0f;
constexpr int BLOCKS = 5;

// A small fixed generator, so every machine bakes the same city.
struct Lcg {
    uint32_t state = 12345u;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

void Box(engine::Scene& scene, const char* name, const glm::vec3& position, const glm::vec3& size) {
    engine::GameObject* go = scene.CreateObject(name);
    go->transform().SetLocalPosition(position);
    go->AddComponent<engine::BoxCollider>()->size = size;
}

// The city in the active scene of a fresh world, with its surface (not yet baked).
engine::NavMeshSurface* MakeCity() {
    engine::World::Reset();
    engine::Scene& scene = engine::World::Get().activeScene();
    Lcg rng;
    Box(scene, "Ground", {0.0f, -0.5f, 0.0f}, {CITY, 1.0f, CITY});
    const float pitch = BLOCK + STREET;
    for (int bz = 0; bz < BLOCKS; ++bz)
        for (int bx = 0; bx < BLOCKS; ++bx) {
            const float cx = (static_cast<float>(bx) - 2.0f) * pitch, cz = (static_cast<float>(bz) - 2.0f) * pitch;
            Box(scene, "Pavement", {cx, 0.075f, cz}, {BLOCK, 0.15f, BLOCK});
            for (int q = 0; q < 4; ++q) {
                const glm::vec3 size(rng.Next(10, 24), rng.Next(8, 60), rng.Next(10, 24));
                const float ox = (q & 1) != 0 ? 15.0f : -15.0f, oz = (q & 2) != 0 ? 15.0f : -15.0f;
                Box(scene, "Building", {cx + ox, 0.15f + 0.5f * size.y, cz + oz}, size);
            }
        }
    auto* surface = scene.CreateObject("Navigation")->AddComponent<engine::NavMeshSurface>();
    surface->bakeOnLoad = false;
    return surface;
}

void BM_BakeCity(benchmark::State& state) {
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    engine::NavMeshSurface* surface = MakeCity();
    std::string error;
    if (!surface->Bake(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const long before = bench::allocations.load();
    for (auto _ : state) {
        const bool ok = surface->Bake(error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["allocs_per_bake"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                           static_cast<double>(state.iterations()));
    state.counters["polygons"] = surface->navMesh().stats().polygons;
    state.counters["tiles"] = surface->navMesh().stats().tiles;
    state.counters["left_out"] = surface->navMesh().stats().disabledPolygons;
    engine::World::Reset();
}
BENCHMARK(BM_BakeCity)->Unit(benchmark::kMillisecond)->UseRealTime();

// A random point of the streets.
glm::vec3 StreetPoint(Lcg& rng) {
    const engine::NavMesh& mesh = *engine::NavMesh::Current();
    for (;;) {
        glm::vec3 out;
        const glm::vec3 p(rng.Next(-190, 190), 0.0f, rng.Next(-190, 190));
        if (mesh.SamplePosition(p, 1.0f, out)) return out;
    }
}

void BM_CrowdUpdate(benchmark::State& state) {
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    engine::NavMeshSurface* surface = MakeCity();
    std::string error;
    if (!surface->Bake(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto nav = std::make_unique<engine::NavSystem>();  // updated here directly, not by World frames
    engine::Scene& scene = engine::World::Get().activeScene();
    Lcg rng;
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* go = scene.CreateObject("Person");
        go->transform().SetLocalPosition(StreetPoint(rng));
        auto* a = go->AddComponent<engine::NavMeshAgent>();
        a->radius = 0.4f;
        a->speed = rng.Next(2.5f, 5.0f);
        a->SetDestination(StreetPoint(rng));
        agents.push_back(a);
    }
    constexpr float FRAME = 1.0f / 60.0f;
    auto retarget = [&]() {
        for (engine::NavMeshAgent* a : agents)
            if (!a->hasPath() && !a->pathPending()) a->SetDestination(StreetPoint(rng));
    };
    for (int f = 0; f < 120; ++f) {  // the searches of the first paths
        nav->Update(FRAME);
        retarget();
    }
    const long before = bench::allocations.load();
    for (auto _ : state) {
        nav->Update(FRAME);
        retarget();
    }
    state.counters["allocs_per_update"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                             static_cast<double>(state.iterations()));
    state.counters["placed"] = nav->placedAgents();
    nav.reset();
    engine::World::Reset();
}
BENCHMARK(BM_CrowdUpdate)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
