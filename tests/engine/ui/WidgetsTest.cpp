// The widgets' own behaviour: slider drags and clamping, text entry, scroll positions, button state
// looks, the UI animations, and reading all of them from scene files by their field names.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace uitest {
namespace {

using engine::Color;
using engine::Key;
using engine::PointerEvent;
using glm::vec2;

// Drives sliders, input fields, scroll views, buttons and UI animations through a headless World
// and checks their values, callbacks and laid-out rects. The slider, input field and animation
// fixtures build their widget in SetUp, while cases on the plain fixture build their own. Pointer,
// key and text input is queued first and takes effect when Frame steps the World. Rects come from
// the last layout pass, so a check on geometry may need one frame more than a check on a value.
// The remaining cases load widgets from scene JSON and sprites from files.
class WidgetTest : public UiTest {};

// ---- slider ----

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        // The bar covers y 100 to 120 counted from the bottom, while window pixels count from the
        // top, so its centre line is window row 720 - 110 = 610.
        GameObject* go = Widget(canvas, "Slider", {0, 0}, {200, 20}, {100, 100});  // x 100..300
        AddImage(go);
        slider = go->AddComponent<engine::Slider>();
        slider->minValue = 0;
        slider->maxValue = 100;
        GameObject* area = Stretched(go, "FillArea");
        fill = Stretched(area, "Fill");
        AddImage(fill);
        slider->fillRect = fill;
        // Records each reported value, so tests can check how often the callback ran as well as
        // the final value.
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
        Frame();
    }
    // Window pixel at a share of the bar's length.
    static vec2 At(float t) { return {100.0f + 200.0f * t, 720.0f - 110.0f}; }
    engine::Slider* slider = nullptr;
    GameObject* fill = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, DraggingSetsTheValueClampedToItsRange) {
    Push(PointerEvent::Type::Down, At(0.25f));
    Frame();
    // The share of the bar maps linearly onto the range: a quarter of the way along 0 to 100 is
    // 25.
    EXPECT_NEAR(slider->value(), 25.0f, 1e-3f);
    Push(PointerEvent::Type::Move, At(0.6f));
    Frame();
    EXPECT_NEAR(slider->value(), 60.0f, 1e-3f);
    // At(1.8) is x = 460, well past the bar's end at 300; the drag goes on although the pointer
    // has left the bar.
    Push(PointerEvent::Type::Move, At(1.8f));  // past the end: held at the maximum
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    Push(PointerEvent::Type::Move, At(-3.0f));
    Push(PointerEvent::Type::Up, At(-3.0f));
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // One call for each new value: 25, 60, 100 and 0. The release happens where the last move
    // ended and adds none.
    EXPECT_EQ(heard.size(), 4u);
    // The fill spans the value's share of its area.
    slider->SetValue(40.0f);
    // SetValue changes the number at once, but the fill's rect follows in the next layout: 40% of
    // 200 is 80 pixels, starting at the bar's left edge.
    Frame();
    const auto* rt = fill->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rt->rect().width(), 80.0f, 1e-3f);
    EXPECT_NEAR(rt->rect().min.x, 100.0f, 1e-3f);
}

TEST_F(SliderTest, WholeNumbersRoundAndAHealthBarIgnoresPointers) {
    slider->wholeNumbers = true;
    // A share of 0.333 gives 33.3, which rounds to 33. Tap queues press and release together, so
    // one frame handles both.
    Tap(At(0.333f));
    EXPECT_FLOAT_EQ(slider->value(), 33.0f);
    // A slider that is not interactable ignores the tap at 0.9 and keeps 33; SetValue below does
    // not depend on this flag.
    slider->interactable = false;
    Tap(At(0.9f));
    EXPECT_FLOAT_EQ(slider->value(), 33.0f);
    slider->SetValue(250.0f);  // code may still set it, within range
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    const size_t before = heard.size();
    slider->SetValue(100.0f);
    EXPECT_EQ(heard.size(), before);  // no change, no call
}

TEST_F(SliderTest, VerticalAndReversedDirectionsMapTheBarTheOtherWay) {
    slider->direction = engine::SliderDirection::RightToLeft;
    // The share is now measured from the right end: a quarter of the way from the left is three
    // quarters from the right, hence 75.
    Tap(At(0.25f));
    EXPECT_NEAR(slider->value(), 75.0f, 1e-3f);
    // Gives the layout a pass with the new value. The fill then hangs on the right edge, from x
    // 150 to 300.
    Frame();
    const auto* rt = fill->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rt->rect().max.x, 300.0f, 1e-3f);
    EXPECT_NEAR(rt->rect().width(), 150.0f, 1e-3f);
}

