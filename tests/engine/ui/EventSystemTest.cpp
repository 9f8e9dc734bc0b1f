// Pointer routing: hit testing (topmost wins, what lets pointers through), handlers found up the
// parents, clicks only where the press began, several pointers at once, drags that a parent takes
// over; and keyboard / gamepad focus among the buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiTestSupport.hpp"

namespace uitest {
namespace {

using engine::Key;
using engine::PadButton;
using engine::PointerEvent;
using engine::PointerEventData;
using glm::vec2;

// Records what reaches it, the way the game's on-screen stick would receive it.
class Stick : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IDragHandler,
              public engine::IPointerUpHandler {
public:
    // Each entry joins the kind of event and the pointer id, as in "down1", so one comparison
    // checks the order of calls and which pointer caused them.
    std::vector<std::string> seen;
    // Sum of the canvas deltas, so it holds the whole drag however many moves it was split into.
    vec2 dragged{0.0f};
    void OnPointerDown(const PointerEventData& e) override { seen.push_back("down" + std::to_string(e.pointerId)); }
    void OnDrag(const PointerEventData& e) override {
        seen.push_back("drag" + std::to_string(e.pointerId));
        dragged += e.canvasDelta;
    }
    void OnPointerUp(const PointerEventData& e) override { seen.push_back("up" + std::to_string(e.pointerId)); }
};

class EventTest : public UiTest {};

// Under covers x 540 to 740 and Over x 590 to 690, so the tap at x 720 misses Over and lands on
// Under. LowOnly and HighOnly share the same rect, which leaves the canvas sort order as the one
// thing that can decide between them.
TEST_F(EventTest, TheTopmostTargetTakesTheTap) {
    GameObject* lowCanvas = MakeCanvas(0, "Low");
    GameObject* highCanvas = MakeCanvas(5, "High");
    int under = 0, over = 0, high = 0, low = 0;
    MakeButton(lowCanvas, "Under", vec2(0.5f), {200, 200}, &under);
    MakeButton(lowCanvas, "Over", vec2(0.5f), {100, 100}, &over);  // later sibling: drawn on top
    MakeButton(lowCanvas, "LowOnly", {0, 0}, {100, 100}, &low, {500, 100});
    // A canvas with a higher sort order is above, whatever the order canvases were made in.
    MakeButton(highCanvas, "HighOnly", {0, 0}, {100, 100}, &high, {500, 100});
    Frame();
    Tap({640, 360});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({640 + 80, 360});  // only under the big one
    EXPECT_EQ(under, 1);
    // Taps are in window pixels with y down: 720 - 150 is canvas y 150, the middle of the pair
    // that spans y 100 to 200.
    Tap({550, 720 - 150});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    Tap({20, 20});  // nothing there
    // The sum covers all four counters, so a stray click on any of the buttons by the last tap
    // would show here.
    EXPECT_EQ(under + over + high + low, 3);
}

// Neither the label nor the icon handles clicks itself. The hit test returns the child, and the
// click then has to be found by walking up to the button.
TEST_F(EventTest, ATapOnALabelReachesTheButtonAbove) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    engine::Button* b = MakeButton(canvas, "Button", vec2(0.5f), {200, 80}, &clicks);
    GameObject* label = Stretched(b->gameObject(), "Label");
    label->AddComponent<engine::Text>()->raycastTarget = true;
    GameObject* icon = Widget(b->gameObject(), "Icon", {0, 0.5f}, {40, 40}, {10, 0});
    AddImage(icon);
    Frame();
    // Makes sure the label really is what gets hit; if the ray went straight to the button, the
    // tap below would prove nothing about parents.
    ASSERT_EQ(events.Raycast({640, 360}), label);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    Tap(CentreOf(icon));
    EXPECT_EQ(clicks, 2);
}

// Each value is one change made to the front button before the tap; the switch in the test applies
// it.
enum class FrontState {
    Inactive,
    NotInteractable,
    GroupPassesThrough,
    GroupNotInteractable,
    NotRaycastTarget,
    Invisible
};
struct PassCase {
    // Clicks expected from a single tap. Zero for both means the front widget swallowed the tap
    // without acting on it.
    FrontState state;
    int frontClicks, backClicks;
};

class FrontWidget : public EventTest, public ::testing::WithParamInterface<PassCase> {};

// Both buttons are centred and the front one is made later, so a tap at the centre meets Front
// first and reaches Back only if Front is out of the hit test.
TEST_P(FrontWidget, DecidesWhetherTheTapReachesWhatLiesBehind) {
    GameObject* canvas = MakeCanvas();
    int back = 0, front = 0;
    MakeButton(canvas, "Back", vec2(0.5f), {300, 300}, &back);
    engine::Button* f = MakeButton(canvas, "Front", vec2(0.5f), {100, 100}, &front);
    switch (GetParam().state) {
        case FrontState::Inactive:
            f->gameObject()->SetActive(false);
            break;
        case FrontState::NotInteractable:
            // The button stops clicking, but its image is still hit, so Back gets nothing either.
            // Compare blocksRaycasts below, which takes the widget out of the hit test.
            f->interactable = false;
            break;
        case FrontState::GroupPassesThrough:
            f->gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
            break;
        case FrontState::GroupNotInteractable:
            f->gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false;
            break;
        case FrontState::NotRaycastTarget:
            // The image is what makes the button hittable: without it as a target the button gets
            // no tap, though it is still active and interactable.
            f->gameObject()->GetComponent<engine::Image>()->raycastTarget = false;
            break;
        case FrontState::Invisible:  // a clear image still catches taps: an invisible hit area
            f->gameObject()->GetComponent<engine::Image>()->color.a = 0.0f;
            break;
    }
    Frame();
    Tap({640, 360});
    EXPECT_EQ(front, GetParam().frontClicks);
    EXPECT_EQ(back, GetParam().backClicks);
}

INSTANTIATE_TEST_SUITE_P(
    States, FrontWidget,
    ::testing::Values(PassCase{FrontState::Inactive, 0, 1}, PassCase{FrontState::NotInteractable, 0, 0},
                      PassCase{FrontState::GroupPassesThrough, 0, 1}, PassCase{FrontState::GroupNotInteractable, 0, 0},
                      PassCase{FrontState::NotRaycastTarget, 0, 1}, PassCase{FrontState::Invisible, 1, 0}));

// A spans x 100 to 200 and B x 300 to 400, so the pointer leaves A completely on its way to B. The
// label covers all of A, so every press on A lands on the child first.
TEST_F(EventTest, AClickNeedsTheUpOverTheButtonThatGotTheDown) {
    GameObject* canvas = MakeCanvas();
    int a = 0, b = 0;
    engine::Button* ba = MakeButton(canvas, "A", {0, 0}, {100, 100}, &a, {100, 100});
    engine::Button* bb = MakeButton(canvas, "B", {0, 0}, {100, 100}, &b, {300, 100});
    GameObject* label = Stretched(ba->gameObject(), "Label");
    AddImage(label);
    Frame();
    const vec2 pa = CentreOf(ba->gameObject()), pb = CentreOf(bb->gameObject());

    // Down on A, up on B: neither clicks.
    Push(PointerEvent::Type::Down, pa);
    // The frame between down and move lets the press be handled on its own, so the release comes
    // in a later frame than the press.
    Frame();
    Push(PointerEvent::Type::Move, pb);
    Push(PointerEvent::Type::Up, pb);
    Frame();
    EXPECT_EQ(a + b, 0);

    // Out and back again, and up over A's own label: A clicks.
    Push(PointerEvent::Type::Down, pa);
    Push(PointerEvent::Type::Move, pb);
    Frame();
    // Ten pixels off the centre is still well inside A, which reaches 50 pixels each way.
    Push(PointerEvent::Type::Move, pa + vec2(10, 10));
    Push(PointerEvent::Type::Up, pa + vec2(10, 10));
    Frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // A frame's events seen again (nobody started a new input frame) do not click twice.
    Push(PointerEvent::Type::Down, pa);
    Push(PointerEvent::Type::Up, pa);
    engine::World::Get().Step();
    // One more click than before, from 1 to 2: a down and an up queued together are a full click.
    EXPECT_EQ(a, 2);
    engine::Input::Get().BeginFrame();
}

// Pointer 1 holds the stick through the whole test while pointer 2 presses and releases the
// button, so any press or drag state shared between pointers would show up as a lost drag or a
// missing click.
TEST_F(EventTest, TwoPointersWorkTwoWidgetsAtOnce) {
    GameObject* canvas = MakeCanvas();
    GameObject* stickGo = Widget(canvas, "Stick", {0, 0}, {300, 300}, {20, 20});
    AddImage(stickGo);
    auto* stick = stickGo->AddComponent<Stick>();
    int attacks = 0;
    engine::Button* attack = MakeButton(canvas, "Attack", {1, 0}, {150, 150}, &attacks, {-40, 40});
    Frame();
    const vec2 ps = CentreOf(stickGo), pa = CentreOf(attack->gameObject());

    Push(PointerEvent::Type::Down, ps, 1);
    Frame();
    Push(PointerEvent::Type::Move, ps + vec2(30, 0), 1);
    Push(PointerEvent::Type::Down, pa, 2);
    Frame();
    EXPECT_TRUE(attack->isPressed());
    // Window y falls by 40, which is 40 up in canvas units; the stick therefore sums to (30, 40).
    Push(PointerEvent::Type::Move, ps + vec2(30, -40), 1);
    Push(PointerEvent::Type::Up, pa, 2);
    Frame();
    // Released where the last move ended, so no third drag is expected in the list.
    Push(PointerEvent::Type::Up, ps + vec2(30, -40), 1);
    Frame();

    EXPECT_EQ(attacks, 1);
    // No entry carries pointer 2, and its release did not end the drag of pointer 1.
    EXPECT_EQ(stick->seen, (std::vector<std::string>{"down1", "drag1", "drag1", "up1"}));
    // Deltas arrive in canvas units, y up.
    EXPECT_NEAR(stick->dragged.x, 30.0f, 1e-4f);
    EXPECT_NEAR(stick->dragged.y, 40.0f, 1e-4f);
}

// The content is 1200 wide in a 300 wide view, which leaves 900 units to scroll; dragging 60 to
// the left gives a normalized position of 60 / 900.
TEST_F(EventTest, DraggingFromAButtonScrollsTheListBehindItInsteadOfClicking) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = Widget(canvas, "View", vec2(0.5f), {300, 100});
    AddImage(view);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    // Without inertia the content stops where the drag left it, so the position can be compared
    // exactly after the release.
    scroll->inertia = false;
    GameObject* content = Widget(view, "Content", {0, 0.5f}, {1200, 100});
    scroll->content = content;
    int clicks = 0;
    engine::Button* item = MakeButton(content, "Item", {0, 0.5f}, {100, 80}, &clicks, {50, 0});
    Frame();
    const vec2 p = CentreOf(item->gameObject());
    Push(PointerEvent::Type::Down, p);
    Frame();
    EXPECT_TRUE(item->isPressed());
    Push(PointerEvent::Type::Move, p - vec2(60, 0));
    Frame();
    EXPECT_FALSE(item->isPressed());  // the list took the drag; the button let go
    Push(PointerEvent::Type::Up, p - vec2(60, 0));
    Frame();
    // The item moved 60 to the left together with the pointer, so the release is over it again.
    // The click is missing because the list took the drag, not because the pointer had left the
    // button.
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition, 60.0f / 900.0f, 1e-4f);

    // A small wobble under the threshold is still a tap.
    Push(PointerEvent::Type::Down, CentreOf(item->gameObject()));
    // The centre is read again because the item has scrolled. These 4 pixels stay under the drag
    // threshold and the 60 above go past it; the test fixes the threshold no closer than that.
    Push(PointerEvent::Type::Move, CentreOf(item->gameObject()) + vec2(4, 0));
    Push(PointerEvent::Type::Up, CentreOf(item->gameObject()) + vec2(4, 0));
    Frame();
    EXPECT_EQ(clicks, 1);
}

