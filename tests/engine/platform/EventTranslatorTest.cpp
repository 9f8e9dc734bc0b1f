/*
 * Feeds hand-built SDL events through an EventTranslator and checks what arrives in Input and
 * which EventAction comes back. The small builder functions fill in just the union fields a test
 * needs, and the fixture's Feed passes each event on together with the current window and drawable
 * sizes. A fake pad provider stands in for real controllers, so hot-plugging and reference counts
 * can be checked without hardware. Input builds up over a whole test, since no test here starts a
 * new input frame: pointer events pile up in order, and key-down and key-up edges stay readable
 * after several events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/EventTranslator.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/PadDevices.hpp"

namespace {

using engine::EventAction;
using engine::EventTranslator;
using engine::EventView;
using engine::Input;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;
using engine::PointerEvent;

// Pads by device index; Open hands out the instance id SDL would, and counts references like SDL does.
class FakePads : public engine::PadDevices {
public:
    // Device index to instance id. An index missing from this map stands for a device that cannot
    // be opened, so a test must fill it before feeding an added event.
    std::map<int, int32_t> instanceForDevice;
    // Open references by instance id. A closed pad stays here with a count of 0, so a test can
    // still read it after the removal.
    std::map<int32_t, int> references;

    // Each successful call adds a reference, even for a pad already open, so opening without a
    // matching Close shows up as a count that is too high. Failure is -1 and counts nothing.
    int32_t Open(int deviceIndex) override {
        auto it = instanceForDevice.find(deviceIndex);
        if (it == instanceForDevice.end()) return -1;
        ++references[it->second];
        return it->second;
    }
    // The count stops at 0, so a surplus Close does not show as a negative number. Indexing the
    // map also adds an unknown id with a count of 0, which is harmless here.
    void Close(int32_t id) override {
        if (references[id] > 0) --references[id];
    }
};

// The event is zeroed first, so fields not set here have known values. The which argument tells a
// real mouse from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it makes from touches.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state argument is the mask of buttons held during the motion, not a button that changed. The
// default means dragging with the left button; 0 means hovering.
SDL_Event MouseMotion(int x, int y, Uint32 state = SDL_BUTTON_LMASK, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike mouse positions, SDL's finger positions are fractions of the window from 0 to 1. A finger
// is known by touch device and finger number together, which is why the device can be chosen too.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The mod argument carries the modifiers held at that moment, and a repeat other than 0 marks the
// automatic repeats of a held key.
SDL_Event KeyEvent(bool down, SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// SDL gives the which field two meanings: a device index when a pad is added, but an instance id
// when it is removed. Callers must pass the right one.
SDL_Event PadDevice(bool added, Sint32 which) {
    SDL_Event e{};
    e.type = added ? SDL_CONTROLLERDEVICEADDED : SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = which;
    return e;
}

// The pad argument is the instance id that Open returned, not the device index.
SDL_Event PadButtonEvent(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event PadAxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

class EventTranslatorTest : public testing::Test {
protected:
    // The view is read at the time of the call, so a test can change it first to act out a resize
    // or a high-DPI screen.
    EventAction Feed(const SDL_Event& e) { return translator.Translate(e, input, view); }

    FakePads pads;
    // Declared after pads because it holds their address: members are built in this order and
    // destroyed in reverse, so the pads outlive the translator.
    EventTranslator translator{&pads};
    Input input;
    // Window size, then drawable size. They are equal here, so mouse coordinates come through
    // unscaled unless a test replaces the view.
    EventView view{{640, 360}, {640, 360}};
};

// --- pointers

TEST_F(EventTranslatorTest, MouseLeftButtonIsPointerZeroAndDragsOnlyWhileDown) {
    Feed(MouseMotion(5, 5, 0));  // hovering is not a pointer event
    Feed(MouseButton(true, 10, 20));
    Feed(MouseMotion(15, 25));
    Feed(MouseButton(false, 16, 26));
    Feed(MouseMotion(30, 30, 0));
    Feed(MouseButton(true, 1, 1, 0, SDL_BUTTON_RIGHT));  // only the left button points

    // Six events went in and three are expected out: both hovering motions and the right button
    // must leave no trace.
    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(events[1].type, PointerEvent::Type::Move);
    EXPECT_EQ(events[2].type, PointerEvent::Type::Up);
    for (const auto& e : events) EXPECT_EQ(e.id, Input::MOUSE_POINTER);
    EXPECT_EQ(events[1].position, glm::vec2(15, 25));
    EXPECT_FALSE(input.IsPointerDown(Input::MOUSE_POINTER));
}

// SDL can send a touch a second time as mouse events. If those got through, one tap would act as
// two pointers, so just the finger's own down and up may remain, under pointer id 1.
TEST_F(EventTranslatorTest, MouseCopiesOfTouchesAreIgnored) {
    Feed(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    Feed(MouseButton(true, 320, 180, SDL_TOUCH_MOUSEID));
    Feed(MouseMotion(330, 190, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID));
    Feed(MouseButton(false, 330, 190, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERUP, 42, 0.5f, 0.5f));

    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[1].id, 1);
    EXPECT_FALSE(input.IsPointerDown(Input::MOUSE_POINTER));
}

// The opposite copy: a finger event made from the mouse, marked by SDL_MOUSE_TOUCHID. The mouse
// already reports itself, so this one must add nothing.
TEST_F(EventTranslatorTest, TouchCopiesOfTheMouseAreIgnored) {
    Feed(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_TRUE(input.pointerEvents().empty());
}

// No button-up event arrives here. The empty button mask of the next motion has to end the drag,
// and that motion becomes an Up instead of a Move.
TEST_F(EventTranslatorTest, ReleaseMissedOutsideTheWindowEndsTheDrag) {
    Feed(MouseButton(true, 10, 10));
    Feed(MouseMotion(50, 60, 0));  // motion with the button already up
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    EXPECT_EQ(input.pointerEvents()[1].type, PointerEvent::Type::Up);
    EXPECT_FALSE(input.IsPointerDown(Input::MOUSE_POINTER));
}

TEST_F(EventTranslatorTest, PositionsAreInDrawablePixels) {
    view = {{640, 360}, {1280, 720}};  // a high-DPI screen: two pixels per window unit
    Feed(MouseButton(true, 100, 50));
    Feed(Finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f));
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    // The mouse position is scaled by drawable over window, 1280 / 640 = 2, so (100, 50) becomes
    // (200, 100). The finger's fractions are taken of the drawable size directly: 0.25 * 1280 =
    // 320 and 0.5 * 720 = 360.
    EXPECT_EQ(input.pointerEvents()[0].position, glm::vec2(200, 100));
    EXPECT_EQ(input.pointerEvents()[1].position, glm::vec2(320, 360));
}

TEST_F(EventTranslatorTest, FingersGetSmallStableIdsAndFreedIdsAreReused) {
    const SDL_FingerID first = 9001, second = 77, third = 123456789;
    Feed(Finger(SDL_FINGERDOWN, first, 0.1f, 0.1f));
    Feed(Finger(SDL_FINGERDOWN, second, 0.2f, 0.2f));
    Feed(Finger(SDL_FINGERUP, first, 0.1f, 0.1f));
    Feed(Finger(SDL_FINGERDOWN, third, 0.3f, 0.3f));
    Feed(Finger(SDL_FINGERMOTION, second, 0.25f, 0.25f));
    Feed(Finger(SDL_FINGERDOWN, first, 0.4f, 0.4f, 8));  // same finger number on another touch device

    // The first finger takes 1 and the second 2. Lifting the first frees 1, which the third finger
    // takes. The second still moves as 2, and the finger on the other touch device gets 3, the
    // lowest id left.
    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[2].id, 1);
    EXPECT_EQ(events[3].id, 1) << "the lifted finger's id is free again";
    EXPECT_EQ(events[4].id, 2) << "a finger keeps its id while down";
    EXPECT_EQ(events[4].type, PointerEvent::Type::Move);
    EXPECT_EQ(events[5].id, 3);
    EXPECT_TRUE(input.IsPointerDown(1));
    EXPECT_TRUE(input.IsPointerDown(2));
    EXPECT_TRUE(input.IsPointerDown(3));
}

// --- keys

struct KeyCase {
    SDL_Scancode scancode;
    Key key;
};

// Runs once per row of the table below, with a new translator and Input each time, so no key held
// by one row can affect another.
class KeyMapping : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, ScancodeReachesTheEngineKey) {
    // Made without pad devices, which keyboard events do not need.
    EventTranslator translator;
    Input input;
    const EventView view;
    translator.Translate(KeyEvent(true, GetParam().scancode), input, view);
    EXPECT_TRUE(input.GetKeyDown(GetParam().key));
    translator.Translate(KeyEvent(false, GetParam().scancode), input, view);
    // The press and release fall in the same input frame, so the up edge must be reported although
    // the key is no longer held.
    EXPECT_TRUE(input.GetKeyUp(GetParam().key));
    EXPECT_FALSE(input.GetKey(GetParam().key));
}

// Enter, LeftShift and LeftAlt each appear twice because two scancodes feed them. The rows test
// each scancode alone; the next test covers both held together.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyMapping,
    testing::Values(KeyCase{SDL_SCANCODE_LEFT, Key::Left}, KeyCase{SDL_SCANCODE_RIGHT, Key::Right},
                    KeyCase{SDL_SCANCODE_UP, Key::Up}, KeyCase{SDL_SCANCODE_DOWN, Key::Down},
                    KeyCase{SDL_SCANCODE_W, Key::W}, KeyCase{SDL_SCANCODE_A, Key::A}, KeyCase{SDL_SCANCODE_S, Key::S},
                    KeyCase{SDL_SCANCODE_D, Key::D}, KeyCase{SDL_SCANCODE_E, Key::E}, KeyCase{SDL_SCANCODE_Q, Key::Q},
                    KeyCase{SDL_SCANCODE_P, Key::P}, KeyCase{SDL_SCANCODE_SPACE, Key::Space},
                    KeyCase{SDL_SCANCODE_RETURN, Key::Enter}, KeyCase{SDL_SCANCODE_KP_ENTER, Key::Enter},
                    KeyCase{SDL_SCANCODE_ESCAPE, Key::Escape}, KeyCase{SDL_SCANCODE_TAB, Key::Tab},
                    KeyCase{SDL_SCANCODE_BACKSPACE, Key::Backspace}, KeyCase{SDL_SCANCODE_DELETE, Key::Delete},
                    KeyCase{SDL_SCANCODE_HOME, Key::Home}, KeyCase{SDL_SCANCODE_END, Key::End},
                    KeyCase{SDL_SCANCODE_F11, Key::F11}, KeyCase{SDL_SCANCODE_LSHIFT, Key::LeftShift},
                    KeyCase{SDL_SCANCODE_RSHIFT, Key::LeftShift}, KeyCase{SDL_SCANCODE_LALT, Key::LeftAlt},
                    KeyCase{SDL_SCANCODE_RALT, Key::LeftAlt}, KeyCase{SDL_SCANCODE_1, Key::Num1},
                    KeyCase{SDL_SCANCODE_4, Key::Num4}));

// The translator has to follow scancodes and not just engine keys: releasing one Shift while the
// other is down must produce neither a released state nor an up edge.
TEST_F(EventTranslatorTest, KeyFedByTwoScancodesStaysDownUntilBothAreUp) {
    Feed(KeyEvent(true, SDL_SCANCODE_LSHIFT));
    Feed(KeyEvent(true, SDL_SCANCODE_RSHIFT));
    Feed(KeyEvent(false, SDL_SCANCODE_LSHIFT));
    EXPECT_TRUE(input.GetKey(Key::LeftShift));
    EXPECT_FALSE(input.GetKeyUp(Key::LeftShift));
    Feed(KeyEvent(false, SDL_SCANCODE_RSHIFT));
    EXPECT_FALSE(input.GetKey(Key::LeftShift));
    EXPECT_TRUE(input.GetKeyUp(Key::LeftShift));
}

// Going through the whole Key range shows that an unknown scancode is dropped and does not land on
// some other key.
TEST_F(EventTranslatorTest, UnmappedKeysAreIgnored) {
    Feed(KeyEvent(true, SDL_SCANCODE_Z));
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(input.GetKey(static_cast<Key>(k)));
}

TEST_F(EventTranslatorTest, AltEnterTogglesFullscreenAndIsNotEnter) {
    Feed(KeyEvent(true, SDL_SCANCODE_LALT, KMOD_LALT));
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_RETURN, KMOD_LALT)), EventAction::ToggleFullscreen);
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_RETURN, KMOD_LALT, 1)), EventAction::None) << "a held chord repeats";
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_KP_ENTER, KMOD_RALT)), EventAction::ToggleFullscreen);
    // The press was taken by the chord, so its release must be swallowed too; otherwise the game
    // would see Enter go up without having gone down.
    Feed(KeyEvent(false, SDL_SCANCODE_RETURN, KMOD_LALT));
    EXPECT_FALSE(input.GetKeyDown(Key::Enter));
    EXPECT_FALSE(input.GetKeyUp(Key::Enter));
    EXPECT_FALSE(input.GetKey(Key::Enter));
    EXPECT_TRUE(input.GetKey(Key::LeftAlt)) << "Alt itself still reaches the game";

    // Left Alt is still down in Input here, yet this counts as a plain Enter: the chord is decided
    // by the modifiers in the event itself, which are now empty.
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_RETURN)), EventAction::None);
    EXPECT_TRUE(input.GetKeyDown(Key::Enter)) << "Enter without Alt is Enter";
}

// Key repeat must not toggle again, or holding the key would flip the window back and forth.
TEST_F(EventTranslatorTest, F11TogglesFullscreenOncePerPress) {
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_F11)), EventAction::ToggleFullscreen);
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_F11, KMOD_NONE, 1)), EventAction::None);
    EXPECT_EQ(Feed(KeyEvent(false, SDL_SCANCODE_F11)), EventAction::None);
}

// --- window, text, quit

TEST_F(EventTranslatorTest, FocusLossReleasesHeldInputButKeepsQuitAndPad) {
    pads.instanceForDevice[0] = 5;
    Feed(PadDevice(true, 0));
    Feed(PadButtonEvent(5, SDL_CONTROLLER_BUTTON_A, true));
    Feed(KeyEvent(true, SDL_SCANCODE_W));
    Feed(MouseButton(true, 10, 10));
    Feed(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f));
    input.SetScreenSize({640, 360});
    // The braces initialise the first member of the SDL_Event union, its type, which is all a quit
    // event needs.
    Feed(SDL_Event{SDL_QUIT});

    // Losing focus clears what is held, but facts that remain true stay: the connected pad, the
    // pending quit and the screen size.
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
    EXPECT_FALSE(input.IsPointerDown(Input::MOUSE_POINTER));
    EXPECT_FALSE(input.IsPointerDown(1));
    EXPECT_TRUE(input.padConnected());
    EXPECT_TRUE(input.quitRequested());
    EXPECT_EQ(input.screenSize(), glm::ivec2(640, 360));

    // Whatever was held when focus went does not come back: its release and moves are stale.
    Feed(KeyEvent(false, SDL_SCANCODE_W));
    // This motion claims the left button is down, but with no press seen since the focus loss it
    // must not start or continue a drag.
    Feed(MouseMotion(20, 20));
    Feed(MouseButton(false, 20, 20));
    Feed(Finger(SDL_FINGERMOTION, 11, 0.6f, 0.6f));
    Feed(Finger(SDL_FINGERUP, 11, 0.6f, 0.6f));
    EXPECT_FALSE(input.GetKeyUp(Key::W));
    // An empty list also shows that the focus loss dropped the mouse and finger presses recorded
    // before it.
    EXPECT_TRUE(input.pointerEvents().empty());

    Feed(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f));
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].id, 1) << "finger ids start over";
}

TEST_F(EventTranslatorTest, ResizeSetsTheDrawableSize) {
    view = {{800, 450}, {1600, 900}};
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    // The size comes from the drawable half of the view, not from the window's 800 x 450.
    EXPECT_EQ(input.screenSize(), glm::ivec2(1600, 900));
}

TEST_F(EventTranslatorTest, TextAndQuit) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Bytes above 0x7F are included to check that text reaches Input byte for byte.
    std::strcpy(text.text.text, "R\xC3\xBC");
    Feed(text);
    EXPECT_EQ(input.text(), "R\xC3\xBC");
    EXPECT_FALSE(input.quitRequested());
    Feed(SDL_Event{SDL_QUIT});
    EXPECT_TRUE(input.quitRequested());
}

// --- game controllers

TEST_F(EventTranslatorTest, AnyOpenPadSteersAndARemovalReleasesWhatPadsHeld) {
    // The device indices differ from the instance ids on purpose, so mixing the two up makes the
    // test fail.
    pads.instanceForDevice = {{0, 10}, {1, 11}};
    Feed(PadDevice(true, 0));
    Feed(PadDevice(true, 1));
    EXPECT_TRUE(input.padConnected());
    EXPECT_EQ(translator.activePad(), 10);

    Feed(PadButtonEvent(11, SDL_CONTROLLER_BUTTON_B, true));  // the second pad counts as much as the first
    EXPECT_TRUE(input.GetPadButton(PadButton::B));
    Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_A, true));
    Feed(PadAxisEvent(10, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::LeftX), 1.0f);
    Feed(PadButtonEvent(12, SDL_CONTROLLER_BUTTON_Y, true));  // a pad never opened is not listened to
    EXPECT_FALSE(input.GetPadButton(PadButton::Y));

    Feed(PadDevice(false, 10));  // removal carries the instance id
    EXPECT_EQ(pads.references[10], 0) << "the removed pad is closed";
    // The active pad is the first one opened; when it goes, the role passes to the pad still open.
    EXPECT_EQ(translator.activePad(), 11);
    EXPECT_TRUE(input.padConnected());
    EXPECT_FALSE(input.GetPadButton(PadButton::A)) << "held pad state goes with a removal";
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::LeftX), 0.0f);
    Feed(PadAxisEvent(11, SDL_CONTROLLER_AXIS_LEFTY, -32767));
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::LeftY), -1.0f);

    // With the last pad gone the connection ends, the active pad becomes -1 and the deflected
    // stick returns to 0.
    Feed(PadDevice(false, 11));
    EXPECT_FALSE(input.padConnected());
    EXPECT_EQ(translator.activePad(), -1);
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::LeftY), 0.0f);
}

TEST_F(EventTranslatorTest, F12AndThePadsBackPlusATakeAScreenshot) {
    EXPECT_EQ(Feed(KeyEvent(true, SDL_SCANCODE_F12)), EventAction::Screenshot);
    SDL_Event repeat = KeyEvent(true, SDL_SCANCODE_F12);
    repeat.key.repeat = 1;
    EXPECT_EQ(Feed(repeat), EventAction::None) << "holding F12 takes one picture";
    pads.instanceForDevice = {{0, 10}};
    Feed(PadDevice(true, 0));
    // The chord fires on whichever button goes down second. A alone does nothing, Back with A held
    // takes a picture, and pressing A again with Back still held takes another. After both are
    // released, Back alone does nothing.
    EXPECT_EQ(Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_A, true)), EventAction::None);
    EXPECT_EQ(Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_BACK, true)), EventAction::Screenshot);
    Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_EQ(Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_A, true)), EventAction::Screenshot);
    Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_BACK, false));
    Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_EQ(Feed(PadButtonEvent(10, SDL_CONTROLLER_BUTTON_BACK, true)), EventAction::None);
}

TEST_F(EventTranslatorTest, PadHotPlugBookkeeping) {
    pads.instanceForDevice = {{0, 3}};
    Feed(PadDevice(true, 0));
    Feed(PadDevice(true, 0));  // announced again: still one pad, one reference
    EXPECT_EQ(translator.openPads(), std::vector<int32_t>{3});
    // A second reference would keep the pad open after its single Close on removal.
    EXPECT_EQ(pads.references[3], 1);

    // Index 4 is not in the map, so Open returns -1, and that value must not enter the list of
    // open pads.
    Feed(PadDevice(true, 4));    // a device that cannot be opened
    Feed(PadDevice(false, 99));  // a removal of a pad never opened
    EXPECT_EQ(translator.openPads(), std::vector<int32_t>{3});
    EXPECT_TRUE(input.padConnected());

    translator.CloseAllPads();
    EXPECT_EQ(pads.references[3], 0);
    EXPECT_TRUE(translator.openPads().empty());
}

// A translator built without pad devices has nothing to open a pad with, so it must ignore the
// added event and also the button event that follows.
TEST_F(EventTranslatorTest, PadEventsWithoutAPadAreIgnored) {
    EventTranslator noPads;
    noPads.Translate(PadDevice(true, 0), input, view);
    noPads.Translate(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_A, true), input, view);
    EXPECT_FALSE(input.padConnected());
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
}

TEST_F(EventTranslatorTest, TriggersAndButtonsMap) {
    pads.instanceForDevice = {{0, 1}};
    Feed(PadDevice(true, 0));
    Feed(PadAxisEvent(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    // A stick's negative end reaches one step further than its positive end. -32768 / 32767 is
    // slightly below -1, so the result has to be limited to exactly -1.
    Feed(PadAxisEvent(1, SDL_CONTROLLER_AXIS_LEFTY, -32768));
    Feed(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    Feed(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_START, true));
    Feed(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_GUIDE, true));  // not one of the game's buttons
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::TriggerRight), 1.0f);
    EXPECT_FLOAT_EQ(input.GetPadAxis(PadAxis::LeftY), -1.0f);
    EXPECT_TRUE(input.GetPadButton(PadButton::DPadLeft));
    EXPECT_TRUE(input.GetPadButton(PadButton::Start));
    Feed(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_START, false));
    EXPECT_FALSE(input.GetPadButton(PadButton::Start));
}

// One raw value with both results expected from it, since sticks and triggers have different dead
// zones and only sticks have a negative side.
struct AxisCase {
    int16_t raw;
    float stick;    // expected NormaliseStick
    float trigger;  // expected NormaliseTrigger
};

class PadAxisNormalising : public testing::TestWithParam<AxisCase> {};

// The raw value is divided by 32767, the dead zone is subtracted and the rest is stretched back to
// full range. For 16384, about 0.5, a stick gives 0.38 / 0.88 = 0.432 and a trigger 0.46 / 0.96 =
// 0.479. 3900 is about 0.119: zero for a stick, about 0.082 for a trigger. The tolerance absorbs
// 1311 lying a hair above 0.04 and 16384 a hair above one half.
TEST_P(PadAxisNormalising, DeadZoneAndRange) {
    EXPECT_NEAR(EventTranslator::NormaliseStick(GetParam().raw), GetParam().stick, 1e-4f);
    EXPECT_NEAR(EventTranslator::NormaliseTrigger(GetParam().raw), GetParam().trigger, 1e-4f);
}

// Raw values chosen at the dead zones' edges: 3932 is 0.12 of full scale, 1311 is 0.04.
INSTANTIATE_TEST_SUITE_P(Table, PadAxisNormalising,
                         testing::Values(AxisCase{0, 0.0f, 0.0f}, AxisCase{1311, 0.0f, 0.0f},
                                         AxisCase{3900, 0.0f, (3900 / 32767.0f - 0.04f) / 0.96f},
                                         AxisCase{-3900, 0.0f, 0.0f},
                                         AxisCase{16384, (0.5f - 0.12f) / 0.88f, (0.5f - 0.04f) / 0.96f},
                                         AxisCase{-16384, -(0.5f - 0.12f) / 0.88f, 0.0f}, AxisCase{32767, 1.0f, 1.0f},
                                         AxisCase{-32768, -1.0f, 0.0f}));

}  // namespace