// ---- input field ----

class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // Centred on a 1280 x 720 screen, the field covers x 490 to 790 and y 335 to 385, so the
        // taps at (640, 360) hit its middle.
        GameObject* go = Widget(canvas, "Field", vec2(0.5f), {300, 50});
        AddImage(go);
        field = go->AddComponent<engine::InputField>();
        GameObject* textGo = Stretched(go, "Text", 8.0f);
        field->textComponent = textGo->AddComponent<engine::Text>();
        GameObject* ph = Stretched(go, "Placeholder", 8.0f);
        field->placeholder = ph->AddComponent<engine::Text>();
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        Frame();
    }
    // The whole string arrives within one frame, so a focused field reports it as one change,
    // however many characters it has.
    static void Type(const std::string& s) {
        engine::Input::Get().PushText(s);
        Frame();
    }
    GameObject* canvas = nullptr;
    engine::InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, EditsTheTextWhileFocused) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(field->placeholder->gameObject()->activeSelf());
    Tap({640, 360});
    ASSERT_TRUE(field->isFocused());
    Type("héllo");
    EXPECT_EQ(field->text, "héllo");
    EXPECT_EQ(field->textComponent->text, "héllo");
    EXPECT_FALSE(field->placeholder->gameObject()->activeSelf());
    // Three steps back from the end of "héllo" put the caret between é and the first l. Backspace
    // then takes the é before it and Delete the l after it.
    Key(Key::Left);
    Key(Key::Left);
    Key(Key::Left);
    Key(Key::Backspace);  // removes the two-byte é
    EXPECT_EQ(field->text, "hllo");
    Key(Key::Delete);
    EXPECT_EQ(field->text, "hlo");
    Key(Key::Home);
    Type("¡");
    EXPECT_EQ(field->text, "¡hlo");
    Key(Key::End);
    Type("!");
    EXPECT_EQ(field->text, "¡hlo!");
    // The caret counts bytes, not characters: "¡hlo!" has five characters but six bytes, as ¡
    // takes two in UTF-8.
    EXPECT_EQ(field->caretPosition(), static_cast<int>(field->text.size()));
    // The five changes are typing "héllo", Backspace, Delete, "¡" and "!". Moving the caret
    // reports nothing, nor does text typed before the field had focus.
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_TRUE(ended.empty());
    // Enter drops the focus and reports the final text once; the "x" typed afterwards no longer
    // reaches the field.
    Key(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"¡hlo!"}));
    Type("x");
    EXPECT_EQ(field->text, "¡hlo!");
}

TEST_F(InputFieldTest, NumbersOnlyAndTheLimitFilterTyping) {
    field->contentType = engine::InputContentType::IntegerNumber;
    field->characterLimit = 4;
    Tap({640, 360});
    // The letter, the dot and the line break are dropped, leaving -12345, and the limit of four
    // characters cuts that to -123.
    Type("-1a2.3\n45");
    EXPECT_EQ(field->text, "-123");
    Type("9");
    EXPECT_EQ(field->text, "-123");
    // Deleting the minus leaves 123, one character below the limit, so a minus typed at the very
    // start is accepted again.
    Key(Key::Home);
    Key(Key::Delete);
    Type("-");
    EXPECT_EQ(field->text, "-123");
}

TEST_F(InputFieldTest, ATapElsewhereEndsTheEditAndTheCaretBlinks) {
    Tap({640, 360});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(field->caretVisible());
    // Counts lit frames over several blink phases; the bounds are wide enough that the exact frame
    // of a switch does not matter.
    int lit = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        lit += field->caretVisible() ? 1 : 0;
    }
    EXPECT_GT(lit, 20);  // lit about half of a second's frames
    EXPECT_LT(lit, 40);
    // This point is outside the field and over no other widget. A tap on empty space ends the edit
    // and reports it once, just as Enter does.
    Tap({20, 20});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 1u);
}

// ---- scroll view ----

