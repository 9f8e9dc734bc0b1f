// The GL renderer on a real (hidden) window: what lands in the default framebuffer, what a frame
// costs in draw calls, shadows without acne, each quality level, and shader errors. Skipped when there
// is no display; CTest runs them once more under Xvfb when it is installed.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawListBuilder.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "tests/engine/render/GlTestSupport.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;

struct Pixel {
    int r, g, b;
};

class RendererGlTest : public rendertest::RendererSuite<RendererGlTest> {
protected:
    void RenderFrame() { pixels = Frame(); }
    // x from the left, y from the top.
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * SIZE.x + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Pixel At(const glm::vec3& screen) const {
        return At(std::clamp(static_cast<int>(screen.x), 0, SIZE.x - 1),
                  std::clamp(static_cast<int>(screen.y), 0, SIZE.y - 1));
    }
    static int Brightness(Pixel p) { return p.r + p.g + p.b; }

    Light* AddSun(const glm::vec3& eulerDegrees) {
        GameObject* go = scene().CreateObject("Sun");
        go->transform().SetLocalEulerAngles(eulerDegrees);
        return go->AddComponent<Light>();
    }

    std::vector<uint8_t> pixels;
};

TEST_F(RendererGlTest, RedBoxInFrontOfTheCameraOverTheSky) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    AddSun({50, 30, 0});
    AddRenderer("Box", "box", {0, 0, 5})->color = Color{0.9f, 0.1f, 0.1f, 1};
    RenderFrame();

    const Pixel centre = At(SIZE.x / 2, SIZE.y / 2);
    EXPECT_GT(centre.r, 120) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_GT(centre.r, 2 * centre.g);
    EXPECT_GT(centre.r, 2 * centre.b);
    // The top corner is sky, bluer and brighter than the box; level with the horizon it is near the
    // horizon colour.
    const Pixel corner = At(0, 0);
    EXPECT_GT(corner.b, corner.r) << corner.r << "," << corner.g << "," << corner.b;
    EXPECT_GT(corner.b, 150);
    const Color horizon = RenderEnvironment{}.skyHorizon;
    const Pixel side = At(0, SIZE.y / 2);
    EXPECT_NEAR(side.b, horizon.b * 255, 25);
    EXPECT_NEAR(side.r, horizon.r * 255, 25);

    EXPECT_EQ(renderer->stats().drawCalls, 2u) << "the box and the sky";
    EXPECT_EQ(renderer->stats().instances, 1u);
}

TEST_F(RendererGlTest, HundredIdenticalBoxesAreOneInstancedDrawCall) {
    AddCamera({0, 10, -30}, {0, 0, 0});
    AddSun({50, 30, 0});
    for (int i = 0; i < 100; ++i) AddRenderer("Box", "box", {float(i % 10) * 2 - 9, 0, float(i / 10) * 2 - 9});
    RenderFrame();
    EXPECT_EQ(renderer->stats().drawCalls, 2u) << "one group plus the sky";
    EXPECT_EQ(renderer->stats().instances, 100u);
    EXPECT_EQ(renderer->stats().triangles, 1200u);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1u);
    EXPECT_EQ(renderer->stats().shadowInstances, 100u);
}

TEST_F(RendererGlTest, SunShadowsDarkenTheGroundWithoutAcne) {
    Camera* cam = AddCamera({0, 18, -14}, {0, 0, 4});
    // Shining down and towards +x at 45 degrees: a box 4 m up throws its shadow 4 m along +x.
    GameObject* sunObject = scene().CreateObject("Sun");
    sunObject->transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(1, -1, 0)), glm::vec3(0, 1, 0)));
    sunObject->AddComponent<Light>();
    AddRenderer("Ground", "plane", {0, 0, 0}, {200, 1, 200})->color = Color{0.6f, 0.75f, 0.5f, 1};
    AddRenderer("Floating", "box", {0, 4, 4}, {2, 2, 2});
    RenderFrame();

    const Pixel shadow = At(cam->WorldToScreenPoint({4, 0, 4}, SIZE));
    const Pixel lit = At(cam->WorldToScreenPoint({-4, 0, 4}, SIZE));
    EXPECT_LT(Brightness(shadow) * 10, Brightness(lit) * 8)
        << "shadow " << Brightness(shadow) << " vs lit " << Brightness(lit);
    // Acne would mottle the open, lit ground; it is even instead.
    int lo = 1000, hi = 0;
    for (float x = -8; x <= -3; x += 0.5f)
        for (float z = -2; z <= 10; z += 0.5f) {
            const int b = Brightness(At(cam->WorldToScreenPoint({x, 0, z}, SIZE)));
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
    EXPECT_LE(hi - lo, 12) << "lit ground ranges " << lo << ".." << hi;
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1u) << "the box; the ground, lying flat, casts nothing";
}

