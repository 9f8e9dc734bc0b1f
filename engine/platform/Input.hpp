#pragma once
// The one input layer every device feeds: pointers (mouse and touch), keys, gamepads and text.
// The platform layer (or a test) writes it; the UI event system and the game's controls read it.
// Pointer positions are in window pixels with the origin at the top left.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

enum class Key : uint8_t {
    Unknown,
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    W,
    A,
    S,
    D,
    E,
    Q,
    P,
    F11,
    LeftShift,
    LeftAlt,
    Num1,  // the number row's 1 to 4
    Num2,
    Num3,
    Num4,
    Count
};

enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct PointerEvent {
    enum class Type : uint8_t { Down, Move, Up };
    Type type = Type::Down;
    // 0 is the mouse (its left button); touches are 1 and up, stable while the finger stays down.
    int id = 0;
    glm::vec2 position{0.0f};
};

class Input {
public:
    static Input& Get();

    static constexpr int MOUSE_POINTER = 0;
    // What the player touched last: a pointer (touch or mouse), or a key or pad. On-screen controls
    // step aside while keys or a pad steer, and come back with a touch.
    enum class Device : uint8_t { Pointer, KeysOrPad };

    // Starts a new input frame: clears the last frame's pointer events, key and button edges and typed
    // text. The game's frame (game::GameSession::Step) calls it once the frame is over.
    void BeginFrame();
    // Forgets everything, as after a focus loss (keys held while the window lost focus are released).
    void Reset();

    // Producer side (the platform's event pump, tests, the bot).
    void PushPointer(PointerEvent::Type type, int id, glm::vec2 position);
    void SetKey(Key key, bool down);
    void SetPadButton(PadButton b, bool down);
    void SetPadAxis(PadAxis a, float value);  // sticks -1..1 (y down is positive), triggers 0..1
    void SetPadConnected(bool connected);
    void PushText(const std::string& utf8);
    void SetScreenSize(glm::ivec2 pixels) { screen_ = pixels; }
    void RequestQuit() { quit_ = true; }
    // The window gained or lost the keyboard focus (or was minimised); a loss shows as focusLost() for
    // the frame it happened in. Runs without a window are always focused.
    void SetFocused(bool focused);
    void NoteDevice(Device d) { lastDevice_ = d; }

    // Consumer side.
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }
    bool IsPointerDown(int id) const;
    bool GetKey(Key k) const { return keys_[Index(k)]; }
    bool GetKeyDown(Key k) const { return keysDown_[Index(k)]; }
    bool GetKeyUp(Key k) const { return keysUp_[Index(k)]; }
    bool GetPadButton(PadButton b) const { return pad_[Index(b)]; }
    bool GetPadButtonDown(PadButton b) const { return padDown_[Index(b)]; }
    float GetPadAxis(PadAxis a) const { return axes_[Index(a)]; }
    bool padConnected() const { return padConnected_; }
    const std::string& text() const { return text_; }
    glm::ivec2 screenSize() const { return screen_; }
    bool quitRequested() const { return quit_; }
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }
    Device lastDevice() const { return lastDevice_; }

private:
    template <class E>
    static size_t Index(E e) {
        return static_cast<size_t>(e);
    }

    std::vector<PointerEvent> events_;
    std::vector<int> downPointers_;
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{}, keysDown_{}, keysUp_{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> pad_{}, padDown_{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> axes_{};
    bool padConnected_ = false;
    std::string text_;
    glm::ivec2 screen_{1280, 720};
    bool quit_ = false;
    bool focused_ = true, focusLost_ = false, focusGained_ = false;
    Device lastDevice_ = Device::Pointer;
};

}  // namespace engine