TEST_F(WidgetTest, ScrollPositionsMoveTheContentAndClampDrags) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = Widget(canvas, "View", {0, 0}, {200, 100}, {100, 100});
    AddImage(view);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    // Without inertia the content stops where the drag leaves it, so the positions below can be
    // computed exactly.
    scroll->inertia = false;
    GameObject* content = Widget(view, "Content", {0, 0}, {1000, 100});
    scroll->content = content;
    std::vector<vec2> heard;
    scroll->onValueChanged.AddListener([&](vec2 v) { heard.push_back(v); });
    Frame();
    const auto* rt = content->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rt->rect().min.x, 100.0f, 1e-3f);

    // Content 1000 wide in a view of 200 leaves 800 to scroll, so 0.5 shifts it left by 400. The
    // field is plain data: the change is picked up, and reported once, during the frame.
    scroll->horizontalNormalizedPosition = 0.5f;
    Frame();
    // The second frame lays the content out with the new position, since the rect read below is
    // that of the last layout pass.
    Frame();
    EXPECT_NEAR(rt->rect().min.x, 100.0f - 400.0f, 1e-3f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].x, 0.5f);

    const vec2 p = CentreOf(view);
    Push(PointerEvent::Type::Down, p);
    Frame();
    // Dragging left by 80 of the 800 hidden pixels adds 0.1 to the position, which goes from 0.5
    // to 0.6.
    Push(PointerEvent::Type::Move, p - vec2(80, 0));
    Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition, 0.6f, 1e-4f);
    // A drag of 2000 pixels would go far beyond the end, so the position is held at 1. That makes
    // three reports in total: 0.5, 0.6 and 1.
    Push(PointerEvent::Type::Move, p - vec2(2000, 0));
    Push(PointerEvent::Type::Up, p - vec2(2000, 0));
    Frame();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition, 1.0f);
    EXPECT_EQ(heard.size(), 3u);
    Frame();                                       // rects are as of the last layout pass
    EXPECT_NEAR(rt->rect().max.x, 300.0f, 1e-3f);  // the content's right edge meets the viewport's
}

TEST_F(WidgetTest, ScrollInertiaCarriesOnAfterTheReleaseAndSlowsDown) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = Widget(canvas, "View", {0, 0}, {200, 100}, {100, 100});
    AddImage(view);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    // With 4800 pixels hidden, the drag of 60 stays far from the end, so clamping cannot be what
    // stops the content right after the release.
    scroll->content = Widget(view, "Content", {0, 0}, {5000, 100});
    Frame();
    const vec2 p = CentreOf(view);
    Push(PointerEvent::Type::Down, p);
    Frame();
    // Moves 20 pixels in each of three frames, so that the scroll view has a steady speed to carry
    // on with at the release.
    for (int i = 1; i <= 3; ++i) {
        Push(PointerEvent::Type::Move, p - vec2(20.0f * static_cast<float>(i), 0));
        Frame();
    }
    Push(PointerEvent::Type::Up, p - vec2(60, 0));
    Frame();
    const float released = scroll->horizontalNormalizedPosition;
    Steps(10);
    const float later = scroll->horizontalNormalizedPosition;
    EXPECT_GT(later, released);
    // Position and velocity have opposite signs: the content moves left, towards negative x, while
    // the normalized position grows.
    EXPECT_LT(scroll->velocity().x, 0.0f);
    // Long enough for the motion to die out; the velocity has to reach zero rather than keep
    // creeping.
    Steps(600);
    EXPECT_FLOAT_EQ(scroll->velocity().x, 0.0f);
}

// ---- buttons ----

