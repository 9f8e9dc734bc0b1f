// CPU cost of a frame of particles, headless: every system simulated for one 1/60 s step, then the
// whole set made ready to draw (budget thinning, alpha quads sorted far to near, additive quads pooled,
// mesh particles grouped), as Renderer::Render asks of ParticleBatch. Systems of 50 particles each,
// looping at a steady 50 alive: a quarter additive fire, a quarter debris meshes, the rest smoke.
// Also reports the heap allocations per frame once warmed up.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/CountingNew.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/ParticleBatch.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace {

constexpr int PER_SYSTEM = 50;

std::vector<engine::ParticleSystem*> BuildEffects(int particles) {
    engine::World::Reset();
    engine::Random::InitState(7);
    auto& scene = engine::World::Get().activeScene();
    std::vector<engine::ParticleSystem*> systems;
    const int count = particles / PER_SYSTEM;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = scene.CreateObject("Effect" + std::to_string(i));
        go->transform().SetLocalPosition({float(i % 10) * 8.0f - 40.0f, 2.0f, float(i / 10) * 8.0f});
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->loop = true;
        ps->duration = 1.0f;
        ps->maxParticles = PER_SYSTEM;
        ps->lifetime = {1.0f, 1.0f};
        ps->rate = float(PER_SYSTEM);  // one lifetime's worth per second: a steady pool
        ps->startSpeed = {1.0f, 6.0f};
        ps->startSize = {0.5f, 2.0f};
        ps->gravity = i % 4 == 3 ? 1.0f : -0.1f;
        ps->drag = 0.8f;
        ps->spin = {-90.0f, 90.0f};
        ps->additive = i % 4 == 1;
        ps->mesh = i % 4 == 3 ? "box" : "";
        ps->colorOverLife.keys = {
            {0.0f, {1.0f, 0.8f, 0.3f, 1.0f}}, {0.4f, {0.5f, 0.5f, 0.5f, 0.8f}}, {1.0f, {0.3f, 0.3f, 0.3f, 0.0f}}};
        ps->sizeOverLife.keys = {{0.0f, 0.5f}, {1.0f, 2.0f}};
        ps->Restart();
        systems.push_back(ps);
    }
    return systems;
}

void Frame(const std::vector<engine::ParticleSystem*>& systems, engine::ParticleBatch& batch) {
    for (engine::ParticleSystem* ps : systems) ps->Simulate(engine::Time::LOGIC_FRAME);
    batch.Build(systems, glm::vec3(0.0f, 20.0f, -25.0f), glm::normalize(glm::vec3(0.0f, -0.6f, 1.0f)), 5000);
}

}  // namespace

static void BM_ParticleFrame(benchmark::State& state) {
    const auto systems = BuildEffects(static_cast<int>(state.range(0)));
    engine::ParticleBatch batch;
    // Two seconds of warm-up: the pools are full and steady, the batch buffers at their size.
    for (int i = 0; i < 120; ++i) Frame(systems, batch);
    const long before = bench::allocations.load();
    for (auto _ : state) {
        Frame(systems, batch);
        benchmark::DoNotOptimize(batch.alphaQuads.data());
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                            static_cast<double>(state.iterations()));
    state.counters["alive"] = static_cast<double>(batch.alive);
    state.counters["systems"] = static_cast<double>(systems.size());
    engine::World::Reset();
}
BENCHMARK(BM_ParticleFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