TEST_F(RendererGlTest, StillCastersKeepTheirShadowMapAndMovingOnesLeaveNoTrail) {
    Camera* cam = AddCamera({0, 18, -14}, {0, 0, 4});
    GameObject* sunObject = scene().CreateObject("Sun");
    sunObject->transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(1, -1, 0)), glm::vec3(0, 1, 0)));
    sunObject->AddComponent<Light>();
    AddRenderer("Ground", "plane", {0, 0, 0}, {200, 1, 200})->color = Color{0.6f, 0.75f, 0.5f, 1};
    // Each box 4 m up throws its shadow 4 m along +x.
    MeshRenderer* tower = AddRenderer("Tower", "box", {0, 4, 4}, {2, 2, 2});
    MeshRenderer* walker = AddRenderer("Walker", "box", {-8, 4, 6}, {2, 2, 2});
    auto dark = [&](const glm::vec3& ground) {
        const Pixel p = At(cam->WorldToScreenPoint(ground, SIZE));
        const Pixel lit = At(cam->WorldToScreenPoint({-2, 0, -2}, SIZE));
        return Brightness(p) * 10 < Brightness(lit) * 8;
    };
    const uint64_t settle = DrawListBuilder::STILL_GATHERS + Renderer::STILL_ADMIT_AFTER + 2;
    for (uint64_t i = 0; i < settle; ++i) RenderFrame();
    // Both have kept still and joined the still map, which is no longer drawn; nothing else casts.
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.stillShadowRedraws + s.stillShadowPatches + s.shadowDrawCalls, 0u);
    EXPECT_TRUE(dark({4, 0, 4}));
    EXPECT_TRUE(dark({-4, 0, 6}));

    // The walker sets off: where it stood is cleared and drawn again (a patch, not the whole map), and
    // it casts frame by frame; where it was a frame ago is lit again, and the tower's shadow stays.
    walker->transform().SetPosition({-8, 4, 2});
    RenderFrame();
    EXPECT_EQ(s.stillShadowRedraws, 0u);
    EXPECT_EQ(s.stillShadowPatches, 1u);
    EXPECT_TRUE(dark({-4, 0, 2})) << "where the walker is";
    EXPECT_FALSE(dark({-4, 0, 6})) << "where it stood still";
    walker->transform().SetPosition({-8, 4, -2});
    RenderFrame();
    EXPECT_EQ(s.stillShadowRedraws + s.stillShadowPatches, 0u);
    EXPECT_EQ(s.shadowDrawCalls, 1u) << "the walker";
    EXPECT_TRUE(dark({-4, 0, -2})) << "where the walker is";
    EXPECT_FALSE(dark({-4, 0, 2})) << "where it was a frame ago";
    EXPECT_TRUE(dark({4, 0, 4})) << "the tower";

    // Come to rest, it joins the still map again; the tower, gone, leaves it.
    for (uint64_t i = 0; i < settle; ++i) RenderFrame();
    EXPECT_EQ(s.shadowDrawCalls, 0u);
    EXPECT_TRUE(dark({-4, 0, -2}));
    tower->gameObject()->SetActive(false);
    RenderFrame();
    EXPECT_EQ(s.stillShadowRedraws, 0u);
    EXPECT_EQ(s.stillShadowPatches, 1u);
    EXPECT_FALSE(dark({4, 0, 4})) << "where the tower stood";
    EXPECT_TRUE(dark({-4, 0, -2})) << "the walker";
}