TEST_F(WidgetTest, ButtonStatesTintTheGraphicAndDimTheLabel) {
    GameObject* canvas = MakeCanvas();
    engine::Button* b = MakeButton(canvas, "B", vec2(0.5f), {200, 80}, nullptr);
    b->gameObject()->GetComponent<engine::Image>()->color = {1.0f, 0.5f, 0.2f, 1.0f};
    GameObject* label = Stretched(b->gameObject(), "Label");
    label->AddComponent<engine::Text>()->color = {1, 1, 1, 1};
    Frame();
    EXPECT_EQ(b->tint(), b->normalColor);

    Push(PointerEvent::Type::Down, {640, 360});
    // The tint and the scale move towards the pressed look over several frames, so checking right
    // after the press would catch them half way.
    Steps(12);
    EXPECT_EQ(b->tint(), b->pressedColor);
    EXPECT_NEAR(b->visualScale(), b->pressedScale, 1e-3f);
    // Held down it is drawn smaller around its pivot.
    EXPECT_NEAR(b->gameObject()->GetComponent<engine::RectTransform>()->rect().width(), 200.0f * b->pressedScale, 0.1f);
    Push(PointerEvent::Type::Up, {640, 360});
    Steps(30);
    EXPECT_EQ(b->tint(), b->normalColor);
    EXPECT_FLOAT_EQ(b->visualScale(), 1.0f);

    // Turning the button off in code starts the fade to the disabled look without any pointer
    // event.
    b->interactable = false;
    Steps(12);
    EXPECT_EQ(b->tint(), b->disabledColor);
    EXPECT_FLOAT_EQ(b->disabledAmount(), 1.0f);
    // The tint on the label is read from the canvas node, which holds what is drawn; the Text
    // component was given plain white above.
    const auto* node = canvas->GetComponent<engine::Canvas>()->NodeOf(label);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->textTint, b->disabledColor);
    // A press on a disabled button changes nothing.
    Push(PointerEvent::Type::Down, {640, 360});
    // Waits as long as the first press needed to show, so a press that did get through would be
    // visible in the scale.
    Steps(12);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FLOAT_EQ(b->visualScale(), 1.0f);
}

// ---- animations ----

class AnimationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        go = Widget(canvas, "Combo", vec2(0.5f), {100, 40});
        // Starts fully transparent, so any alpha seen during a flash comes from the animation, and
        // the value to return to is 0.
        image = AddImage(go, {1, 0, 0, 0});
        animator = go->AddComponent<engine::Animator>();
        anim = go->AddComponent<engine::UiAnimation>();
        // Each clip gives its trigger, kind, duration in seconds and amount. What the amount means
        // depends on the kind: extra scale for Punch, peak alpha for Flash, pixels for Shake.
        anim->clips = {{"Score", engine::UiAnimKind::Punch, 0.3f, 0.25f},
                       {"Hit", engine::UiAnimKind::Flash, 0.4f, 0.6f},
                       {"Show", engine::UiAnimKind::PopIn, 0.3f, 0.1f},
                       {"Hide", engine::UiAnimKind::FadeOut, 0.2f, 0.0f},
                       {"Shake", engine::UiAnimKind::Shake, 0.3f, 8.0f}};
        // A resting scale other than 1 tells an animation that returns to the object's own scale
        // from one that simply resets it to 1.
        go->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
        Frame();
    }
    GameObject* go = nullptr;
    engine::Image* image = nullptr;
    engine::Animator* animator = nullptr;
    engine::UiAnimation* anim = nullptr;
    // Looks the node up anew on each call, so a test reads the state after its latest frame
    // instead of holding on to an old node.
    const engine::UiNode* canvasNode() const { return engine::Canvas::Of(go)->NodeOf(go); }
};

TEST_F(AnimationTest, APunchConsumesItsTriggerAndReturnsToRestWhilePaused) {
    engine::Time::SetTimeScale(0.0f);  // paused game: unscaled time still runs the UI
    animator->SetTrigger("Score");
    animator->SetTrigger("Unrelated");
    Frame();
    // The animation consumes a trigger that names one of its clips and leaves others set for
    // whoever else reads the Animator.
    EXPECT_FALSE(animator->IsTriggerSet("Score"));
    EXPECT_TRUE(animator->IsTriggerSet("Unrelated"));
    float peak = 0.0f;
    for (int i = 0; i < 30; ++i) {
        peak = std::max(peak, go->transform().localScale().x);
        Frame();
    }
    // The punch adds up to a quarter of the resting scale, so its top is 1.5 * 1.25 = 1.875.
    // Sampling once per frame can miss that instant, so anything above 1.8 will do.
    EXPECT_GT(peak, 1.5f * 1.2f);
    EXPECT_LE(peak, 1.5f * 1.25f + 1e-4f);
    EXPECT_FALSE(anim->playing());
    EXPECT_EQ(go->transform().localScale(), glm::vec3(1.5f, 1.5f, 1.0f));
}

TEST_F(AnimationTest, AFlashRaisesTheImageAlphaAndPutsItBack) {
    animator->SetTrigger("Hit");
    float peak = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frame();
        peak = std::max(peak, image->color.a);
    }
    // The clip's amount is the peak alpha itself; the margin allows for the top falling between
    // two frames.
    EXPECT_NEAR(peak, 0.6f, 0.02f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
}

