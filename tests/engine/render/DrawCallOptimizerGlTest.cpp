// The renderer's side of the game's scenery merge: a street block of 200 coloured boxes (a few of them
// textured) under a DrawCallOptimizer draws in one call once merged, and the picture is the one the
// separate renderers drew. This is the one engine test that links the game: it checks that the engine
// draws what the game's optimiser hands it exactly as it drew the sources.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "tests/engine/render/GlTestSupport.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;

class DrawCallOptimizerGlTest : public rendertest::RendererSuite<DrawCallOptimizerGlTest> {
protected:
    void SetUp() override {
        game::DrawCallOptimizer::mergeEnabled = true;
        RendererSuite::SetUp();
    }
    std::vector<uint8_t> RenderFrame() { return Frame(); }
};

std::shared_ptr<Texture> Swatch(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    std::string error;
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {r, g, b, 255});
    return Texture::FromPixels(4, 4, px, name, error);
}

TEST_F(DrawCallOptimizerGlTest, TwoHundredBoxesDrawInOneCallAndLookTheSame) {
    AddCamera({0, 30, -40}, {0, 0, 0});
    GameObject* sun = scene().CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();

    GameObject* root = scene().CreateObject("Scenery");
    root->SetActive(false);
    root->AddComponent<game::DrawCallOptimizer>();
    const std::shared_ptr<Texture> swatches[2] = {Swatch("kerb", 230, 220, 200), Swatch("hedge", 40, 120, 50)};
    for (int i = 0; i < 200; ++i) {
        GameObject* go = scene().CreateObject("Box");
        go->SetParent(root, false);
        go->transform().SetLocalPosition({float(i % 20) * 3.0f - 28.5f, 0.5f, float(i / 20) * 4.0f - 18.0f});
        go->transform().SetLocalEulerAngles({0, float(i * 17 % 90), 0});
        go->transform().SetLocalScale({1.0f + float(i % 3) * 0.5f, 1.0f + float(i % 5) * 0.6f, 1.5f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh("box");
        r->color = Color{0.2f + 0.6f * float(i % 7) / 6.0f, 0.3f + 0.5f * float(i % 4) / 3.0f,
                         0.8f - 0.6f * float(i % 5) / 4.0f, 1.0f};
        if (i % 20 == 0) r->SetTexture(swatches[(i / 20) % 2]);
    }
    GameObject* ground = scene().CreateObject("Street");
    ground->SetParent(root, false);
    ground->transform().SetLocalScale({80, 1, 60});
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->SetMesh("plane");
    groundRenderer->color = Color{0.45f, 0.45f, 0.5f, 1};
    root->SetActive(true);

    const std::vector<uint8_t> before = RenderFrame();
    EXPECT_GE(renderer->stats().drawCalls, 5u) << "box, plane and two textured groups plus the sky, unmerged";

    World::Get().Step();  // the optimiser's Start, then the sources' destroys
    const std::vector<uint8_t> after = RenderFrame();
    EXPECT_EQ(renderer->stats().drawCalls, 2u) << "the merged scenery and the sky";
    EXPECT_EQ(renderer->stats().instances, 1u);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1u);

    ASSERT_EQ(before.size(), after.size());
    long total = 0;
    size_t off = 0;  // pixels differing by more than a rounding step in some channel
    for (size_t i = 0; i < before.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(before[i + c]) - int(after[i + c]));
            total += d;
            worst = std::max(worst, d);
        }
        off += worst > 24 ? 1 : 0;
    }
    const double meanDifference = double(total) / double(before.size() / 4 * 3);
    EXPECT_LT(meanDifference, 1.0) << "mean channel difference";
    EXPECT_LT(off, before.size() / 4 / 100) << "pixels clearly different, of " << before.size() / 4;
}

}  // namespace