TEST_F(RendererGlTest, EachFacetOfAFlatShadedCylinderIsLitByItsOwnNormal) {
    // The cylinder's sides have smooth normals, none of them a facet's own: lit by a vertex's normal
    // a facet would be even but turned half a facet. The sun and the camera face one facet squarely,
    // so the facets either side of it, turned as far left as right, must match.
    const std::shared_ptr<Mesh> mesh = MeshLibrary::Get().Find("cylinder");
    ASSERT_NE(mesh, nullptr);
    const glm::vec3 scale(3, 2, 3);
    struct Facet {
        glm::vec3 normal;
        std::vector<glm::vec3> centres;  // of its triangles
    };
    std::vector<Facet> facets;
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const glm::vec3 a = mesh->positions[mesh->indices[t]] * scale,
                        b = mesh->positions[mesh->indices[t + 1]] * scale,
                        c = mesh->positions[mesh->indices[t + 2]] * scale;
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const glm::vec3 centre = (a + b + c) / 3.0f;
        if (std::abs(n.y) > 0.1f) continue;                                // the caps
        if (glm::dot(n, glm::vec3(centre.x, 0, centre.z)) < 0.0f) n = -n;  // outwards
        auto f =
            std::find_if(facets.begin(), facets.end(), [&](const Facet& x) { return glm::dot(x.normal, n) > 0.999f; });
        if (f == facets.end()) f = facets.insert(facets.end(), Facet{n, {}});
        f->centres.push_back(centre);
    }
    const Facet& facing = *std::max_element(facets.begin(), facets.end(),
                                            [](const Facet& x, const Facet& y) { return x.normal.z < y.normal.z; });
    const glm::vec3 eye = glm::vec3(0, 1, 0) + facing.normal * 9.0f;
    Camera* cam = AddCamera(eye, {0, 1, 0});
    GameObject* sunObject = scene().CreateObject("Sun");
    sunObject->transform().SetRotation(glm::quatLookAtLH(-facing.normal, glm::vec3(0, 1, 0)));
    sunObject->AddComponent<Light>();
    AddRenderer("Drum", "cylinder", {0, 0, 0}, scale)->color = Color{0.8f, 0.8f, 0.8f, 1};
    RenderFrame();

    auto shade = [&](const Facet& f) {
        EXPECT_EQ(f.centres.size(), 2u);
        const int first = Brightness(At(cam->WorldToScreenPoint(f.centres[0], SIZE)));
        for (const glm::vec3& c : f.centres)
            EXPECT_LE(std::abs(Brightness(At(cam->WorldToScreenPoint(c, SIZE))) - first), 3) << "one facet, two shades";
        return first;
    };
    int pairs = 0;
    for (const Facet& left : facets)
        for (const Facet& right : facets) {
            const float turn = glm::dot(left.normal, facing.normal);
            if (&left == &right || turn < 0.4f || turn > 0.99f || left.normal.x >= right.normal.x ||
                std::abs(turn - glm::dot(right.normal, facing.normal)) > 1e-3f)
                continue;
            ++pairs;
            const int l = shade(left), r = shade(right);
            EXPECT_LE(std::abs(l - r), 4) << "facets turned " << turn << " either way: " << l << " and " << r;
            EXPECT_GT(shade(facing), l + 6);
        }
    EXPECT_GE(pairs, 2);
}

TEST_F(RendererGlTest, StraightToAnSrgbScreenLooksAsThroughTheOffscreenImage) {
    if (!renderer->screenSrgb()) GTEST_SKIP() << "this display has no sRGB screen format";
    AddCamera({0, 12, -14}, {0, 0, 4});
    GameObject* sunObject = scene().CreateObject("Sun");
    sunObject->transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(1, -1, 0)), glm::vec3(0, 1, 0)));
    sunObject->AddComponent<Light>();
    AddRenderer("Ground", "plane", {0, 0, 0}, {200, 1, 200})->color = Color{0.6f, 0.75f, 0.5f, 1};
    AddRenderer("Floating", "box", {0, 4, 4}, {2, 2, 2})->color = Color{0.8f, 0.3f, 0.2f, 1};
    AddRenderer("Dark", "box", {-3, 1, 2})->color = Color{0.1f, 0.1f, 0.15f, 1};

    RenderFrame();
    EXPECT_EQ(renderer->stats().compositeDrawCalls, 0u) << "no copy where nothing needs the offscreen image";
    const std::vector<uint8_t> direct = pixels;
    renderer->SetDirectToScreen(false);
    RenderFrame();
    EXPECT_EQ(renderer->stats().compositeDrawCalls, 1u);
    ASSERT_EQ(direct.size(), pixels.size());
    int worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i) worst = std::max(worst, std::abs(int(direct[i]) - int(pixels[i])));
    // Sky, lit and shadowed ground, a dark and a bright box: the same bytes but for rounding.
    EXPECT_LE(worst, 2);
}