TEST_F(AnimationTest, PopInGrowsFromNothingAndFadeOutStopsTakingPointers) {
    animator->SetTrigger("Show");
    Frame();
    // One frame in, the object is still below a third of its resting scale of 1.5, and nearly as
    // faint as at the start.
    EXPECT_LT(go->transform().localScale().x, 0.5f);
    EXPECT_LT(anim->alpha(), 0.5f);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Frame();
        peak = std::max(peak, go->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.5f);  // it overshoots before settling
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(canvasNode()->alpha, 1.0f);

    // Establishes that the object can be hit before it fades, so that the empty result after the
    // fade means something.
    ASSERT_EQ(events.Raycast({640, 360}), go);
    animator->SetTrigger("Hide");
    // Outlasts the clip of 0.2 seconds. Once hidden, the object stays at alpha 0 and pointers pass
    // through it, though it is still active in the scene.
    Steps(20);
    EXPECT_TRUE(anim->hidden());
    EXPECT_FLOAT_EQ(canvasNode()->alpha, 0.0f);
    EXPECT_EQ(events.Raycast({640, 360}), nullptr);
}

TEST_F(AnimationTest, AShakeMovesTheDrawnRectOnlyForAWhile) {
    const auto* rt = go->GetComponent<engine::RectTransform>();
    const engine::UiRect rest = rt->rect();
    animator->SetTrigger("Shake");
    float moved = 0.0f;
    for (int i = 0; i < 25; ++i) {
        Frame();
        // Tracks the largest distance from rest in either direction; the clip's amount of 8 pixels
        // is its upper bound.
        moved = std::max(moved, std::abs(rt->rect().center().x - rest.center().x));
    }
    EXPECT_GT(moved, 1.0f);
    EXPECT_LE(moved, 8.0f);
    EXPECT_EQ(rt->rect(), rest);
    // The shake offsets the drawn rect and leaves the authored position alone, so repeated shakes
    // cannot make the widget drift.
    EXPECT_EQ(rt->anchoredPosition, vec2(0.0f));
}

// ---- scene files ----

TEST_F(WidgetTest, SceneFilesSetTheWidgetsByFieldName) {
    // The component types have to be registered first, as the loader finds them by the names in
    // the JSON.
    engine::RegisterEngineComponents();
    // The slider's value of 80 is above its maximum of 50 on purpose, for the clamping check at
    // the end. Two components refer to the same id, "panel", from fields of different kinds.
    const auto j = nlohmann::json::parse(R"({
      "scene": "Ui",
      "objects": [{
        "name": "HUD",
        "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 3, "matchWidthOrHeight": 1}],
        "children": [
          {"name": "Panel", "id": "panel",
           "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
             {"type": "CanvasGroup", "alpha": 0.5},
             {"type": "Image", "sprite": "rounded", "imageType": "Sliced", "color": "#202840"}]},
          {"name": "Title",
           "components": [
             {"type": "Text", "text": "<b>Hi</b>", "alignment": "MiddleCenter", "outline": [0, 0, 0, 1], "bestFit": true},
             {"type": "Animator"},
             {"type": "UiAnimation", "clips": [{"trigger": "Score", "kind": "Punch", "duration": 0.25, "amount": 0.3}]}]},
          {"name": "Timer",
           "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2}]},
          {"name": "Hp",
           "components": [{"type": "Slider", "direction": "BottomToTop", "interactable": false, "maxValue": 50,
                           "value": 80, "fillRect": {"ref": "panel"}}]},
          {"name": "Go",
           "components": [{"type": "Button", "pressedColor": "#808080", "targetGraphic": {"ref": "panel"}}]},
          {"name": "Name",
           "components": [{"type": "InputField", "contentType": "IntegerNumber", "characterLimit": 3}]},
          {"name": "List",
           "components": [{"type": "ScrollRect", "vertical": false, "horizontalNormalizedPosition": 0.25}]}
        ]
      }]
    })");
    // The scene is passed in as parsed JSON, so the content folder need not exist.
    engine::SceneLoader loader("/nonexistent");
    std::string error;
    engine::LogCapture log;
    auto s = loader.BuildScene(j, "ui.json", -1, error);
    ASSERT_NE(s, nullptr) << error;
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(loader.errors().empty()) << loader.errors().front();
    const GameObject* hud = s->Find("HUD");
    EXPECT_EQ(hud->GetComponent<engine::Canvas>()->sortOrder, 3);
    const GameObject* panel = s->Find("Panel");
    EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->sizeDelta, vec2(-20, -20));
    EXPECT_FLOAT_EQ(panel->GetComponent<engine::CanvasGroup>()->alpha, 0.5f);
    EXPECT_EQ(panel->GetComponent<engine::Image>()->type, engine::ImageType::Sliced);
    const auto* title = s->Find("Title")->GetComponent<engine::Text>();
    EXPECT_EQ(title->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(title->bestFit);
    EXPECT_EQ(title->outline, (Color{0, 0, 0, 1}));
    const auto* clips = &s->Find("Title")->GetComponent<engine::UiAnimation>()->clips;
    ASSERT_EQ(clips->size(), 1u);
    EXPECT_EQ((*clips)[0].kind, engine::UiAnimKind::Punch);
    EXPECT_FLOAT_EQ((*clips)[0].amount, 0.3f);
    const auto* timer = s->Find("Timer")->GetComponent<engine::Image>();
    EXPECT_EQ(timer->fillMethod, engine::FillMethod::Radial360);
    const auto* hp = s->Find("Hp")->GetComponent<engine::Slider>();
    EXPECT_EQ(hp->direction, engine::SliderDirection::BottomToTop);
    EXPECT_EQ(hp->fillRect.Get(), panel);
    // The same reference gives the object itself for the slider's fillRect and the Image on that
    // object here: the field's type decides which.
    EXPECT_EQ(s->Find("Go")->GetComponent<engine::Button>()->targetGraphic.Get(), panel->GetComponent<engine::Image>());
    EXPECT_EQ(s->Find("Name")->GetComponent<engine::InputField>()->contentType,
              engine::InputContentType::IntegerNumber);
    EXPECT_FLOAT_EQ(s->Find("List")->GetComponent<engine::ScrollRect>()->horizontalNormalizedPosition, 0.25f);

    // Going live clamps the loaded slider value into its range.
    engine::World::Get().SetActiveScene(std::move(s));
    // Ownership of the scene has moved to the World, so the slider is looked up again there: the
    // 80 from the file has become 50.
    EXPECT_FLOAT_EQ(engine::World::Get().activeScene().Find("Hp")->GetComponent<engine::Slider>()->value(), 50.0f);
}

