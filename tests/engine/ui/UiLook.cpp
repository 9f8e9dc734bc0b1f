// Renders the sample panel to a PNG so its look can be checked by eye:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./ui_look /tmp/ui-look.png [WIDTHxHEIGHT] [--focus]
// --focus puts the keyboard focus (and its ring) on the middle button.

#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/UiRenderer.hpp"
#include "tests/engine/ui/GlContext.hpp"
#include "tests/engine/ui/SamplePanel.hpp"

// Draws the sample panel for a single frame in an offscreen-sized GL context and writes the
// framebuffer to a PNG. Arguments are checked before a context is opened; then the panel is built,
// focus is set if asked for, and one World step lays out and draws. Exit code 2 means bad
// arguments, 1 a failure to open, initialise or write.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_look OUT.png [WIDTHxHEIGHT]\n");
        return 2;
    }
    int w = 1280, h = 720;
    bool focus = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--focus") {
            focus = true;
        } else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2) {
            std::fprintf(stderr, "ui_look: '%s' is neither WIDTHxHEIGHT nor --focus\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    auto gl = uitest::GlContext::Open(w, h, error);
    if (!gl) {
        std::fprintf(stderr, "ui_look: %s\n", error.c_str());
        return 1;
    }
    engine::Input::Get().SetScreenSize({w, h});
    engine::EventSystem events;
    engine::World::Get().AddSystem(&events);
    uitest::SamplePanel panel = uitest::BuildSamplePanel();
    // Focus has to be set before the single Step below, or the ring would miss the picture.
    if (focus) events.SetFocused(panel.buttons[1]);
    engine::UiRenderer ui;
    if (!ui.Init(error)) {
        std::fprintf(stderr, "ui_look: %s\n", error.c_str());
        return 1;
    }
    engine::World::Get().AddSystem(&ui);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::World::Get().Step();
    std::printf("draw calls %d, quads %d, vertices %d\n", ui.stats().drawCalls, ui.stats().quads, ui.stats().vertices);
    auto px = gl->Read();
    // The last argument is the row stride: w pixels of four bytes, without padding.
    if (stbi_write_png(argv[1], w, h, 4, px.data(), w * 4) == 0) {
        std::fprintf(stderr, "ui_look: could not write %s\n", argv[1]);
        return 1;
    }
    // The renderer is a local object, so it leaves the World before it is shut down.
    engine::World::Get().RemoveSystem(&ui);
    ui.Shutdown();
    engine::World::Reset();
    return 0;
}
