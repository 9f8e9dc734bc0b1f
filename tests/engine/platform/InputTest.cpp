/*
 * Feeds device state into a fresh Input through its setters and reads back what a frame of game
 * code would see. A setter changes the held state and also records an edge, a pointer event or
 * text for the current frame. BeginFrame ends that frame: edges, events and text go, while held
 * keys, buttons and pointers stay. Reset drops the held state too but keeps the screen size.
 */
#include <gtest/gtest.h>

#include "engine/platform/Input.hpp"

namespace {

using engine::Input;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;
using engine::PointerEvent;

TEST(InputKeys, EdgesLastOneFrameWhileTheStateHolds) {
    Input input;
    input.SetKey(Key::Space, true);
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_FALSE(input.GetKeyUp(Key::Space));

    // The frame change drops the press edge but not the held state, so the repeat below finds the
    // key already down.
    input.BeginFrame();
    input.SetKey(Key::Space, true);  // the device reports the held key again: not a new press
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));

    input.BeginFrame();
    input.SetKey(Key::Space, false);
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::W)) << "other keys are untouched";
}

TEST(InputKeys, TapWithinOneFrameShowsBothEdges) {
    // A press and release between two frames must still be seen, or quick taps are lost.
    Input input;
    input.SetKey(Key::Enter, true);
    input.SetKey(Key::Enter, false);
    EXPECT_TRUE(input.GetKeyDown(Key::Enter));
    EXPECT_TRUE(input.GetKeyUp(Key::Enter));
    // The held state follows the last call, so a finished tap leaves just its two edges.
    EXPECT_FALSE(input.GetKey(Key::Enter));
}

TEST(InputPad, ButtonEdgeAndDisconnectClearsEverything) {
    Input input;
    input.SetPadConnected(true);
    input.SetPadButton(PadButton::A, true);
    input.SetPadAxis(PadAxis::LeftX, -0.5f);
    // The value 3.0 lies beyond the trigger's range and must read back as 1.0.
    input.SetPadAxis(PadAxis::TriggerRight, 3.0f);
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::TriggerRight), 1.0f) << "axes are clamped to their range";

    input.BeginFrame();
    EXPECT_TRUE(input.GetPadButton(PadButton::A));
    EXPECT_FALSE(input.GetPadButtonDown(PadButton::A));

    // No release or centring call comes first: the disconnect alone has to clear them, or a button
    // would stay held with no pad to release it.
    input.SetPadConnected(false);
    EXPECT_FALSE(input.padConnected());
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::LeftX), 0.0f);
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::TriggerRight), 0.0f);
}

TEST(InputPointers, DownSetOutlivesTheFramesEvents) {
    Input input;
    input.PushPointer(PointerEvent::Type::Down, Input::MOUSE_POINTER, {10, 20});
    input.PushPointer(PointerEvent::Type::Down, 2, {30, 40});
    input.PushPointer(PointerEvent::Type::Down, 2, {31, 41});  // a repeated down is not a second pointer
    ASSERT_EQ(input.pointerEvents().size(), 3u);
    // Index 1 is the first Down of pointer 2, so the repeat at (31, 41) was appended and did not
    // overwrite it.
    EXPECT_EQ(input.pointerEvents()[1].id, 2);
    EXPECT_EQ(input.pointerEvents()[1].position, glm::vec2(30, 40));

    input.BeginFrame();
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_TRUE(input.IsPointerDown(Input::MOUSE_POINTER));
    EXPECT_TRUE(input.IsPointerDown(2));

    input.PushPointer(PointerEvent::Type::Move, 2, {35, 45});
    EXPECT_TRUE(input.IsPointerDown(2));
    // One Up ends pointer 2 although it had two Downs: the down set holds ids, not a count.
    input.PushPointer(PointerEvent::Type::Up, 2, {35, 45});
    EXPECT_FALSE(input.IsPointerDown(2));
    EXPECT_TRUE(input.IsPointerDown(Input::MOUSE_POINTER));
}

TEST(InputReset, ReleasesEverythingButKeepsTheScreenSize) {
    Input input;
    input.SetScreenSize({800, 600});
    input.SetKey(Key::W, true);
    input.SetPadButton(PadButton::B, true);
    input.PushPointer(PointerEvent::Type::Down, 1, {5, 5});
    input.PushText("ab");

    input.Reset();
    EXPECT_EQ(input.screenSize(), glm::ivec2(800, 600));
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    EXPECT_FALSE(input.GetPadButton(PadButton::B));
    EXPECT_FALSE(input.IsPointerDown(1));
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_TRUE(input.text().empty());

    // A press edge needs a change from up to down, so this shows that the reset cleared the held
    // state as well as the edge.
    input.SetKey(Key::W, true);
    EXPECT_TRUE(input.GetKeyDown(Key::W)) << "a key held through the reset is pressed anew";
}

TEST(InputText, AccumulatesWithinAFrame) {
    Input input;
    input.PushText("d");
    input.PushText("\xC3\xA9");  // é, as SDL delivers it: UTF-8
    EXPECT_EQ(input.text(), "d\xC3\xA9");
    input.BeginFrame();
    EXPECT_TRUE(input.text().empty());
}

}  // namespace
