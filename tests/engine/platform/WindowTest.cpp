// A real window under a display (Xvfb in CI): a GL 3.3 core context, screenshots and the live event pump.
// Every case skips when no display is available, so the suite still passes headless.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Input.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/platform/Window.hpp"
#include "support/TempDir.hpp"

namespace {

using engine::Input;
using engine::Key;
using engine::Window;
using engine::WindowOptions;

// The height is even, so the two-colour test can split it into halves of exactly 120 rows.
constexpr glm::ivec2 SIZE{320, 240};

// Each case gets its own hidden window, while the Input behind Input::Get() is shared by them all.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.size = SIZE;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        window = Window::Open(options, error);
        // A skip in SetUp also keeps the test body from running, so the cases can use the window
        // without a null check.
        if (window == nullptr) GTEST_SKIP() << "no window: " << error;
        // Keys and events left by an earlier case go here. The screen size survives a reset, so
        // the size stored while opening can still be checked.
        Input::Get().Reset();
    }

    std::unique_ptr<Window> window;
    testsupport::TempDir temp;
};

struct Rgba {
    int r, g, b, a;
};

// Expects tightly packed RGBA rows, top row first. With a width of 320, pixel (0, 120) starts at
// byte (120 * 320 + 0) * 4 = 153600.
Rgba PixelAt(const stbi_uc* pixels, int width, int x, int y) {
    const stbi_uc* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(Rgba got, Rgba want, const char* where) {
    // One step of slack for the driver's float-to-byte rounding.
    EXPECT_NEAR(got.r, want.r, 1) << where;
    EXPECT_NEAR(got.g, want.g, 1) << where;
    EXPECT_NEAR(got.b, want.b, 1) << where;
    // Alpha gets no slack: the image must be fully opaque, not nearly so.
    EXPECT_EQ(got.a, want.a) << where;
}

TEST_F(WindowTest, OpensACoreContextOfTheRequestedSize) {
    // epoxy encodes the version as ten times the major number plus the minor one, so 33 is GL 3.3.
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_TRUE(epoxy_is_desktop_gl());
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_EQ(window->size(), SIZE);
    EXPECT_EQ(window->drawableSize(), SIZE);
    EXPECT_EQ(Input::Get().screenSize(), SIZE) << "the input layer knows the drawable size from the start";
    EXPECT_EQ(window->swapInterval(), 0) << "vsync was turned off";
    EXPECT_FALSE(window->isFullscreen());
    int depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    // These are lower bounds because the driver may pick deeper buffers than were asked for.
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
}

TEST_F(WindowTest, ScreenshotIsTheBackBufferTopRowFirstAndOpaque) {
    // Top half one colour, bottom half another: a missing row flip shows as swapped halves. The clear
    // alpha of 0 must still come out opaque.
    glViewport(0, 0, SIZE.x, SIZE.y);
    // glClear obeys the scissor box, so the test must be off for the blue to fill the whole
    // window.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, SIZE.y / 2, SIZE.x, SIZE.y / 2);  // GL's origin is bottom left: this is the top half
    glClearColor(1.0f, 0.5f, 0.0f, 0.0f);
    // The scissor limits this clear to GL rows 120 to 239, which leaves the lower half blue.
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const std::string path = (temp.path() / "shot.png").string();
    std::string error;
    // The shot is taken before the swap, since the back buffer's contents are undefined after it.
    ASSERT_TRUE(engine::SaveScreenshot(path, SIZE, error)) << error;
    window->Swap();

    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels in memory, while `channels` reports what the file
    // holds, so the check below proves that the PNG itself stores alpha.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, SIZE.x);
    EXPECT_EQ(h, SIZE.y);
    EXPECT_EQ(channels, 4);
    const Rgba orange{255, 128, 0, 255}, blue{0, 0, 255, 255};
    ExpectNear(PixelAt(pixels, w, 0, 0), orange, "top left");
    // Row 119 here and row 120 below lie on either side of the colour border, so a shift by a
    // single row would show.
    ExpectNear(PixelAt(pixels, w, w - 1, h / 2 - 1), orange, "last row of the top half");
    ExpectNear(PixelAt(pixels, w, 0, h / 2), blue, "first row of the bottom half");
    ExpectNear(PixelAt(pixels, w, w - 1, h - 1), blue, "bottom right");
    stbi_image_free(pixels);
}

TEST_F(WindowTest, ScreenshotLeavesTheRenderersBindingsAlone) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    // This framebuffer has no attachments and cannot be read from, so the screenshot has to bind
    // the window's own buffer for its read and then put this one back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The GL default is 4, so an 8 read back afterwards cannot come from a reset to the default.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    std::string error;
    ASSERT_TRUE(engine::SaveScreenshot((temp.path() / "a.png").string(), {16, 8}, error)) << error;
    GLint bound = 0, alignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(static_cast<GLuint>(bound), fbo);
    EXPECT_EQ(alignment, 8);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

TEST_F(WindowTest, ScreenshotErrorsNameThePath) {
    std::string error;
    // The parent folder does not exist, so the failure comes from writing the file, not from
    // reading pixels.
    const std::string missing = (temp.path() / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(engine::SaveScreenshot(missing, SIZE, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;

    error.clear();
    // A width of zero leaves nothing to save, and the message must still name the file.
    EXPECT_FALSE(engine::SaveScreenshot("empty.png", {0, 10}, error));
    EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
}

TEST_F(WindowTest, PumpFeedsQueuedEventsIntoInput) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    // The event carries this window's ID, as a real key press in it would.
    key.key.windowID = SDL_GetWindowID(window->sdlWindow());
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();

    // A single pump must drain both queued events.
    window->PumpEvents();
    EXPECT_TRUE(Input::Get().GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::Get().quitRequested());
    // The frame that used the press ends; the next pump adds to the new frame and clears nothing.
    Input::Get().BeginFrame();
    window->PumpEvents();
    EXPECT_FALSE(Input::Get().GetKeyDown(Key::Space)) << "a press belongs to one frame";
    EXPECT_TRUE(Input::Get().GetKey(Key::Space));
    // This press bypasses the SDL queue, so the following pump finds no key event for it and must
    // leave its edge alone.
    Input::Get().SetKey(Key::A, true);
    window->PumpEvents();
    EXPECT_TRUE(Input::Get().GetKeyDown(Key::A)) << "the pump must not spend what the frame has not used";
}

TEST_F(WindowTest, AltEnterThroughThePumpTogglesFullscreenNotEnter) {
    SDL_Event chord{};
    chord.type = SDL_KEYDOWN;
    chord.key.keysym.scancode = SDL_SCANCODE_RETURN;
    // Alt comes as a modifier on the Enter event itself; no separate event for the Alt key is
    // queued.
    chord.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&chord), 1) << SDL_GetError();
    window->PumpEvents();
    EXPECT_TRUE(window->isFullscreen());
    // The chord is used up by the toggle. If Enter also reached the input, it could activate
    // something in the UI.
    EXPECT_FALSE(Input::Get().GetKey(Key::Enter));
    EXPECT_EQ(Input::Get().screenSize(), window->drawableSize()) << "the UI lays out against the new size";
    EXPECT_TRUE(window->ToggleFullscreen());
    EXPECT_FALSE(window->isFullscreen());
}

TEST_F(WindowTest, TitleAndTextInputToggle) {
    window->SetTitle("Stompolis test");
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Stompolis test");
    EXPECT_FALSE(SDL_IsTextInputActive()) << "typing is off until a text field asks";
    window->StartTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
    window->StopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// Needs no display: the check for a context comes before any GL call.
TEST(Screenshot, WithoutAContextFailsCleanly) {
    // With a context current, the call would get past the very check this case is about.
    if (SDL_GL_GetCurrentContext() != nullptr) GTEST_SKIP() << "a context is current in this process";
    std::string error;
    EXPECT_FALSE(engine::SaveScreenshot("headless.png", {64, 64}, error));
    EXPECT_NE(error.find("headless.png"), std::string::npos) << error;
    EXPECT_NE(error.find("no OpenGL context"), std::string::npos) << error;
}

// Runs in the headless suite: without a display the error says so instead of opening an invisible window.
TEST(WindowOpen, WithoutADisplayReportsNoDisplay) {
    // Each of these variables can lead SDL to a usable driver, so the expected failure holds only
    // when all three are unset.
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
        std::getenv("SDL_VIDEODRIVER") != nullptr)
        GTEST_SKIP() << "a display or a chosen video driver is present";
    std::string error;
    EXPECT_EQ(Window::Open(WindowOptions{}, error), nullptr);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
}

// Nothing here skips, so the size must be refused and named whether or not a display is present.
TEST(WindowOpen, RejectsAnEmptySize) {
    WindowOptions options;
    options.size = {0, 720};
    std::string error;
    EXPECT_EQ(Window::Open(options, error), nullptr);
    EXPECT_NE(error.find("0x720"), std::string::npos) << error;
}

}  // namespace
