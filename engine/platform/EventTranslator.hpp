#pragma once
// Turns SDL events into the input layer's terms: the mouse's left button and touches become pointers
// in drawable pixels, scancodes become engine keys, every open game controller feeds the pad state.
// It holds no window: the pump passes the window's geometry with each event, so tests can feed it
// hand-made SDL_Events.

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

union SDL_Event;

namespace engine {

class Input;
class PadDevices;

// The window geometry an event is read against. SDL reports mouse positions in window coordinates and
// touches normalised to 0..1; the input layer wants drawable pixels (the two differ on high-DPI screens).
struct EventView {
    glm::ivec2 windowSize{1280, 720};
    glm::ivec2 pixelSize{1280, 720};
};

// What the pump must do beyond feeding the input layer.
enum class EventAction : uint8_t { None, ToggleFullscreen, Screenshot };

class EventTranslator {
public:
    // `pads` may be null (no controller support); it must outlive the translator.
    explicit EventTranslator(PadDevices* pads = nullptr) : pads_(pads) {}

    EventAction Translate(const SDL_Event& event, Input& input, const EventView& view);

    // Instance id of the first pad opened, or -1 when none is open. Every open pad feeds the input
    // layer: with several, any of them steers.
    int32_t activePad() const { return openPads_.empty() ? -1 : openPads_.front(); }
    // Open pads in the order they were opened.
    const std::vector<int32_t>& openPads() const { return openPads_; }
    // Closes every open pad (before SDL's controller subsystem shuts down).
    void CloseAllPads();

    // Raw SDL stick value (-32768..32767) to -1..1 with a dead zone; the range outside the dead zone is
    // rescaled so a stick just past it reads near 0, not a jump to the dead-zone value.
    static float NormaliseStick(int16_t raw);
    // Raw SDL trigger value (0..32767) to 0..1 with a small dead zone.
    static float NormaliseTrigger(int16_t raw);

    static constexpr float STICK_DEAD_ZONE = 0.12f;
    static constexpr float TRIGGER_DEAD_ZONE = 0.04f;
    // SDL has 512 scancodes; the translator keeps which physical keys are held so that a logical key fed
    // by two of them (both shifts, both Enters) stays down until the last one is released.
    static constexpr size_t SCANCODE_SLOTS = 512;

private:
    void OnKey(const SDL_Event& event, Input& input, EventAction& action);
    void OnFinger(const SDL_Event& event, Input& input, const EventView& view);
    void OnPadAdded(int deviceIndex, Input& input);
    void OnPadRemoved(int32_t instanceId, Input& input);
    void OnFocusLost(Input& input);
    bool IsOpen(int32_t instanceId) const;
    int FingerPointer(int64_t touchId, int64_t fingerId) const;
    int AllocateFingerPointer(int64_t touchId, int64_t fingerId);

    struct Finger {
        int64_t touchId;
        int64_t fingerId;
        int pointer;  // 1 and up, the smallest free one when the finger went down
    };

    PadDevices* pads_;
    std::vector<int32_t> openPads_;
    std::vector<Finger> fingers_;
    std::bitset<SCANCODE_SLOTS> heldScancodes_;
};

}  // namespace engine
