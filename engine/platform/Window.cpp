#include "engine/platform/Window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <map>

#include "engine/core/Log.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/PadDevices.hpp"

namespace engine {

namespace {

class SdlPads final : public PadDevices {
public:
    ~SdlPads() override {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    }

    int32_t Open(int deviceIndex) override {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (pad == nullptr) {
            Log::Warning("game controller {} could not be opened: {}", deviceIndex, SDL_GetError());
            return -1;
        }
        const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        auto [it, added] = pads_.emplace(id, pad);
        // Opening an open pad hands out another reference to the same handle; keep one.
        if (!added) SDL_GameControllerClose(pad);
        if (added)
            Log::Info("game controller connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
        return id;
    }

    void Close(int32_t instanceId) override {
        auto it = pads_.find(instanceId);
        if (it == pads_.end()) return;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }

private:
    std::map<int32_t, SDL_GameController*> pads_;
};

// Adaptive vsync lets a late frame tear instead of waiting a whole refresh; not every driver has it.
int ChooseSwapInterval(bool vsync) {
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        return 0;
    }
    if (SDL_GL_SetSwapInterval(-1) == 0) return -1;
    if (SDL_GL_SetSwapInterval(1) == 0) return 1;
    Log::Warning("vsync is not available: {}", SDL_GetError());
    return 0;
}

}  // namespace

Window::Window() : pads_(std::make_unique<SdlPads>()), translator_(pads_.get()) {}

Window::~Window() {
    translator_.CloseAllPads();
    pads_.reset();
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (padsInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps process-wide helpers (its D-Bus connection) until a full quit; nothing else here uses SDL.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (options.size.x <= 0 || options.size.y <= 0) {
        error = fmt::format("window size {}x{} is empty", options.size.x, options.size.y);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("no display: SDL_Init video failed: {}", SDL_GetError());
        return nullptr;
    }
    w->videoInit_ = true;
    // With no X11 or Wayland display SDL falls back to drivers that draw nowhere. A window run that
    // silently renders into nothing helps no one; those drivers are for runs that ask for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible =
        driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    if (invisible && (requested == nullptr || SDL_strcasestr(requested, driver) == nullptr)) {
        error = fmt::format(
            "no display: SDL found no X11 or Wayland display (is DISPLAY set?) and fell back to its "
            "'{}' driver; set SDL_VIDEODRIVER={} to render without a display",
            driver, driver);
        return nullptr;
    }
    // Pads are optional: a machine without joystick support still plays with keys and touches.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        w->padsInit_ = true;
    else
        Log::Warning("game controllers unavailable: {}", SDL_GetError());

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The renderer multisamples in its own offscreen buffers; a multisampled window would only cost memory.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A screen that encodes sRGB itself lets the renderer draw the picture straight onto it, without
    // an offscreen copy; where the display has no such format the window is made without.
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1);
    w->window_ = SDL_CreateWindow("Stompolis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                                  options.size.y, flags);
    if (w->window_ == nullptr) {
        SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
        w->window_ = SDL_CreateWindow("Stompolis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                                      options.size.y, flags);
    }
    if (w->window_ == nullptr) {
        error = fmt::format(
            "OpenGL 3.3 core context not available: cannot create a window with a 24-bit depth "
            "and 8-bit stencil buffer: {}",
            SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        error = fmt::format("OpenGL 3.3 core context not available: {}", SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
        error = fmt::format("OpenGL 3.3 core context not available: cannot make it current: {}", SDL_GetError());
        return nullptr;
    }
    const int version = epoxy_gl_version();
    if (!epoxy_is_desktop_gl() || version < 33) {
        error = fmt::format("OpenGL 3.3 core context not available: the driver gave {} {}.{}",
                            epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES", version / 10, version % 10);
        return nullptr;
    }
    w->swapInterval_ = ChooseSwapInterval(options.vsync);
    // SDL starts with text input on; the game's keys must not also type until a text field asks.
    SDL_StopTextInput();

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const glm::ivec2 pixels = w->drawableSize();
    Log::Info("window {}x{} ({}x{} pixels), OpenGL {}.{} on {}, swap interval {}", w->size().x, w->size().y, pixels.x,
              pixels.y, version / 10, version % 10, renderer ? renderer : "?", w->swapInterval_);
    Input::Get().SetScreenSize(pixels);
    return w;
}

void Window::PumpEvents() {
    Input& input = Input::Get();
    EventView view{size(), drawableSize()};
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // SDL has already applied a queued resize to the window when it is read, so fresh geometry is right.
        if (event.type == SDL_WINDOWEVENT) view = {size(), drawableSize()};
        const EventAction action = translator_.Translate(event, input, view);
        if (action == EventAction::ToggleFullscreen) ToggleFullscreen();
        if (action == EventAction::Screenshot) screenshotRequested_ = true;
    }
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 pixels{0};
    SDL_GL_GetDrawableSize(window_, &pixels.x, &pixels.y);
    return pixels;
}

glm::ivec2 Window::size() const {
    glm::ivec2 points{0};
    SDL_GetWindowSize(window_, &points.x, &points.y);
    return points;
}

bool Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("cannot {} fullscreen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
        return false;
    }
    // The resize event follows later; the UI lays out against the new size from this frame on.
    Input::Get().SetScreenSize(drawableSize());
    return true;
}

bool Window::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SetIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return;
    // SDL only reads the pixels while setting the icon, so the surface may borrow them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) {
        Log::Warning("window icon: {}", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::StartTextInput() { SDL_StartTextInput(); }

void Window::StopTextInput() { SDL_StopTextInput(); }

}  // namespace engine
