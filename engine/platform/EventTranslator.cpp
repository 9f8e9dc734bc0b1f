/*
 * Feeds SDL events one at a time into Input and hands back what the caller must do itself, such as
 * toggling fullscreen. Translate sorts events by type: mouse, pad button and pad axis events are
 * converted in place, while keys, fingers, pads coming and going and focus loss go to their own
 * handlers. Between events it remembers held scancodes, touching fingers and open pads, so that
 * later motion and releases find the press or device they belong to. A focus loss forgets the held
 * keys and fingers but keeps the pads open.
 */
#include "engine/platform/EventTranslator.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/PadDevices.hpp"

namespace engine {

// heldScancodes_ is indexed directly by scancode, so it needs a bit for every one SDL defines.
static_assert(SDL_NUM_SCANCODES <= EventTranslator::SCANCODE_SLOTS);

namespace {

// Keys by scancode, that is by position: WASD, E and Q sit under the left hand on any layout.
constexpr std::array<std::pair<SDL_Scancode, Key>, 29> KEY_MAP{{
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_W, Key::W},
    {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},
    {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E},
    {SDL_SCANCODE_Q, Key::Q},
    {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_F11, Key::F11},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::LeftShift},
    {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::LeftAlt},
    {SDL_SCANCODE_1, Key::Num1},
    {SDL_SCANCODE_2, Key::Num2},
    {SDL_SCANCODE_3, Key::Num3},
    {SDL_SCANCODE_4, Key::Num4},
}};

// Linear search of the map. Unlisted scancodes give Unknown, F12 among them, which is why OnKey
// tests that one by scancode.
Key KeyFor(SDL_Scancode code) {
    for (const auto& [scancode, key] : KEY_MAP)
        if (scancode == code) return key;
    return Key::Unknown;
}

// On false `out` is left unwritten, so callers must check the result before reading it.
bool PadButtonFor(uint8_t sdlButton, PadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

// Same contract as PadButtonFor: `out` is written just when the result is true.
bool PadAxisFor(uint8_t sdlAxis, PadAxis& out) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = PadAxis::TriggerLeft;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = PadAxis::TriggerRight;
            return true;
        default:
            return false;
    }
}

// Scales by the ratio of drawable to window size: with a 1280x720 window and 2560x1440 pixels,
// (100, 50) becomes (200, 100). The max with 1 keeps a zero-sized window from dividing by zero.
glm::vec2 MouseToPixels(int x, int y, const EventView& view) {
    const glm::vec2 scale = glm::vec2(view.pixelSize) / glm::max(glm::vec2(view.windowSize), glm::vec2(1.0f));
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
}

// Works on the magnitude and puts the sign back at the end. With a dead zone of 0.12, 0.56 gives
// (0.56 - 0.12) / 0.88 = 0.5, and -0.56 gives -0.5. `deadZone` must stay below 1, or the divisor
// is no longer positive.
float ApplyDeadZone(float value, float deadZone) {
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) return 0.0f;
    return std::copysign(std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone)), value);
}

}  // namespace

float EventTranslator::NormaliseStick(int16_t raw) {
    // -32768 would read a hair past -1; the clamp keeps both ends symmetric.
    return ApplyDeadZone(std::max(-1.0f, static_cast<float>(raw) / 32767.0f), STICK_DEAD_ZONE);
}

// Negative raw values count as a released trigger. A trigger at 0.52 of its travel reads (0.52 -
// 0.04) / 0.96 = 0.5.
float EventTranslator::NormaliseTrigger(int16_t raw) {
    return ApplyDeadZone(std::max(0.0f, static_cast<float>(raw) / 32767.0f), TRIGGER_DEAD_ZONE);
}