// An unlit colour leaves the screen as the bytes it was authored in, whether it comes from the
// vertex colours or from a texture (decoded by the sampler or by the shader after filtering), and
// whether the target or the shader encodes the output.
TEST_F(RendererGlTest, AnUnlitColourReachesTheScreenAsItsAuthoredBytes) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    MeshRenderer* textured = AddRenderer("Textured", "box", {-1.2f, 0, 5}, glm::vec3(2));
    MeshRenderer* tinted = AddRenderer("Tinted", "box", {1.2f, 0, 5}, glm::vec3(2));
    textured->emissive = tinted->emissive = 1.0f;
    for (const int level : {12, 40, 96, 160, 235}) {
        SCOPED_TRACE(level);
        const std::string name = "flat" + std::to_string(level) + ".png";
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i)
            rgba.insert(rgba.end(), {uint8_t(level), uint8_t(level / 2), uint8_t(255 - level), 255});
        std::string error;
        std::shared_ptr<Texture> texture = Texture::FromPixels(4, 4, std::move(rgba), name, error);
        ASSERT_TRUE(texture) << error;
        TextureLibrary::Get().Register(name, texture);
        textured->SetTexture(name);
        tinted->color = Color{level / 255.0f, (level / 2) / 255.0f, (255 - level) / 255.0f, 1};
        RenderFrame();
        for (const Pixel p : {At(SIZE.x * 3 / 10, SIZE.y / 2), At(SIZE.x * 7 / 10, SIZE.y / 2)}) {
            EXPECT_NEAR(p.r, level, 2);
            EXPECT_NEAR(p.g, level / 2, 2);
            EXPECT_NEAR(p.b, 255 - level, 2);
        }
    }
}

class QualityGlTest : public RendererGlTest, public ::testing::WithParamInterface<int> {};

TEST_P(QualityGlTest, EveryLevelDrawsTheWholePicture) {
    renderer->SetQuality(GetParam());
    EXPECT_EQ(renderer->quality(), GetParam());
    EXPECT_EQ(renderer->particleBudget(), QualitySettings::Preset(GetParam()).particleBudget);
    AddCamera({0, 0, 0}, {0, 0, 1});
    AddSun({50, 30, 0});
    AddRenderer("Box", "box", {0, 0, 5})->color = Color{0.9f, 0.1f, 0.1f, 1};
    RenderFrame();
    const Pixel centre = At(SIZE.x / 2, SIZE.y / 2);
    EXPECT_GT(centre.r, 2 * centre.g);
    // A scaled-down image is stretched over the whole window: the far corner is sky, not left black.
    const Pixel corner = At(SIZE.x - 1, SIZE.y - 1);
    EXPECT_GT(Brightness(corner), 300);
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityGlTest, ::testing::Values(0, 1, 2));

TEST_F(RendererGlTest, WithoutACameraTheFrameIsSky) {
    AddRenderer("Box", "box", {0, 0, 5});
    RenderFrame();
    const Color horizon = RenderEnvironment{}.skyHorizon;
    for (const Pixel p : {At(0, 0), At(SIZE.x / 2, SIZE.y / 2), At(SIZE.x - 1, SIZE.y - 1)}) {
        EXPECT_NEAR(p.r, horizon.r * 255, 2);
        EXPECT_NEAR(p.b, horizon.b * 255, 2);
    }
    EXPECT_EQ(renderer->stats().drawCalls, 0u);
}

TEST_F(RendererGlTest, RenderSystemDrawsEachWorldFrameAtTheDrawableSize) {
    RenderSystem system;
    std::string error;
    ASSERT_TRUE(system.Init(error)) << error;
    system.SetDrawableSize(SIZE);
    World::Get().AddSystem(&system);
    AddCamera({0, 0, 0}, {0, 0, 1});
    AddRenderer("Box", "box", {0, 0, 5})->color = Color{0.1f, 0.1f, 0.9f, 1};
    World::Get().Step();
    World::Get().RemoveSystem(&system);
    EXPECT_EQ(system.renderer().stats().drawCalls, 2u);
    pixels = Renderer::ReadPixels(SIZE);
    const Pixel centre = At(SIZE.x / 2, SIZE.y / 2);
    EXPECT_GT(centre.b, 2 * centre.r);
}

TEST_F(RendererGlTest, ShaderErrorsNameTheShaderAndStage) {
    GlProgram program;
    std::string error;
    EXPECT_FALSE(program.Build("facade", "#version 330 core\nvoid main() { gl_Position = vec4(0); }\n",
                               "#version 330 core\nvoid main() { this is not glsl; }\n", error));
    EXPECT_NE(error.find("\"facade\""), std::string::npos) << error;
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;
    EXPECT_EQ(program.id(), 0u);
}

}  // namespace
