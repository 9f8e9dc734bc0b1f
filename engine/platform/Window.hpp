#pragma once
// The game's one window: SDL2 with an OpenGL 3.3 core context loaded through libepoxy. It also owns the
// event pump that feeds engine::Input, and the game controllers that pump opens.

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/EventTranslator.hpp"

struct SDL_Window;

namespace engine {

class PadDevices;

struct WindowOptions {
    glm::ivec2 size{1280, 720};  // window coordinates; ignored while fullscreen
    bool fullscreen = false;     // fullscreen at the desktop's resolution (no mode switch)
    bool vsync = true;           // off for benchmarks and screenshot runs
    bool hidden = false;         // never shown (tests, offscreen captures)
};

class Window {
public:
    // Returns null with `error` set when there is no display or no OpenGL 3.3 core context; never aborts.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's queue into engine::Input, for the next frame (the frame that ends clears what it
    // used: Input::BeginFrame). Alt+Enter and F11 toggle
    // fullscreen here (Alt+Enter is not passed on as Enter; F11 still shows as Key::F11, so the game must
    // not toggle on it again).
    void PumpEvents();
    // True once after F12 or the pad's Back + A was pressed in a pump: the player wants a screenshot.
    bool TakeScreenshotRequest() {
        const bool asked = screenshotRequested_;
        screenshotRequested_ = false;
        return asked;
    }

    glm::ivec2 drawableSize() const;  // pixels, what GL renders into
    glm::ivec2 size() const;          // window coordinates, what the desktop sizes the window by
    bool SetFullscreen(bool fullscreen);
    bool ToggleFullscreen() { return SetFullscreen(!isFullscreen()); }
    bool isFullscreen() const;
    void Swap();
    void SetTitle(const std::string& title);
    // The icon the desktop shows for the window: `rgba` holds width * height * 4 bytes, top row first.
    void SetIcon(int width, int height, const std::vector<uint8_t>& rgba);
    // Text events (SDL_TEXTINPUT) flow only between these; typing into the game's keys would otherwise
    // also produce text and, on some desktops, an input-method popup.
    void StartTextInput();
    void StopTextInput();

    // 0 off, 1 vsync, -1 adaptive vsync (late frames tear instead of waiting a whole refresh).
    int swapInterval() const { return swapInterval_; }
    const EventTranslator& events() const { return translator_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoInit_ = false;
    bool padsInit_ = false;
    int swapInterval_ = 0;
    bool screenshotRequested_ = false;
    std::unique_ptr<PadDevices> pads_;
    EventTranslator translator_;
};

}  // namespace engine
