// The level-load cost of merging a level's static scenery into one mesh (the game's DrawCallOptimizer):
// 3,000 pieces of street furniture, kerbs and lawns (boxes, cylinders and planes, a tenth of them
// textured from 4 swatches) spread over a 400 m square under one optimiser root.
//   BM_MergeScenery: the optimiser's first frame: gathering, the atlas, the merge and the destroys of
//                    the sources at the end of that frame.
//   BM_MergeMeshes:  mergeMeshes alone on the same sources (the vertex, uv, colour and index copy).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "game/city/DrawCallOptimizer.hpp"

namespace {

// The scenery root, inactive so that its first frame has not run.
engine::GameObject* BuildScenery(int pieces) {
    engine::World::Reset();
    auto& scene = engine::World::Get().activeScene();
    std::string error;
    std::vector<std::shared_ptr<engine::Texture>> swatches;
    for (int k = 0; k < 4; ++k)
        swatches.push_back(engine::Texture::FromPixels(1, 1, {uint8_t(60 * k), 180, uint8_t(200 - 40 * k), 255},
                                                       "swatch" + std::to_string(k), error));
    const char* meshes[] = {"box", "cylinder", "plane"};
    engine::GameObject* root = scene.CreateObject("Scenery");
    root->SetActive(false);
    root->AddComponent<game::DrawCallOptimizer>();
    for (int i = 0; i < pieces; ++i) {
        engine::GameObject* go = scene.CreateObject("Piece");
        go->SetParent(root, false);
        go->transform().SetLocalPosition({float(i % 60) * 6.5f - 200.0f, 0.0f, float(i / 60) * 8.0f - 200.0f});
        go->transform().SetLocalEulerAngles({0.0f, float(i * 37 % 360), 0.0f});
        go->transform().SetLocalScale({1.0f + float(i % 3), 0.3f + float(i % 4), 2.0f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(meshes[i % 3]);
        r->color = engine::Color{0.3f + 0.1f * float(i % 7), 0.5f, 0.4f, 1.0f};
        if (i % 10 == 0) r->SetTexture(swatches[size_t(i / 10) % swatches.size()]);
    }
    return root;
}

}  // namespace

static void BM_MergeScenery(benchmark::State& state) {
    engine::LogCapture quiet;
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject* root = BuildScenery(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        root->SetActive(true);
        engine::World::Get().Step();
        state.PauseTiming();
        auto* optimizer = root->GetComponent<game::DrawCallOptimizer>();
        if (engine::GameObject* c = optimizer->combinedObject())
            vertices = c->GetComponent<engine::MeshRenderer>()->ResolvedMesh()->vertexCount();
        engine::World::Reset();
        engine::TextureLibrary::Get().Clear();
        state.ResumeTiming();
    }
    state.counters["merged_vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_MergeScenery)->Arg(3000)->Unit(benchmark::kMillisecond);

static void BM_MergeMeshes(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::GameObject* root = BuildScenery(static_cast<int>(state.range(0)));
    auto* optimizer = root->GetComponent<game::DrawCallOptimizer>();
    std::vector<const engine::Mesh*> meshes;
    std::vector<const engine::Transform*> transforms;
    std::vector<int> ids;
    for (const auto& child : root->children()) {
        auto* r = child->GetComponent<engine::MeshRenderer>();
        meshes.push_back(r->ResolvedMesh());
        transforms.push_back(&child->transform());
        ids.push_back(r->ResolvedTexture() != nullptr ? 0 : -1);
    }
    game::DrawCallOptimizer::TextureInfo::AtlasGridSize = 2;
    const std::vector<game::DrawCallOptimizer::TextureInfo> infos = {{0.5f, 0.5f}};
    size_t vertices = 0;
    for (auto _ : state) {
        auto merged = optimizer->mergeMeshes(nullptr, meshes, transforms, infos, ids);
        vertices = merged->vertexCount();
        benchmark::DoNotOptimize(merged->positions.data());
    }
    state.counters["merged_vertices"] = static_cast<double>(vertices);
    engine::World::Reset();
}
BENCHMARK(BM_MergeMeshes)->Arg(3000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