// ---- keyboard and gamepad focus ----

class FocusTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // Made before the panel, so it is the earlier sibling and lies below it. The tab order
        // test depends on this.
        hud = MakeButton(canvas, "Hud", {0, 1}, {80, 80}, &hudClicks, {20, -20});
        panel = Widget(canvas, "Panel", vec2(0.5f), {600, 400});
        // The row's centres are at x 440, 640 and 840, all at y 360; the button added after the
        // loop sits at (640, 240), straight below the middle one.
        for (int i = 0; i < 3; ++i)
            row[i] = MakeButton(panel, "Row" + std::to_string(i), vec2(0.5f), {120, 60}, &clicks[i],
                                {-200.0f + 200.0f * static_cast<float>(i), 0});
        below = MakeButton(panel, "Below", vec2(0.5f), {120, 60}, &clicks[3], {0, -120});
        // Lays the buttons out once, so their rects are known before a test sends its first key.
        Frame();
    }
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    engine::Button* hud = nullptr;
    engine::Button* row[3] = {};
    engine::Button* below = nullptr;
    int hudClicks = 0;
    // Slots 0 to 2 count the row's buttons and slot 3 the one below them.
    int clicks[4] = {};
};

TEST_F(FocusTest, TabFocusesThePanelsFirstButtonThenWalksAndEnterPresses) {
    EXPECT_EQ(events.focused(), nullptr);
    // Key( calls the test helper while Key:: names the engine's type: name lookup to the left of
    // :: skips functions.
    Key(Key::Tab);
    EXPECT_EQ(events.focused(), row[0]);  // the panel lies over the HUD: its buttons come first
    Key(Key::Tab);
    EXPECT_EQ(events.focused(), row[1]);
    Key(Key::Tab, true);
    EXPECT_EQ(events.focused(), row[0]);
    Key(Key::Tab, true);
    EXPECT_EQ(events.focused(), hud);  // backwards past the first wraps through the rest
    // From the HUD button, one Tab wraps to the first of the row and the next reaches the second,
    // which is why Enter counts in slot 1.
    Key(Key::Tab);
    Key(Key::Tab);
    Key(Key::Enter);
    EXPECT_EQ(clicks[1], 1);
    engine::Input::Get().SetPadButton(PadButton::A, true);
    Frame();
    // Input is a shared singleton, so the button has to be let go by hand or it would stay down
    // for later frames.
    engine::Input::Get().SetPadButton(PadButton::A, false);
    EXPECT_EQ(clicks[1], 2);
    EXPECT_EQ(hudClicks, 0);
}

