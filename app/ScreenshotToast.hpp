#pragma once
// A short note over the game ("Saved stompolis-....png"), on a canvas of its own above every other, for
// a few seconds of real time (it stays up and goes away on time while the game is paused too).

#include <chrono>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

class ScreenshotToast {
public:
    static constexpr double SECONDS = 2.5;

    void Show(const std::string& text);
    // Takes the note down once its time is over; call once a drawn frame.
    void Update();
    bool shown() const { return root_.Get() != nullptr; }

private:
    engine::Handle<engine::GameObject> root_;  // empty again when its scene is unloaded
    std::chrono::steady_clock::time_point until_{};
};
