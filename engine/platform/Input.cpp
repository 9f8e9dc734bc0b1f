/*
 * Holds the current state of each device next to the edges and events of the running frame.
 * Producers call the setters, which compare new values with the held ones to find edges;
 * BeginFrame then wipes the edges, events and text but leaves held state alone.
 */
#include "engine/platform/Input.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Input& Input::Get() {
    static Input input;
    return input;
}

void Input::BeginFrame() {
    events_.clear();
    keysDown_.fill(false);
    keysUp_.fill(false);
    padDown_.fill(false);
    text_.clear();
    focusLost_ = focusGained_ = false;
}

// Repeating the current state makes no edge.
void Input::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    (focused ? focusGained_ : focusLost_) = true;
}

void Input::Reset() {
    // The window keeps its size through a reset, so it is carried over the fresh object.
    const glm::ivec2 screen = screen_;
    *this = Input();
    screen_ = screen;
}

void Input::PushPointer(PointerEvent::Type type, int id, glm::vec2 position) {
    events_.push_back({type, id, position});
    if (type == PointerEvent::Type::Down) lastDevice_ = Device::Pointer;
    // Each id is listed at most once, however often Down repeats.
    auto it = std::find(downPointers_.begin(), downPointers_.end(), id);
    if (type == PointerEvent::Type::Down && it == downPointers_.end()) downPointers_.push_back(id);
    if (type == PointerEvent::Type::Up && it != downPointers_.end()) downPointers_.erase(it);
}

bool Input::IsPointerDown(int id) const {
    return std::find(downPointers_.begin(), downPointers_.end(), id) != downPointers_.end();
}

void Input::SetKey(Key key, bool down) {
    const size_t i = Index(key);
    // The edge tests need the old state, so keys_ is written last; key repeats therefore make no
    // new edge.
    if (down && !keys_[i]) keysDown_[i] = true;
    if (down && !keys_[i]) lastDevice_ = Device::KeysOrPad;
    if (!down && keys_[i]) keysUp_[i] = true;
    keys_[i] = down;
}

void Input::SetPadButton(PadButton b, bool down) {
    const size_t i = Index(b);
    if (down && !pad_[i]) padDown_[i] = true;
    if (down) lastDevice_ = Device::KeysOrPad;
    pad_[i] = down;
}

void Input::SetPadAxis(PadAxis a, float value) {
    axes_[Index(a)] = std::clamp(value, -1.0f, 1.0f);
    // A stick pushed past half way is the player steering, not drift.
    if (std::abs(value) > 0.5f) lastDevice_ = Device::KeysOrPad;
}

void Input::SetPadConnected(bool connected) {
    padConnected_ = connected;
    // No release events will come from a missing pad, so its buttons and axes go to rest here.
    if (!connected) {
        pad_.fill(false);
        axes_.fill(0.0f);
    }
}

void Input::PushText(const std::string& utf8) { text_ += utf8; }

}  // namespace engine
