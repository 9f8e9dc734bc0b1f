// Rect layout: anchors, pivot, size and position against a parent rect, stretching, nesting, the
// transform's scale and offset, and the canvas scale across screen shapes.

#include <gtest/gtest.h>

#include <cstdint>
#include <glm/vec2.hpp>

#include "tests/engine/ui/UiTestSupport.hpp"

namespace uitest {
namespace {

using engine::RectTransform;
using engine::UiRect;
using glm::vec2;

// Takes two corners, not a corner and a size. Each side is checked on its own, so a failure tells
// which edge is off.
void ExpectRect(const UiRect& r, vec2 min, vec2 max, float tol = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.max.x, max.x, tol);
    EXPECT_NEAR(r.max.y, max.y, tol);
}

struct RectCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    vec2 min, max;  // expected, canvas units in a 1280x720 canvas
};

class RectLayout : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// The rect is checked twice, in canvas units with y up and in window pixels with y down. At
// 1280x720 the scale is 1, so the flip is all that differs: the top edge c.max.y becomes the
// smaller window y.
TEST_P(RectLayout, PlacesTheRectInTheCanvas) {
    const RectCase& c = GetParam();
    GameObject* canvas = MakeCanvas();
    // Anchor and size here are placeholders; all five layout fields are overwritten below from the
    // case.
    GameObject* go = Widget(canvas, "W", vec2(0.5f), vec2(0.0f));
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchoredPosition;
    Frame();
    ExpectRect(rt->rect(), c.min, c.max);
    // Window pixels count rows from the top.
    ExpectRect(rt->screenRect(), {c.min.x, 720.0f - c.max.y}, {c.max.x, 720.0f - c.min.y});
}

// Size is the span between the anchors plus sizeDelta, and the pivot goes to its anchor point plus
// anchoredPosition. TopBar: the width is 1280 - 100 = 1180 and the height 0 + 80; the pivot, top
// centre, lands at (640, 720 - 10), which gives x 50 to 1230 and y 630 to 710.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        RectCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335}, {690, 385}},
        RectCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {10, 20}, {210, 120}},
        RectCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-20, -10}, {1160, 610}, {1260, 710}},
        RectCase{"StretchedWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10}, {1260, 710}},
        RectCase{"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {-100, 80}, {0, -10}, {50, 630}, {1230, 710}},
        RectCase{
            "PivotTopLeftAtCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 100}, {0, 0}, {640, 260}, {740, 360}},
        RectCase{"HalfWidthColumn", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {640, 720}}),
    [](const ::testing::TestParamInfo<RectCase>& i) { return std::string(i.param.name); });

class LayoutTest : public UiTest {};

// Three levels deep: the panel is centred at 440 to 840 by 210 to 510, Left takes its left half,
// and Corner hangs 5 units in from Left's top right at (640, 510), so its far corner is (635,
// 505).
TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentsRect) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Widget(canvas, "Panel", vec2(0.5f), {400, 300});
    GameObject* left = Stretched(panel, "Left");
    auto* lrt = left->GetComponent<RectTransform>();
    // Pulling the right anchor to the middle halves the stretched rect, as its size comes from the
    // anchors.
    lrt->anchorMax = {0.5f, 1.0f};
    GameObject* corner = Widget(left, "Corner", {1, 1}, {20, 10}, {-5, -5});
    Frame();
    ExpectRect(panel->GetComponent<RectTransform>()->rect(), {440, 210}, {840, 510});
    ExpectRect(lrt->rect(), {440, 210}, {640, 510});
    ExpectRect(corner->GetComponent<RectTransform>()->rect(), {615, 495}, {635, 505});
}

TEST_F(LayoutTest, AnObjectWithoutRectTransformFillsItsParent) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Widget(canvas, "Panel", {0, 0}, {300, 200}, {100, 50});
    // A plain object with no RectTransform. Inner's inset of 10 is then measured from the panel's
    // rect, 100 to 400 by 50 to 250.
    GameObject* group = scene().CreateObject("Group");
    group->SetParent(panel, false);
    GameObject* inner = Stretched(group, "Inner", 10.0f);
    Frame();
    ExpectRect(inner->GetComponent<RectTransform>()->rect(), {110, 60}, {390, 240});
}

// Box grows from its bottom left pivot, so that corner stays at (100, 100). Dot's centre is 50
// units into the box and is drawn 100 units in, at (200, 200). Centred shrinks around its middle,
// so (640, 360) stays put.
TEST_F(LayoutTest, LocalScaleScalesTheRectAndItsChildrenAroundThePivot) {
    GameObject* canvas = MakeCanvas();
    GameObject* box = Widget(canvas, "Box", {0, 0}, {100, 100}, {100, 100});  // pivot bottom left
    box->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    GameObject* dot = Widget(box, "Dot", vec2(0.5f), {10, 10});
    GameObject* centred = Widget(canvas, "Centred", vec2(0.5f), {100, 50});
    centred->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    Frame();
    ExpectRect(box->GetComponent<RectTransform>()->rect(), {100, 100}, {300, 300});
    // The child keeps its layout size in the parent's space and is drawn twice as large.
    ExpectRect(dot->GetComponent<RectTransform>()->rect(), {190, 190}, {210, 210});
    // The same child before scaling: 10 units wide around (150, 150), the middle of the unscaled
    // box.
    ExpectRect(dot->GetComponent<RectTransform>()->localRect(), {145, 145}, {155, 155});
    ExpectRect(centred->GetComponent<RectTransform>()->rect(), {615, 347.5f}, {665, 372.5f});
}

