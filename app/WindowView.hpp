#pragma once
// Everything a window run adds to a headless one: the window, the 3D renderer, the UI renderer and the
// frame statistics for the report. Headless runs never make one, so they need no display and no GL.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/ScreenshotToast.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/UiRenderer.hpp"

struct Options;

class WindowView {
public:
    // Null with `error` set when no window or GL context can be had.
    static std::unique_ptr<WindowView> Open(const Options& options, std::string& error);
    ~WindowView();

    engine::Window& window() { return *window_; }
    engine::Renderer& renderer() { return renderer_; }

    // Draws the current state of the world: the 3D view, then the UI over it. `cpuSeconds` is what the
    // frame's logic took, counted into the frame-time figures.
    void Draw(double cpuSeconds);
    // Writes the frame just drawn (call before Present).
    bool SaveScreenshot(const std::string& path, std::string& error);
    // Shows the frame; first writes it to the screenshot folder when the player asked (F12, pad Back + A).
    void Present();

    // Draw calls, triangles and frame times over the run, for the report.
    void AddToReport(nlohmann::ordered_json& report) const;

private:
    WindowView() = default;

    void SavePlayerScreenshot();

    std::unique_ptr<engine::Window> window_;
    std::filesystem::path screenshotDir_;
    ScreenshotToast toast_;
    engine::Renderer renderer_;
    engine::UiRenderer ui_;

    uint64_t frames_ = 0;
    uint64_t drawCallsSum_ = 0, trianglesSum_ = 0, uiDrawCallsSum_ = 0;
    uint32_t drawCallsMax_ = 0, uiDrawCallsMax_ = 0;
    uint64_t trianglesMax_ = 0;
    double frameSecondsSum_ = 0.0, frameSecondsMax_ = 0.0;
};
