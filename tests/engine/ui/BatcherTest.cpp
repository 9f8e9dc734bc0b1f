// The batcher's output: merged batches, scissored viewports, quad placement in window pixels, sliced
// and filled images, text passes, and what fades and tints do to the colours.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Font.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "engine/ui/UiBatcher.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"

namespace uitest {
namespace {

using engine::UiBatcher;
using engine::UiVertex;
using glm::vec2;

class BatcherTest : public UiTest {
protected:
    void Build(vec2 screen = {1280, 720}) { batcher.Build(screen); }
    // Area covered by the triangles from vertex `first` on, in pixels.
    float Area(size_t firstIndex = 0) const {
        float a = 0.0f;
        const auto& v = batcher.vertices();
        const auto& idx = batcher.indices();
        for (size_t i = firstIndex; i + 2 < idx.size(); i += 3) {
            const vec2 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    static bool SameColour(const UiVertex& v, const engine::Color& c) {
        auto b = [](float f) { return static_cast<int>(std::lround(f * 255.0f)); };
        return v.color[0] == b(c.r) && v.color[1] == b(c.g) && v.color[2] == b(c.b) && v.color[3] == b(c.a);
    }
    UiBatcher batcher;
};

TEST_F(BatcherTest, APanelOfFiftyWidgetsGoesOutAsOneBatch) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Widget(canvas, "Panel", vec2(0.5f), {1000, 600});
    AddImage(panel)->sprite = "rounded";
    panel->GetComponent<engine::Image>()->type = engine::ImageType::Sliced;
    const char* sprites[] = {"", "circle", "icon_star", "pill", "icon_heart"};
    for (int i = 0; i < 25; ++i) {
        GameObject* icon =
            Widget(panel, "Icon" + std::to_string(i), {0, 0}, {40, 40}, {20.0f + 38.0f * static_cast<float>(i), 40});
        AddImage(icon)->sprite = sprites[i % 5];
        GameObject* label =
            Widget(panel, "Label" + std::to_string(i), {0, 0}, {120, 30}, {20.0f + 38.0f * static_cast<float>(i), 120});
        auto* t = label->AddComponent<engine::Text>();
        t->text = "Item " + std::to_string(i);
        t->outline = {0, 0, 0, 1};
    }
    Frame();
    Build();
    EXPECT_EQ(batcher.stats().batches, 1);
    EXPECT_EQ(batcher.stats().canvases, 1);
    EXPECT_GT(batcher.stats().quads, 50);
    EXPECT_EQ(batcher.indices().size(), static_cast<size_t>(batcher.batches()[0].indexCount));
}

TEST_F(BatcherTest, AScrollViewportIsDrawnWithItsOwnScissor) {
    GameObject* canvas = MakeCanvas();
    AddImage(Widget(canvas, "Before", vec2(0.5f), {50, 50}));
    GameObject* view = Widget(canvas, "View", {0, 0}, {300, 100}, {100, 200});
    AddImage(view);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* content = Widget(view, "Content", {0, 0}, {3000, 100});
    scroll->content = content;
    for (int i = 0; i < 30; ++i)
        AddImage(Widget(content, "Item", {0, 0}, {80, 80}, {100.0f * static_cast<float>(i), 10}));
    AddImage(Widget(canvas, "After", vec2(0.5f), {50, 50}));
    Frame();
    Build();
    ASSERT_EQ(batcher.batches().size(), 3u);
    const auto& clipped = batcher.batches()[1];
    EXPECT_FALSE(batcher.batches()[0].scissor);
    EXPECT_TRUE(clipped.scissor);
    EXPECT_FALSE(batcher.batches()[2].scissor);
    EXPECT_EQ(clipped.clip, (engine::UiRect{{100, 720 - 300}, {400, 720 - 200}}));
    // Items wholly outside the viewport are not drawn: 3 of them show (x 0..300).
    EXPECT_EQ(clipped.indexCount, 6u * 3u);
}

TEST_F(BatcherTest, QuadsLandOnTheirRectInWindowPixels) {
    engine::Input::Get().SetScreenSize({2400, 1080});
    GameObject* canvas = MakeCanvas();
    GameObject* go = Widget(canvas, "W", {0, 0}, {200, 50}, {100, 100});
    AddImage(go, {1.0f, 0.5f, 0.0f, 1.0f});
    Frame();
    Build({2400, 1080});
    ASSERT_EQ(batcher.vertices().size(), 4u);
    const float s = canvas->GetComponent<engine::Canvas>()->scaleFactor();
    const auto& v = batcher.vertices();
    EXPECT_NEAR(v[0].position.x, 100.0f * s, 1e-2f);  // bottom left
    EXPECT_NEAR(v[0].position.y, 1080.0f - 100.0f * s, 1e-2f);
    EXPECT_NEAR(v[2].position.x, 300.0f * s, 1e-2f);  // top right
    EXPECT_NEAR(v[2].position.y, 1080.0f - 150.0f * s, 1e-2f);
    for (const auto& vx : v) {
        EXPECT_TRUE(SameColour(vx, {1.0f, 0.5f, 0.0f, 1.0f}));
        EXPECT_EQ(vx.uv, engine::UiAtlas::Shared().whitePixel());  // a plain rect samples the white texel
        EXPECT_EQ(vx.params[0], 0);
    }
}

TEST_F(BatcherTest, SlicedImagesKeepTheirCornersAtSize) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = Widget(canvas, "Panel", {0, 0}, {400, 200}, {0, 0});
    engine::Image* img = AddImage(go);
    img->sprite = "rounded";
    img->type = engine::ImageType::Sliced;
    const engine::Sprite* sp = img->ResolveSprite();
    ASSERT_NE(sp, nullptr);
    Frame();
    Build();
    ASSERT_EQ(batcher.stats().quads, 9);
    const float corner = sp->border.x / sp->pixelsPerUnit;
    const auto& v = batcher.vertices();
    EXPECT_NEAR(v[1].position.x - v[0].position.x, corner, 1e-3f);  // the first (bottom-left) piece
    EXPECT_NEAR(Area(), 400.0f * 200.0f, 1e-1f);
    // Too small for its corners: they shrink together and still tile the rect.
    go->GetComponent<engine::RectTransform>()->sizeDelta = {20, 20};
    Frame();
    Build();
    EXPECT_NEAR(Area(), 400.0f, 1e-2f);
}

struct FillCase {
    engine::FillMethod method;
    int origin;
    float amount;
    float share;  // of the rect's area; radial fills sweep an angle, which covers corners faster
};

class FilledImage : public BatcherTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, CoversItsShareOfTheRectFromItsOrigin) {
    const FillCase& c = GetParam();
    GameObject* canvas = MakeCanvas();
    GameObject* go = Widget(canvas, "Bar", {0, 0}, {200, 100}, {100, 100});  // pixels x 100..300, y 520..620
    engine::Image* img = AddImage(go);
    img->type = engine::ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    Frame();
    Build();
    EXPECT_NEAR(Area(), 200.0f * 100.0f * c.share, 0.5f);
    // Everything stays inside the rect, and touches the origin side.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : batcher.vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_GE(minX, 100.0f - 1e-3f);
    EXPECT_LE(maxX, 300.0f + 1e-3f);
    EXPECT_GE(minY, 520.0f - 1e-3f);
    EXPECT_LE(maxY, 620.0f + 1e-3f);
    if (c.method == engine::FillMethod::Horizontal) {
        EXPECT_NEAR(c.origin == 0 ? minX : maxX, c.origin == 0 ? 100.0f : 300.0f, 1e-3f);
    }
    if (c.method == engine::FillMethod::Vertical) {
        EXPECT_NEAR(c.origin == 0 ? maxY : minY, c.origin == 0 ? 620.0f : 520.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, FilledImage,
    ::testing::Values(FillCase{engine::FillMethod::Horizontal, 0, 0.25f, 0.25f},
                      FillCase{engine::FillMethod::Horizontal, 1, 0.7f, 0.7f},
                      FillCase{engine::FillMethod::Vertical, 0, 0.4f, 0.4f},
                      FillCase{engine::FillMethod::Vertical, 1, 0.9f, 0.9f},
                      // 36 degrees from the bottom centre reach tan(36)/2 of the way to the corner.
                      FillCase{engine::FillMethod::Radial360, 0, 0.1f, 0.0908178f},
                      FillCase{engine::FillMethod::Radial360, 1, 0.25f, 0.25f},
                      FillCase{engine::FillMethod::Radial360, 2, 0.5f, 0.5f},
                      // 288 degrees leave an eighth (up to the corner) and (1 - tan 18)/8 beyond it empty.
                      FillCase{engine::FillMethod::Radial360, 3, 0.8f, 1.0f - 0.125f - 0.0843849f},
                      FillCase{engine::FillMethod::Radial360, 2, 1.0f, 1.0f}));

TEST_F(BatcherTest, OutlineAndShadowDrawUnderTheLetters) {
    if (!engine::UiAtlas::Shared().font(false).loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject* canvas = MakeCanvas();
    GameObject* go = Widget(canvas, "Title", vec2(0.5f), {300, 80});
    auto* t = go->AddComponent<engine::Text>();
    t->text = "A B";
    t->color = {1, 1, 0, 1};
    t->outline = {0, 0, 0, 1};
    t->shadow = {0, 0, 0, 0.5f};
    Frame();
    Build();
    ASSERT_EQ(batcher.stats().quads, 6);  // two letters, three passes; the space draws nothing
    const auto& v = batcher.vertices();
    EXPECT_TRUE(SameColour(v[0], {0, 0, 0, 0.5f}));  // shadow first...
    EXPECT_TRUE(SameColour(v[8], {0, 0, 0, 1}));     // ...then the outline...
    EXPECT_TRUE(SameColour(v[16], {1, 1, 0, 1}));    // ...then the letters
    EXPECT_EQ(v[16].params[0], 255);
    EXPECT_EQ(v[16].params[1], 128);
    EXPECT_LT(v[8].params[1], 128);  // the outline pass grows the glyph
    EXPECT_GT(v[0].params[2], 0);    // the shadow is soft
}

TEST_F(BatcherTest, FadesAndDisabledButtonsChangeTheColours) {
    GameObject* canvas = MakeCanvas();
    GameObject* faded = Widget(canvas, "Faded", {0, 0}, {50, 50});
    faded->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    AddImage(faded, {1, 1, 1, 0.8f});
    GameObject* gone = Widget(canvas, "Gone", {0, 0}, {50, 50});
    gone->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    AddImage(Widget(gone, "Child", vec2(0.5f), {10, 10}));
    engine::Button* b = MakeButton(canvas, "B", vec2(0.5f), {100, 40}, nullptr);
    b->gameObject()->GetComponent<engine::Image>()->color = {0.2f, 0.4f, 1.0f, 1.0f};
    b->interactable = false;
    Steps(12);
    Build();
    ASSERT_EQ(batcher.stats().quads, 2);  // the fully faded subtree is left out
    EXPECT_TRUE(SameColour(batcher.vertices()[0], {1, 1, 1, 0.4f}));
    const engine::Color d = b->disabledColor;
    EXPECT_TRUE(SameColour(batcher.vertices()[4], {0.2f * d.r, 0.4f * d.g, 1.0f * d.b, d.a}));
}

// A quad whose colour rounds to zero alpha would only cost pixels: it is not sent. One that rounds
// to the smallest visible alpha still is.
struct FaintCase {
    float groupAlpha, imageAlpha;
    bool shown;
};
class FaintImage : public BatcherTest, public ::testing::WithParamInterface<FaintCase> {};

TEST_P(FaintImage, IsSentOnlyWhenItShows) {
    const FaintCase c = GetParam();
    GameObject* canvas = MakeCanvas();
    GameObject* group = Widget(canvas, "Group", vec2(0.5f), {200, 200});
    group->AddComponent<engine::CanvasGroup>()->alpha = c.groupAlpha;
    AddImage(Widget(group, "Square", vec2(0.5f), {100, 100}), {1, 1, 1, c.imageAlpha});
    auto* ring = AddImage(Widget(group, "Ring", vec2(0.5f), {100, 100}), {1, 1, 1, c.imageAlpha});
    ring->sprite = "ring";
    ring->type = engine::ImageType::Filled;
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->fillAmount = 0.6f;
    Frame();
    Build();
    if (c.shown)
        EXPECT_GE(batcher.stats().quads, 3);  // the square and the ring's slices
    else
        EXPECT_TRUE(batcher.indices().empty());
    for (const UiVertex& v : batcher.vertices()) EXPECT_GT(v.color[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Alphas, FaintImage,
                         ::testing::Values(FaintCase{1.0f, 0.001f, false},  // rounds to nothing
                                           FaintCase{0.004f, 0.3f, false},  // a group fading out
                                           FaintCase{1.0f, 0.003f, true},   // one step of 255: seen
                                           FaintCase{1.0f, 1.0f, true}));

TEST_F(BatcherTest, TextPassesThatRoundToNothingAreLeftOut) {
    if (!engine::UiAtlas::Shared().font(false).loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject* canvas = MakeCanvas();
    auto* t = Widget(canvas, "Title", vec2(0.5f), {300, 80})->AddComponent<engine::Text>();
    t->text = "A B";
    t->color = {1, 1, 0, 0.001f};
    t->outline = {0, 0, 0, 1};
    t->shadow = {0, 0, 0, 0.5f};
    Frame();
    Build();
    // Shadow and outline take the letters' alpha: with the letters gone, all three passes are.
    EXPECT_EQ(batcher.stats().quads, 0);
    t->color = {1, 1, 0, 1};
    t->shadow = {0, 0, 0, 0.001f};
    Frame();
    Build();
    ASSERT_EQ(batcher.stats().quads, 4);  // outline and letters, no shadow
    EXPECT_TRUE(SameColour(batcher.vertices()[0], {0, 0, 0, 1}));
}

TEST_F(BatcherTest, HigherCanvasesComeLaterAndTheFocusRingFollowsItsButton) {
    GameObject* top = MakeCanvas(2, "Top");
    GameObject* bottom = MakeCanvas(1, "Bottom");
    AddImage(Widget(top, "T", {0, 0}, {10, 10}), {1, 0, 0, 1});
    engine::Button* b = MakeButton(bottom, "B", vec2(0.5f), {100, 40}, nullptr);
    Frame();
    Build();
    ASSERT_EQ(batcher.stats().quads, 2);
    EXPECT_TRUE(SameColour(batcher.vertices()[4], {1, 0, 0, 1}));
    events.SetFocused(b);
    Build();
    EXPECT_EQ(batcher.stats().quads, 2 + 9);  // the sliced ring, drawn right after the button
    EXPECT_TRUE(SameColour(batcher.vertices().back(), {1, 0, 0, 1}));
}

}  // namespace
}  // namespace uitest
