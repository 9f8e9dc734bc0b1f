// The outline of a highlighted object, drawn for real on a hidden window: a rim of its colour just
// outside its silhouette, nothing where it is not asked for, hidden behind what stands in front, and
// gone with the object. Skipped without a display.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/HighlightPass.hpp"
#include "engine/render/Highlights.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

namespace {

using namespace engine;

class HighlightGlTest : public rendertest::RendererSuite<HighlightGlTest> {
protected:
    void SetUp() override {
        RendererSuite::SetUp();
        if (IsSkipped()) return;
        GameObject* sun = scene().CreateObject("Sun");
        sun->transform().SetLocalEulerAngles({50, 30, 0});
        sun->AddComponent<Light>()->shadows = false;
        AddCamera({0, 0, -10}, {0, 0, 0});
    }
    void TearDown() override {
        Highlights::Get().Clear();
        RendererSuite::TearDown();
    }
    // How much redder than blue the pixels `dx` pixels right of the screen's centre are, on its middle
    // row, after a frame (the sky and the box are bluish, the rim red).
    std::vector<int> RednessAlongTheMiddle(std::initializer_list<int> dx) {
        renderer->Render(SIZE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<uint8_t> px = Renderer::ReadPixels(SIZE);
        std::vector<int> out;
        for (int d : dx) {
            const size_t i = (static_cast<size_t>(SIZE.y / 2) * SIZE.x + SIZE.x / 2 + d) * 4;
            out.push_back(int(px[i]) - int(px[i + 2]));
        }
        return out;
    }
    // Half the width in pixels of a 2 m box 10 m in front of the camera.
    int HalfBox() const {
        const Camera* cam = Camera::main();
        return static_cast<int>(cam->WorldToScreenPoint({1, 0, 0}, glm::vec2(SIZE)).x) - SIZE.x / 2;
    }
};

TEST_F(HighlightGlTest, ARimOfItsColourShowsJustOutsideTheObjectUntilItIsTakenAway) {
    MeshRenderer* box = AddRenderer("Box", "box", {0, 0, 0}, glm::vec3(2.0f));
    box->color = Color{0.2f, 0.3f, 0.9f, 1};
    const int edge = HalfBox();
    const std::vector<int> plain = RednessAlongTheMiddle({0, edge + 2, edge + 20});

    Highlights::Get().Set(box->gameObject(), Color{1, 0.2f, 0.1f, 1}, 6.0f);
    const std::vector<int> lit = RednessAlongTheMiddle({0, edge + 2, edge + 20});
    EXPECT_GT(lit[1], plain[1] + 60) << "the rim, just outside the box";
    EXPECT_NEAR(lit[0], plain[0], 3) << "the box itself keeps its look";
    EXPECT_NEAR(lit[2], plain[2], 3) << "farther out than the width: untouched";
    EXPECT_GT(renderer->highlightPass().meshes(), 0u);

    Highlights::Get().Remove(box->gameObject());
    EXPECT_NEAR(RednessAlongTheMiddle({edge + 2})[0], plain[1], 3);
    EXPECT_EQ(renderer->highlightPass().drawCalls(), 0u);
}

TEST_F(HighlightGlTest, AWallInFrontHidesTheRimAndADestroyedObjectDropsOut) {
    MeshRenderer* box = AddRenderer("Box", "box", {0, 0, 0}, glm::vec3(2.0f));
    const int edge = HalfBox();
    MeshRenderer* wall = AddRenderer("Wall", "box", {0, 0, -3}, {6, 6, 0.2f});
    wall->color = Color{0.3f, 0.3f, 0.3f, 1};
    const int plain = RednessAlongTheMiddle({edge + 2})[0];
    Highlights::Get().Set(box->gameObject(), Color{1, 0.2f, 0.1f, 1}, 6.0f);
    EXPECT_NEAR(RednessAlongTheMiddle({edge + 2})[0], plain, 3) << "behind the wall: no rim over it";

    World::Get().Destroy(box->gameObject());
    World::Get().Step();
    EXPECT_TRUE(Highlights::Get().entries().empty());
}

TEST_F(HighlightGlTest, PartsSharingAMeshUnderOneOutlineAreOneDrawAndEachGetsItsRim) {
    // A cart: a box body, two wheels of one mesh either side of it and a mirrored one of the same mesh on top.
    MeshRenderer* body = AddRenderer("Cart", "box", {0, 0, 0});
    GameObject* cart = body->gameObject();
    for (const glm::vec3 at : {glm::vec3(-2.6f, 0, 0), glm::vec3(2.6f, 0, 0), glm::vec3(0, 1.4f, 0)}) {
        GameObject* wheel = scene().CreateObject("Wheel");
        wheel->SetParent(cart, false);
        wheel->transform().SetLocalPosition(at);
        wheel->transform().SetLocalScale({at.y > 0 ? -0.6f : 0.6f, 0.6f, 0.6f});
        wheel->AddComponent<MeshRenderer>()->SetMesh("sphere");
    }
    // Just outside each wheel's outer edge on the middle row (2.6 + 0.6 x a sphere's radius of 0.5).
    const Camera* cam = Camera::main();
    auto px = [&](float x) {
        return static_cast<int>(cam->WorldToScreenPoint({x, 0, 0}, glm::vec2(SIZE)).x) - SIZE.x / 2;
    };
    const int outward = px(1.0f) > 0 ? 2 : -2;  // screen pixels towards +x
    const std::vector<int> plain = RednessAlongTheMiddle({px(-2.9f) - outward, px(2.9f) + outward});

    Highlights::Get().Set(cart, Color{1, 0.2f, 0.1f, 1}, 6.0f);
    const std::vector<int> lit = RednessAlongTheMiddle({px(-2.9f) - outward, px(2.9f) + outward});
    EXPECT_EQ(renderer->highlightPass().meshes(), 4u);
    EXPECT_EQ(renderer->highlightPass().drawCalls(), 3u)
        << "the body; the two wheels together; the mirrored one with its faces turned round";
    EXPECT_GT(lit[0], plain[0] + 60) << "one wheel's rim";
    EXPECT_GT(lit[1], plain[1] + 60) << "the other wheel's rim, from the same draw";
}

}  // namespace