// The two offsets add up: 10 - 30 moves the centre 20 to the left of 640, and 40 lifts it from 360
// to 400.
TEST_F(LayoutTest, TransformPositionMovesTheRectLikeAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = Widget(canvas, "W", vec2(0.5f), {100, 100}, {10, 0});
    go->transform().SetLocalPosition({-30.0f, 40.0f, 0.0f});
    Frame();
    ExpectRect(go->GetComponent<RectTransform>()->rect(), {570, 350}, {670, 450});
}

TEST_F(LayoutTest, InactiveObjectsAreLeftOutOfTheCanvasNodes) {
    GameObject* canvas = MakeCanvas();
    GameObject* shown = Widget(canvas, "Shown", vec2(0.5f), {10, 10});
    GameObject* hidden = Widget(canvas, "Hidden", vec2(0.5f), {10, 10});
    // Active itself, but under a hidden parent, so it has to be left out as well.
    Widget(hidden, "Child", vec2(0.5f), {10, 10});
    hidden->SetActive(false);
    Frame();
    const auto* c = canvas->GetComponent<engine::Canvas>();
    EXPECT_NE(c->NodeOf(shown), nullptr);
    EXPECT_EQ(c->NodeOf(hidden), nullptr);
    // The canvas has a node of its own, so the two are the canvas and Shown.
    EXPECT_EQ(c->nodes().size(), 2u);
}

// The pass keeps its results while nothing it reads has changed, and places again what did: a change
// shows in the layout's own count and in the rects, parents' moves reaching their children.
struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they get the objects
    // as arguments instead.
    void (*change)(GameObject* panel, GameObject* label, GameObject* badge);
    int passes;               // layout passes the change takes
    vec2 labelMin, labelMax;  // the label's rect after it
};

class LayoutChanges : public UiTest, public ::testing::WithParamInterface<ChangeCase> {};

