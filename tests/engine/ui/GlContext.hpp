#pragma once
// A hidden SDL window with an OpenGL 3.3 core context for the UI's GL test and its look tool. Open
// returns null (with the reason) where there is no display, so the test can skip.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

class GlContext {
public:
    static std::unique_ptr<GlContext> Open(int width, int height, std::string& error) {
        // Only a real display (X11 or Wayland, e.g. under xvfb-run): SDL's fallback drivers would give
        // a software context whose driver leaks past exit and upsets the leak checker of the main list.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            error = "no display (run under xvfb-run for the GL cases)";
            return nullptr;
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        auto ctx = std::unique_ptr<GlContext>(new GlContext());
        ctx->window_ = SDL_CreateWindow("ui test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (ctx->window_ == nullptr) {
            error = std::string("no window: ") + SDL_GetError();
            return nullptr;
        }
        ctx->context_ = SDL_GL_CreateContext(ctx->window_);
        if (ctx->context_ == nullptr) {
            error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return nullptr;
        }
        SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
        ctx->width_ = width;
        ctx->height_ = height;
        return ctx;
    }
    ~GlContext() {
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // The back buffer as RGBA rows from the top.
    std::vector<unsigned char> Read() const {
        std::vector<unsigned char> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        std::vector<unsigned char> flipped(px.size());
        const size_t row = static_cast<size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(&px[static_cast<size_t>(height_ - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
        return flipped;
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace uitest
