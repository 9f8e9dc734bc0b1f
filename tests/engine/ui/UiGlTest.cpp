// Drawing with OpenGL: a panel with a label over a cleared frame, read back. Needs a display (run
// under xvfb-run); without one the cases skip.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "engine/ui/UiRenderer.hpp"
#include "engine/ui/Widgets.hpp"
#include "tests/engine/ui/GlContext.hpp"
#include "tests/engine/ui/SamplePanel.hpp"

namespace uitest {
namespace {

// Draws small UI scenes through a real OpenGL context and judges them by the pixels read back and
// by the renderer's own counters. The fixture opens the context first, then registers the event
// system and the renderer with the World. A test builds its canvas and calls DrawFrame, which
// clears, steps the World once and copies the framebuffer into pixels for At and Near to inspect.
// Context, screen and the canvases built here share one size, so a UI unit is one pixel and
// positions can be worked out by hand.
constexpr int W = 640, H = 360;

class UiGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        gl = GlContext::Open(W, H, error);
        if (!gl) GTEST_SKIP() << error;
        engine::World::Reset();
        engine::Input::Get().SetScreenSize({W, H});
        ASSERT_TRUE(ui.Init(error)) << error;
        engine::World::Get().AddSystem(&events);
        engine::World::Get().AddSystem(&ui);
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too; without a context the renderer was never
        // initialised and there is nothing to undo.
        if (!gl) return;
        ui.Shutdown();
        engine::World::Reset();
        engine::Input::Get().SetScreenSize({1280, 720});
    }
    void DrawFrame() {
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Drawing happens inside Step, because the renderer is a World system, so the clear has to
        // come before it and the read after it.
        engine::World::Get().Step();
        pixels = gl->Read();
    }
    // Four bytes per pixel in rows of W: (5, 5) starts at byte (5 * 640 + 5) * 4 = 12820. The
    // pointer is into pixels, so call DrawFrame first and don't keep it across another one.
    const unsigned char* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
    }
    // Compares red, green and blue but not alpha. The tolerance absorbs rounding: a clear value of
    // 0.5 is 127.5 in bytes and may be read as 127 or 128.
    static bool Near(const unsigned char* p, int r, int g, int b, int tol = 3) {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }

    // Declared before ui so that it is destroyed after it: members go in reverse order, and the
    // renderer's GL objects need a living context.
    std::unique_ptr<GlContext> gl;
    engine::EventSystem events;
    engine::UiRenderer ui;
    std::vector<unsigned char> pixels;
};

TEST_F(UiGlTest, DrawsAPanelWithItsLabelInOneCall) {
    if (!engine::UiAtlas::Shared().font(false).loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    engine::GameObject* canvas = engine::World::Get().activeScene().CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    auto* cv = canvas->AddComponent<engine::Canvas>();
    cv->referenceResolution = {W, H};
    engine::GameObject* panel = sample::Node(canvas, "Panel");
    sample::Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0});
    sample::Img(panel, "", {0.1f, 0.1f, 0.2f, 1.0f});
    engine::GameObject* label = sample::Node(panel, "Label");
    // Anchors at opposite corners with no extra size make the label fill the panel, so its centred
    // text lands on the middle of the screen.
    sample::Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    sample::Label(label, "HELLO", 64, engine::TextAnchor::MiddleCenter)->color = {1, 1, 1, 1};
    DrawFrame();

    EXPECT_EQ(ui.stats().drawCalls, 1);
    EXPECT_TRUE(Near(At(5, 5), 128, 179, 230)) << "outside the panel the clear colour stays";
    // A 400 x 200 panel centred in 640 x 360 spans x 120 to 520 and y 80 to 280, so this point
    // lies 10 pixels inside both edges.
    EXPECT_TRUE(Near(At(130, 90), 26, 26, 51)) << "the panel's corner";
    // Inside the label's line: white letters, the panel between them, and soft edges in between.
    int white = 0, panelColour = 0, edge = 0;
    // The window of 240 x 60 pixels lies wholly within the panel, so a pixel that is neither white
    // nor panel colour has to be a blend of the two.
    for (int y = 150; y < 210; ++y)
        for (int x = 200; x < 440; ++x) {
            const unsigned char* p = At(x, y);
            if (Near(p, 255, 255, 255, 8))
                ++white;
            else if (Near(p, 26, 26, 51, 8))
                ++panelColour;
            else
                ++edge;
        }
    EXPECT_GT(white, 1500);
    EXPECT_GT(panelColour, 3000);
    EXPECT_GT(edge, 200) << "glyph edges are anti-aliased";
    EXPECT_LT(edge, white);
}

TEST_F(UiGlTest, TheSamplePanelTakesOneDrawCall) {
    BuildSamplePanel();
    DrawFrame();
    EXPECT_EQ(ui.stats().drawCalls, 1);
    EXPECT_GT(ui.stats().quads, 100);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The buffers keep the last lists drawn: a frame like the one before sends nothing and still draws
// the panel; a changed colour, or buffers made anew, are sent and drawn.
TEST_F(UiGlTest, AnUnchangedFrameUploadsNothingAndStillDraws) {
    engine::GameObject* canvas = engine::World::Get().activeScene().CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->referenceResolution = {W, H};
    engine::GameObject* panel = sample::Node(canvas, "Panel");
    sample::Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    engine::Image* image = sample::Img(panel, "", {1.0f, 0.0f, 0.0f, 1.0f});

    DrawFrame();
    EXPECT_GT(ui.stats().uploadedBytes, 0u);
    EXPECT_TRUE(Near(At(W / 2, H / 2), 255, 0, 0));

    DrawFrame();
    EXPECT_EQ(ui.stats().uploadedBytes, 0u);
    EXPECT_EQ(ui.stats().drawCalls, 1);
    EXPECT_TRUE(Near(At(W / 2, H / 2), 255, 0, 0)) << "the kept buffers are drawn";

    image->color = {0.0f, 0.0f, 1.0f, 1.0f};
    DrawFrame();
    EXPECT_GT(ui.stats().uploadedBytes, 0u);
    EXPECT_TRUE(Near(At(W / 2, H / 2), 0, 0, 255)) << "a change of colour alone is sent";

    std::string error;
    // The widgets stay as they were, so the draw lists equal those of the last frame. Init must
    // therefore forget what was sent before, or the new buffers would stay empty.
    ui.Shutdown();
    ASSERT_TRUE(ui.Init(error)) << error;
    DrawFrame();
    EXPECT_GT(ui.stats().uploadedBytes, 0u);
    EXPECT_TRUE(Near(At(W / 2, H / 2), 0, 0, 255)) << "new buffers are filled";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace uitest