// The label starts 10 units in from the panel's top left at (440, 510), which puts it at x 450 to
// 550 and y 480 to 500. Cases that should not move it expect these same numbers.
TEST_P(LayoutChanges, LayOutAgainOnlyWhenSomethingChanged) {
    const ChangeCase& k = GetParam();
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Widget(canvas, "Panel", vec2(0.5f), {400, 300});
    GameObject* label = Widget(panel, "Label", {0, 1}, {100, 20}, {10, -10});
    label->AddComponent<engine::Text>()->text = "SCORE 0";
    GameObject* badge = Widget(panel, "Badge", {1, 1}, {20, 20});
    AddImage(badge);
    const auto* c = canvas->GetComponent<engine::Canvas>();
    Frame();
    // Counts are compared with this value, so the passes needed to set the scene up don't matter.
    const uint64_t before = c->layoutPasses();
    Frame();
    // Fatal on failure: if an idle frame already lays out, the differences below say nothing about
    // the change.
    ASSERT_EQ(c->layoutPasses(), before) << "a frame that changes nothing lays out again";
    k.change(panel, label, badge);
    Frame();
    EXPECT_EQ(c->layoutPasses() - before, static_cast<uint64_t>(k.passes));
    ExpectRect(label->GetComponent<RectTransform>()->rect(), k.labelMin, k.labelMax);
    Frame();
    EXPECT_EQ(c->layoutPasses() - before, static_cast<uint64_t>(k.passes)) << "the change is laid out once";
    // In the case that hides the badge the label's rect is the same as before, so the missing node
    // is what shows that the pass took the change in.
    EXPECT_EQ(c->NodeOf(badge) != nullptr, badge->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutChanges,
    ::testing::Values(ChangeCase{"Nothing", [](GameObject*, GameObject*, GameObject*) {}, 0, {450, 480}, {550, 500}},
                      ChangeCase{"NewLabel",
                                 [](GameObject*, GameObject* l, GameObject*) {
                                     // The rect keeps its size because that comes from sizeDelta,
                                     // not from the text, yet the new string still costs a pass.
                                     l->GetComponent<engine::Text>()->text = "SCORE 10";
                                 },
                                 1,
                                 {450, 480},
                                 {550, 500}},
                      ChangeCase{"LabelMoved",
                                 [](GameObject*, GameObject* l, GameObject*) {
                                     // The top left goes to (440 + 20, 510 - 30), so the label
                                     // spans x 460 to 560 and y 460 to 480.
                                     l->GetComponent<RectTransform>()->anchoredPosition = {20, -30};
                                 },
                                 1,
                                 {460, 460},
                                 {560, 480}},
                      ChangeCase{"ParentResized",
                                 [](GameObject* p, GameObject*, GameObject*) {
                                     // The panel is centred, so 200 more units of width move its
                                     // left edge from 440 to 340, and the label goes along by 100
                                     // without being touched itself.
                                     p->GetComponent<RectTransform>()->sizeDelta = {600, 300};
                                 },
                                 1,
                                 {350, 480},
                                 {450, 500}},
                      ChangeCase{"ParentMovedByItsTransform",
                                 [](GameObject* p, GameObject*, GameObject*) {
                                     // Only the parent's transform changes; the label has to
                                     // follow by the same (-100, 50).
                                     p->transform().SetLocalPosition({-100, 50, 0});
                                 },
                                 1,
                                 {350, 530},
                                 {450, 550}},
                      ChangeCase{"SiblingHidden",
                                 [](GameObject*, GameObject*, GameObject* b) { b->SetActive(false); },
                                 1,
                                 {450, 480},
                                 {550, 500}},
                      ChangeCase{"ScreenResized",
                                 [](GameObject*, GameObject*, GameObject*) {
                                     // No object of the canvas is touched here, so the canvas has
                                     // to notice the new screen size by itself. The panel's left
                                     // edge is then 905.1 - 200 and the label starts 10 further
                                     // in, at 715.1.
                                     engine::Input::Get().SetScreenSize({2560, 720});
                                 },
                                 1,
                                 // 2560x720 at match 0.5: scale sqrt(2), the canvas 1810.2 x 509.1 units.
                                 {715.097f, 374.558f},
                                 {815.097f, 394.558f}}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// Checked through the node count, since the destroyed object can no longer be asked for: only the
// canvas and the panel may be left.
TEST_F(LayoutTest, ADestroyedObjectIsLeftOutAtTheNextPass) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Widget(canvas, "Panel", vec2(0.5f), {400, 300});
    GameObject* gone = Widget(panel, "Gone", vec2(0.5f), {10, 10});
    Frame();
    engine::Destroy(gone);
    Steps(2);  // destroyed at the end of the first
    const auto* c = canvas->GetComponent<engine::Canvas>();
    EXPECT_EQ(c->nodes().size(), 2u);
    EXPECT_NE(c->NodeOf(panel), nullptr);
}

struct ScaleCase {
    glm::ivec2 screen;
    // 0 scales by the width alone, 1 by the height alone, and values between blend the two ratios.
    float match;
    float scale;
    vec2 canvasSize;
};

class CanvasScale : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

// At 2400x1080 the ratios to 1280x720 are 1.875 and 1.5. A match of 0.5 takes their geometric
// mean, sqrt(1.875 * 1.5) = 1.677, and the canvas is the screen divided by that. In portrait
// 0.5625 and 1.778 cancel out to exactly 1.
TEST_P(CanvasScale, KeepsTheReferenceLayoutAcrossScreens) {
    const ScaleCase& c = GetParam();
    // Set before the canvas is made, so the first layout already uses this screen.
    engine::Input::Get().SetScreenSize(c.screen);
    GameObject* canvas = MakeCanvas();
    canvas->GetComponent<engine::Canvas>()->matchWidthOrHeight = c.match;
    GameObject* corner = Widget(canvas, "Corner", {1, 1}, {100, 60}, {-20, -20});
    Frame();
    const auto* cv = canvas->GetComponent<engine::Canvas>();
    EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-3f);
    // Half a unit of slack because the expected sizes in the table are rounded; the margins below
    // are checked more tightly.
    EXPECT_NEAR(cv->size().x, c.canvasSize.x, 0.5f);
    EXPECT_NEAR(cv->size().y, c.canvasSize.y, 0.5f);
    // Anchored to the top right, it stays 20 units from the corner and 100x60 units big.
    const auto* rt = corner->GetComponent<RectTransform>();
    EXPECT_NEAR(cv->size().x - rt->rect().max.x, 20.0f, 1e-2f);
    EXPECT_NEAR(cv->size().y - rt->rect().max.y, 20.0f, 1e-2f);
    EXPECT_NEAR(rt->screenRect().width(), 100.0f * c.scale, 1e-2f);
    EXPECT_NEAR(static_cast<float>(c.screen.x) - rt->screenRect().max.x, 20.0f * c.scale, 1e-2f);
    // Window y starts at the top, so the gap above the widget is simply its min.y, while in canvas
    // units it has to be taken from the height.
    EXPECT_NEAR(rt->screenRect().min.y, 20.0f * c.scale, 1e-2f);
}

// The three 2400x1080 rows differ only in match, and in the rows for 0 and 1 the matched side
// keeps its reference length: 1280 wide or 720 high.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1.0f, {1280, 720}},
                                           ScaleCase{{2400, 1080}, 0.5f, 1.67705f, {1431.1f, 644.0f}},
                                           ScaleCase{{720, 1280}, 0.5f, 1.0f, {720, 1280}},
                                           ScaleCase{{2400, 1080}, 0.0f, 1.875f, {1280, 576}},
                                           ScaleCase{{2400, 1080}, 1.0f, 1.5f, {1600, 720}}));

}  // namespace
}  // namespace uitest