TEST_F(FocusTest, DPadMovesToTheNearestButtonThatWayAndArrowsDoNot) {
    // Holds the button for exactly one frame. Releasing it afterwards makes the next call a new
    // press, even of the same button.
    auto pad = [](PadButton b) {
        engine::Input::Get().SetPadButton(b, true);
        Frame();
        engine::Input::Get().SetPadButton(b, false);
    };
    // With nothing focused, the first press only picks the starting button, the same one Tab would
    // pick.
    pad(PadButton::DPadRight);
    ASSERT_EQ(events.focused(), row[0]);
    pad(PadButton::DPadRight);
    EXPECT_EQ(events.focused(), row[1]);
    pad(PadButton::DPadDown);
    EXPECT_EQ(events.focused(), below);
    pad(PadButton::DPadDown);
    EXPECT_EQ(events.focused(), below);  // nothing further down: stays
    pad(PadButton::DPadUp);
    // The outer two of the row are also higher up, but 200 units to the side; the one straight
    // above wins.
    EXPECT_EQ(events.focused(), row[1]);
    // There is a button both to the right and below, so the focus would have somewhere to go if
    // the arrows moved it.
    Key(Key::Right);
    Key(Key::Down);
    EXPECT_EQ(events.focused(), row[1]);  // the arrows belong to the game
}

TEST_F(FocusTest, FocusGoesAwayWithTheButtonAndWithAPointerPress) {
    Key(Key::Tab);
    ASSERT_EQ(events.focused(), row[0]);
    // Focus is dropped in the next frame, and the Tab after it skips this button and lands on the
    // second.
    row[0]->interactable = false;
    Frame();
    EXPECT_EQ(events.focused(), nullptr);
    Key(Key::Tab);
    EXPECT_EQ(events.focused(), row[1]);
    panel->SetActive(false);
    Frame();
    EXPECT_EQ(events.focused(), nullptr);
    // With no focus Enter has no target, so every counter has to stay at zero.
    Key(Key::Enter);
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2] + clicks[3] + hudClicks, 0);
    Key(Key::Tab);
    EXPECT_EQ(events.focused(), hud);
    // The bottom left of the window, far from the HUD button at the top left: a press on empty
    // space clears the focus too.
    Tap({10, 700});
    EXPECT_EQ(events.focused(), nullptr);
}

}  // namespace
}  // namespace uitest
