// Buildings whose facades the game packs into one atlas (FacadeAtlas) draw as one instanced group, and
// the picture is the one their own textures drew. Links the game, as the scenery merge's test does.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/city/FacadeAtlas.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

namespace {

using namespace engine;

// Draws nine houses wearing three generated textures, once with the textures separate and once
// after FacadeAtlas::Build, then compares draw calls and pixels. The first frame must be read
// before Build, as it is the reference for the second. The window and renderer come from
// RendererSuite, which skips the case without a display.
class FacadeAtlasGlTest : public rendertest::RendererSuite<FacadeAtlasGlTest, 480, 270> {};

// Windows on a wall, in a colour of their own, bays x floors of 16 texels.
void RegisterFacade(const std::string& name, int bays, int floors, uint8_t r, uint8_t g, uint8_t b) {
    // 4 bays by 6 floors gives 64 x 96 texels. The three facades differ in size, so the atlas has
    // to place unequal rectangles.
    const int w = bays * 16, h = floors * 16;
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In each 16 x 16 cell the glass covers x 4 to 11 and y 4 to 10, leaving wall on all
            // sides.
            const bool glass = x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 11;
            if (glass)
                px.insert(px.end(), {r, g, b, 255});
            else
                px.insert(px.end(), {240, 236, 228, 255});
        }
    std::string error;
    TextureLibrary::Get().Register(name, Texture::FromPixels(w, h, std::move(px), name, error));
}

TEST_F(FacadeAtlasGlTest, BuildingsOfManyFacadesDrawInOneGroupAndLookTheSame) {
    AddCamera({0, 18, -38}, {0, 6, 0});
    GameObject* sun = scene().CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = true;
    RegisterFacade("facades/a.png", 4, 6, 60, 90, 140);
    RegisterFacade("facades/b.png", 7, 3, 150, 60, 40);
    RegisterFacade("facades/c.png", 3, 9, 40, 130, 70);
    GameObject* root = scene().CreateObject("Buildings");
    const char* names[] = {"facades/a.png", "facades/b.png", "facades/c.png"};
    for (int i = 0; i < 9; ++i) {
        GameObject* go = scene().CreateObject("House");
        go->SetParent(root, false);
        // Facade and depth repeat every 3 houses but height every 4, so houses sharing a facade
        // differ in height: 0, 3 and 6 get 6, 15 and 12.
        const float h = 6.0f + 3.0f * static_cast<float>(i % 4);
        go->transform().SetLocalPosition(
            {-24.0f + 6.0f * static_cast<float>(i), h / 2, 4.0f * static_cast<float>(i % 3)});
        go->transform().SetLocalEulerAngles({0, 15.0f * static_cast<float>(i), 0});
        go->transform().SetLocalScale({5, h, 5});
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh("box");
        r->SetTexture(names[i % 3]);
        // The tint follows the facade, with green at 0.95, 0.90 or 0.85, so a tint lost or swapped
        // in the merge would show in the pixels.
        r->color = Color{1.0f, 0.95f - 0.05f * static_cast<float>(i % 3), 0.9f, 1};
    }
    const std::vector<uint8_t> before = Frame();
    EXPECT_EQ(renderer->stats().drawCalls, 4u) << "a group per facade, and the sky";

    auto* atlas = root->AddComponent<game::FacadeAtlas>();
    // One for each house; the second frame would prove little if some were left out.
    ASSERT_EQ(atlas->Build(), 9u);
    const std::vector<uint8_t> after = Frame();
    EXPECT_EQ(renderer->stats().drawCalls, 2u) << "the buildings, and the sky";

    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < before.size(); i += 4) {
        // A pixel's difference is that of its worst colour channel; alpha is ignored. Up to 3
        // steps of 255 pass as rounding.
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(before[i + c]) - int(after[i + c])));
        worst = std::max(worst, d);
        if (d > 3) ++differing;
    }
    // 480 x 270 is 129600 pixels, so at most 64 may differ by more than that.
    EXPECT_LE(differing, before.size() / 4 / 2000) << "worst channel difference " << worst;
}

}  // namespace
