// CPU cost of a frame's draw lists (culling, grouping, instance layout), headless: 5,000 renderers
// over 20 mesh and material combinations, seen from a chase camera over a city-sized area. Also
// reports the heap allocations per frame once warmed up.

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingNew.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawListBuilder.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace {

constexpr float ASPECT = 16.0f / 9.0f;

// 1,000 blocks of 5 parts each (a part is a child, as buildings and cars are put together), on a
// 400 m square; about half of it is in view.
engine::Camera* BuildCity() {
    engine::World::Reset();
    auto& scene = engine::World::Get().activeScene();
    std::string error;
    std::shared_ptr<engine::Texture> textures[2] = {
        engine::Texture::FromPixels(1, 1, {200, 200, 200, 255}, "facade-a", error),
        engine::Texture::FromPixels(1, 1, {100, 150, 200, 255}, "facade-b", error)};
    const char* meshes[] = {"box", "cylinder", "cone", "sphere", "capsule"};
    for (int b = 0; b < 1000; ++b) {
        engine::GameObject* block = scene.CreateObject("Block");
        block->transform().SetLocalPosition({float(b % 40) * 10.0f - 200.0f, 0.0f, float(b / 40) * 16.0f - 200.0f});
        for (int p = 0; p < 5; ++p) {
            const int kind = (b * 5 + p) % 20;  // 5 meshes x 2 textures x flat or smooth
            engine::GameObject* part = scene.CreateObject("Part");
            part->SetParent(block, false);
            part->transform().SetLocalPosition({float(p), float(p) * 2.0f, 0.0f});
            part->transform().SetLocalScale({2.0f, 4.0f + float(p), 2.0f});
            auto* r = part->AddComponent<engine::MeshRenderer>();
            r->SetMesh(meshes[kind % 5]);
            r->SetTexture(textures[(kind / 5) % 2]);
            r->flatShading = kind < 10;
            r->color = engine::Color{0.5f + 0.1f * float(p), 0.6f, 0.7f, 1.0f};
        }
    }
    engine::GameObject* cam = scene.CreateObject("Camera");
    cam->transform().SetLocalPosition({0.0f, 25.0f, -60.0f});
    cam->transform().LookAt({0.0f, 0.0f, 0.0f});
    return cam->AddComponent<engine::Camera>();
}

void SetCounters(benchmark::State& state, long before, const engine::DrawList& list) {
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                            static_cast<double>(state.iterations()));
    state.counters["groups"] = static_cast<double>(list.groups.size());
    state.counters["visible"] = static_cast<double>(list.instances.size());
}

}  // namespace

// The colour pass's list: gather every renderer, cull against the view, group, lay out instances.
static void BM_DrawListColor(benchmark::State& state) {
    engine::Camera* camera = BuildCity();
    const auto& renderers = engine::RenderLists::Get().renderers();
    engine::DrawListBuilder builder;
    engine::DrawList list;
    const engine::Frustum view(camera->ViewProjectionMatrix(ASPECT));
    for (int i = 0; i < 3; ++i) {
        builder.Gather(renderers);
        builder.Build(view, engine::DrawListBuilder::Pass::Color, list);
    }
    const long before = bench::allocations.load();
    for (auto _ : state) {
        builder.Gather(renderers);
        builder.Build(view, engine::DrawListBuilder::Pass::Color, list);
        benchmark::DoNotOptimize(list.instances.data());
    }
    SetCounters(state, before, list);
    state.counters["renderers"] = static_cast<double>(renderers.size());
    engine::World::Reset();
}
BENCHMARK(BM_DrawListColor)->Unit(benchmark::kMicrosecond);

// Everything the CPU does for a frame's lists: the colour pass plus the sun's shadow pass fitted to
// the view, as Renderer::Render runs them.
static void BM_DrawListColorAndShadow(benchmark::State& state) {
    engine::Camera* camera = BuildCity();
    const auto& renderers = engine::RenderLists::Get().renderers();
    engine::DrawListBuilder builder;
    engine::DrawList list, shadows;
    const engine::Frustum view(camera->ViewProjectionMatrix(ASPECT));
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.4f, -0.8f, 0.45f));
    const engine::ShadowFit fit = engine::Renderer::FitShadow(*camera, ASPECT, sun, 120.0f, 2048);
    const engine::Frustum light(fit.viewProjection);
    for (int i = 0; i < 3; ++i) {
        builder.Gather(renderers);
        builder.Build(view, engine::DrawListBuilder::Pass::Color, list);
        builder.Build(light, engine::DrawListBuilder::Pass::Shadow, shadows);
    }
    const long before = bench::allocations.load();
    for (auto _ : state) {
        builder.Gather(renderers);
        builder.Build(view, engine::DrawListBuilder::Pass::Color, list);
        builder.Build(light, engine::DrawListBuilder::Pass::Shadow, shadows);
        benchmark::DoNotOptimize(shadows.instances.data());
    }
    SetCounters(state, before, list);
    state.counters["shadow_casters"] = static_cast<double>(shadows.instances.size());
    engine::World::Reset();
}
BENCHMARK(BM_DrawListColorAndShadow)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