TEST_F(WidgetTest, AnUnknownSpriteIsReportedOnceWithTheFileLookedFor) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = Widget(canvas, "Badge", vec2(0.5f), {50, 50});
    engine::Image* img = AddImage(go);
    img->sprite = "no_such_sprite_here";
    engine::LogCapture log;
    EXPECT_EQ(img->ResolveSprite(), nullptr);
    // Asking again still gives null but must not log again; an image that resolves its sprite
    // repeatedly would otherwise flood the log.
    EXPECT_EQ(img->ResolveSprite(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("no_such_sprite_here.png", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("Badge", engine::LogLevel::Error));
}

TEST(SpriteFiles, APngInTheSpriteFolderBecomesASpriteAndABadOneIsNamed) {
    testsupport::TempDir dir;
    // An image of 8 x 4 pixels with four bytes each. Green and blue keep the zero that the vector
    // fills in.
    std::vector<unsigned char> px(8 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 3] = 128;  // half transparent red: stored premultiplied
    }
    ASSERT_NE(stbi_write_png((dir.path() / "badge.png").string().c_str(), 8, 4, 4, px.data(), 8 * 4), 0);
    {
        // The name fits the lookup but the content is no PNG, so the file is found and then fails
        // to decode.
        std::FILE* f = std::fopen((dir.path() / "broken.png").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a png", f);
        std::fclose(f);
    }
    engine::UiAtlas atlas;
    atlas.SetSpriteFolder(dir.path());
    engine::LogCapture log;
    const engine::Sprite* s = atlas.FindSprite("badge");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 4);
    const uint8_t* p = atlas.PixelAt(s->x, s->y);
    EXPECT_EQ(p[3], 128);
    // Premultiplied red is 200 * 128 / 255, about 100.4, while the alpha above stays at 128; the
    // margin of 1 allows either way of rounding.
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_EQ(atlas.FindSprite("broken"), nullptr);
    EXPECT_TRUE(log.Contains((dir.path() / "broken.png").string(), engine::LogLevel::Error));
    // One error in total: loading the good sprite logged none, and the broken one was reported
    // once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace uitest