EventAction EventTranslator::Translate(const SDL_Event& event, Input& input, const EventView& view) {
    EventAction action = EventAction::None;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would be a second pointer.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // An up without a down (the press was swallowed by a focus loss) is not the UI's concern.
            if (down == input.IsPointerDown(Input::MOUSE_POINTER)) break;
            input.PushPointer(down ? PointerEvent::Type::Down : PointerEvent::Type::Up, Input::MOUSE_POINTER,
                              MouseToPixels(event.button.x, event.button.y, view));
            break;
        }
        // Motion without a pressed button is dropped here, so hovering makes no pointer events.
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID || !input.IsPointerDown(Input::MOUSE_POINTER)) break;
            const glm::vec2 at = MouseToPixels(event.motion.x, event.motion.y, view);
            // A release we never saw (outside the window without capture) shows as motion with the button up.
            const bool held = (event.motion.state & SDL_BUTTON_LMASK) != 0;
            // Once this has pushed an Up, the pointer is no longer down, so a real release
            // arriving late is ignored by the check in the button case.
            input.PushPointer(held ? PointerEvent::Type::Move : PointerEvent::Type::Up, Input::MOUSE_POINTER, at);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            OnFinger(event, input, view);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(event, input, action);
            break;
        case SDL_TEXTINPUT:
            input.PushText(event.text.text);
            break;
        // `which` is a device index in the added event but an instance id in the removed one, so
        // the two handlers take different numbers.
        case SDL_CONTROLLERDEVICEADDED:
            OnPadAdded(event.cdevice.which, input);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            OnPadRemoved(event.cdevice.which, input);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton button;
            // Pads that are not in openPads_ are ignored. The button is read further down, which
            // is fine because a failed lookup leaves the case here.
            if (!IsOpen(event.cbutton.which) || !PadButtonFor(event.cbutton.button, button)) break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            // Back + A together is the pad's screenshot chord, in either order.
            if (down && ((button == PadButton::A && input.GetPadButton(PadButton::Back)) ||
                         (button == PadButton::Back && input.GetPadButton(PadButton::A))))
                action = EventAction::Screenshot;
            // The chord's buttons still reach the input layer; the screenshot comes on top of the
            // press.
            input.SetPadButton(button, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            PadAxis axis;
            if (!IsOpen(event.caxis.which) || !PadAxisFor(event.caxis.axis, axis)) break;
            // Triggers rest at one end of their range and sticks in the middle, so each kind has
            // its own clamp and dead zone.
            const bool trigger = axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight;
            input.SetPadAxis(axis, trigger ? NormaliseTrigger(event.caxis.value) : NormaliseStick(event.caxis.value));
            break;
        }
        case SDL_WINDOWEVENT:
            // The size comes from the view, not from the event, whose numbers are in window
            // coordinates rather than drawable pixels.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.SetScreenSize(view.pixelSize);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                OnFocusLost(input);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.SetFocused(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Log::Debug("window focus {}", event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? "gained" : "lost");
            break;
        case SDL_QUIT:
            input.RequestQuit();
            break;
        default:
            break;
    }
    return action;
}

// Handles the window chords first, then updates the logical key. Alt+Enter returns early, so the
// game does not see that Enter press; its release does go through, but makes no edge if the key
// was never down. F11 both toggles fullscreen and is passed on as a key.
void EventTranslator::OnKey(const SDL_Event& event, Input& input, EventAction& action) {
    const SDL_Scancode code = event.key.keysym.scancode;
    const bool down = event.type == SDL_KEYDOWN;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (down && enter && (event.key.keysym.mod & KMOD_ALT) != 0) {
        // The fullscreen chord belongs to the window; a repeat while held must not flip it back and forth.
        if (event.key.repeat == 0) action = EventAction::ToggleFullscreen;
        return;
    }
    if (down && code == SDL_SCANCODE_F11 && event.key.repeat == 0) action = EventAction::ToggleFullscreen;
    if (down && code == SDL_SCANCODE_F12 && event.key.repeat == 0) action = EventAction::Screenshot;

    const Key key = KeyFor(code);
    // The cast turns a negative code into a huge one, so this single comparison guards both ends
    // of the bitset.
    if (key == Key::Unknown || static_cast<size_t>(code) >= SCANCODE_SLOTS) return;
    heldScancodes_[code] = down;
    bool anyHeld = false;
    // Recomputes the logical key from all its physical ones. With both shifts held, releasing the
    // left leaves the right one's bit set, so LeftShift stays down; releasing the right then
    // clears it.
    for (const auto& [scancode, mapped] : KEY_MAP)
        if (mapped == key && heldScancodes_[scancode]) anyHeld = true;
    input.SetKey(key, anyHeld);
}

// Looks for both ids together, and returns -1 for a finger that is not being tracked.
int EventTranslator::FingerPointer(int64_t touchId, int64_t fingerId) const {
    for (const Finger& f : fingers_)
        if (f.touchId == touchId && f.fingerId == fingerId) return f.pointer;
    return -1;
}

