#pragma once
// A hidden SDL window with a GL 3.3 core context, for the renderer's GL tests and the look program.
// Without a display (a headless CI machine) Create fails with the reason and callers skip.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/QualitySettings.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace rendertest {

class GlContext {
public:
    GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext() { Destroy(); }

    bool Create(glm::ivec2 size, std::string& why) {
        // Only a real display (X11 or Wayland, e.g. under xvfb-run): SDL's fallback drivers would give
        // a software context whose driver leaks past exit and upsets the leak checker of the main list.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            why = "no display (run under xvfb-run for the GL cases)";
            return false;
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why = std::string("no display for a GL window: ") + SDL_GetError();
            return false;
        }
        sdlStarted_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // As the game's window asks: an sRGB screen where the display has one.
        SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1);
        window_ = SDL_CreateWindow("render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.x, size.y,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
            window_ = SDL_CreateWindow("render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.x, size.y,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        if (window_ == nullptr) {
            why = std::string("cannot open a GL window: ") + SDL_GetError();
            Destroy();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            why = std::string("no GL 3.3 core context: ") + SDL_GetError();
            Destroy();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        size_ = size;
        return true;
    }

    void Destroy() {
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        context_ = nullptr;
        window_ = nullptr;
        sdlStarted_ = false;
    }

    glm::ivec2 size() const { return size_; }
    void Swap() { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlStarted_ = false;
    glm::ivec2 size_{0};
};

// A suite whose cases share one hidden GL window of W x H; without a display every case skips. The
// suite's own type makes each suite's window its own.
template <class Suite, int W = 320, int H = 180>
class GlSuite : public RenderTest {
protected:
    static constexpr glm::ivec2 SIZE{W, H};
    static void SetUpTestSuite() {
        context_ = std::make_unique<GlContext>();
        if (!context_->Create(SIZE, why_)) context_.reset();
    }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        RenderTest::SetUp();
        if (!context_) GTEST_SKIP() << why_;
        engine::QualitySettings::SetLevel(engine::QualitySettings::NORMAL);
    }

    static inline std::unique_ptr<GlContext> context_;
    static inline std::string why_;
};

// A GlSuite whose cases each get a started Renderer, gone again (after the case's objects, whose GL
// names it collects) before the next case, with the quality back at Normal.
template <class Suite, int W = 320, int H = 180>
class RendererSuite : public GlSuite<Suite, W, H> {
protected:
    using GlSuite<Suite, W, H>::SIZE;
    void SetUp() override {
        GlSuite<Suite, W, H>::SetUp();
        if (this->IsSkipped()) return;
        renderer = std::make_unique<engine::Renderer>();
        std::string error;
        ASSERT_TRUE(renderer->Init(error)) << error;
    }
    void TearDown() override {
        RenderTest::TearDown();
        renderer.reset();
        engine::QualitySettings::SetLevel(engine::QualitySettings::NORMAL);
    }
    // One frame drawn without a GL error, read back.
    std::vector<uint8_t> Frame() {
        renderer->Render(SIZE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return engine::Renderer::ReadPixels(SIZE);
    }

    std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace rendertest