// Tries numbers from 1 upwards, 0 being the mouse: with 1 and 3 in use the new finger gets 2. The
// finger must not be in the list yet, or it would hold two pointers; OnFinger looks it up first.
int EventTranslator::AllocateFingerPointer(int64_t touchId, int64_t fingerId) {
    int pointer = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == pointer; }))
        ++pointer;
    fingers_.push_back({touchId, fingerId, pointer});
    return pointer;
}

void EventTranslator::OnFinger(const SDL_Event& event, Input& input, const EventView& view) {
    // SDL's touch copies of mouse input (off by default on desktops) would duplicate pointer 0.
    if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    const int64_t touchId = event.tfinger.touchId;
    const int64_t fingerId = event.tfinger.fingerId;
    // Touch positions are fractions of the window, so (0.5, 0.5) with 1280x720 pixels is (640,
    // 360).
    const glm::vec2 at = glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(view.pixelSize);
    int pointer = FingerPointer(touchId, fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A second down for a finger already tracked reuses its pointer.
        if (pointer < 0) pointer = AllocateFingerPointer(touchId, fingerId);
        input.PushPointer(PointerEvent::Type::Down, pointer, at);
        return;
    }
    // Motion or lift of a finger that went down before a focus loss: its pointer is already gone.
    if (pointer < 0) return;
    if (event.type == SDL_FINGERMOTION) {
        input.PushPointer(PointerEvent::Type::Move, pointer, at);
        return;
    }
    input.PushPointer(PointerEvent::Type::Up, pointer, at);
    // Frees the number for the next finger that goes down.
    std::erase_if(fingers_, [&](const Finger& f) { return f.pointer == pointer; });
}

// Opens the device and records its instance id, which later button, axis and removal events carry.
// A negative id means there is no pad to track.
void EventTranslator::OnPadAdded(int deviceIndex, Input& input) {
    if (pads_ == nullptr) return;
    const int32_t id = pads_->Open(deviceIndex);
    if (id < 0) return;
    if (std::find(openPads_.begin(), openPads_.end(), id) != openPads_.end()) {
        // Already open (SDL announces present pads at start-up too): give back the extra reference.
        pads_->Close(id);
        return;
    }
    openPads_.push_back(id);
    // Further pads join the shared pad state, so just the first one has to announce a connection.
    if (openPads_.size() == 1) input.SetPadConnected(true);
}

void EventTranslator::OnPadRemoved(int32_t instanceId, Input& input) {
    auto it = std::find(openPads_.begin(), openPads_.end(), instanceId);
    if (it == openPads_.end()) return;
    // Erased before the emptiness check below, which must count the remaining pads alone.
    openPads_.erase(it);
    if (pads_ != nullptr) pads_->Close(instanceId);
    // Any pad steers, so what the removed one held is released; the others go on from rest.
    input.SetPadConnected(false);
    if (!openPads_.empty()) input.SetPadConnected(true);
}

void EventTranslator::OnFocusLost(Input& input) {
    // Releases arrive at the window that has focus, so whatever was held now would stick forever.
    // A quit request and a connected pad are not "held" and survive.
    const bool quit = input.quitRequested();
    // Read before Reset, which would put the last device back to Pointer and so change what the
    // on-screen controls do.
    const Input::Device device = input.lastDevice();
    input.Reset();
    if (quit) input.RequestQuit();
    // Has to follow Reset: that makes the input focused again, and this call then records the loss
    // for the current frame.
    input.SetFocused(false);
    input.NoteDevice(device);
    input.SetPadConnected(!openPads_.empty());
    heldScancodes_.reset();
    // Later motion or lifts of these fingers find no pointer and are dropped by OnFinger; a new
    // touch starts afresh.
    fingers_.clear();
}

bool EventTranslator::IsOpen(int32_t instanceId) const {
    return std::find(openPads_.begin(), openPads_.end(), instanceId) != openPads_.end();
}

// Emptying the list makes a second call harmless. The input layer is not told, so its pad state
// stays as it was.
void EventTranslator::CloseAllPads() {
    if (pads_ != nullptr)
        for (int32_t id : openPads_) pads_->Close(id);
    openPads_.clear();
}

}  // namespace engine
