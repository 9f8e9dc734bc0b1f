#pragma once
// Everything a window run adds to a headless one: the window, the 3D renderer, the UI renderer and the
// frame statistics for the report. Headless runs never make one, so they need no display and no GL.
// It is the last system of the frame: its Render hook draws the world as the frame left it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "app/ScreenshotToast.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/UiRenderer.hpp"

struct Options;

class WindowView : public engine::System {
public:
    // Null with `error` set when no window or GL context can be had. `contentRoot` is the run's content
    // (the window's icon comes from there).
    static std::unique_ptr<WindowView> Open(const Options& options, const std::filesystem::path& contentRoot,
                                            std::string& error);
    ~WindowView() override;

    engine::Window& window() { return *window_; }
    engine::Renderer& renderer() { return renderer_; }

    // A drawn frame begins: its logic frames follow, and their time counts into the frame's CPU figure.
    void BeginDrawnFrame() { drawnFrameStart_ = std::chrono::steady_clock::now(); }
    // Draws the current state of the world: the 3D view, then the UI over it.
    void Render() override;
    // What the draw since the last call took, in wall and in this thread's CPU seconds (zero when
    // nothing was drawn), so that a frame's logic can be counted without it.
    void TakeDrawCost(double& wallSeconds, double& cpuSeconds);
    // Writes the frame just drawn (call before Present).
    bool SaveScreenshot(const std::string& path, std::string& error);
    // Shows the frame; frame times run from one Present's end to the next. First writes the frame to the
    // screenshot folder when the player asked (F12, pad Back + A).
    void Present();

    // Draw calls and triangles (all passes, and by pass), frame times with the swap, and the CPU the
    // other threads (a software renderer's) spend per frame, over the run, for the report.
    void AddToReport(nlohmann::ordered_json& report) const;
    // One logic step of the drawn frame under way: its wall and CPU seconds without the draw.
    void NoteLogicStep(double wallSeconds, double cpuSeconds);
    // Every drawn frame after the first, one CSV line each, to tell a frame that did more work from one
    // that waited for a core (its main thread's involuntary switches) or for the raster threads (its swap).
    bool WriteTrace(const std::filesystem::path& path, std::string& error) const;

private:
    WindowView() = default;

    void SavePlayerScreenshot();

    std::unique_ptr<engine::Window> window_;
    std::filesystem::path screenshotDir_;
    ScreenshotToast toast_;
    engine::Renderer renderer_;
    engine::UiRenderer ui_;

    struct FrameSample {
        uint32_t shadow = 0, sky = 0, opaque = 0, particles = 0, highlight = 0, composite = 0, ui = 0;
        uint64_t opaqueTriangles = 0, particleTriangles = 0, shadowTriangles = 0;
        double cpuSeconds = 0.0;                           // logic and the draw calls' submission, no swap
        double frameSeconds = 0.0;                         // present to present
        double otherCpuSeconds = 0.0;                      // CPU of the process's other threads over the frame
        double mainCpuSeconds = 0.0;                       // CPU of the main thread over the frame
        double gameSeconds = 0.0;                          // game time when it was drawn
        uint32_t steps = 0;                                // logic steps run for it
        double logicSeconds = 0.0, logicCpuSeconds = 0.0;  // those steps, wall and CPU
        double drawSeconds = 0.0;                          // the draw calls' submission, wall
        double swapSeconds = 0.0;                          // the buffer swap, wall
        uint64_t preempted = 0;           // the main thread's involuntary context switches over the frame
        uint32_t stillShadowRedraws = 0;  // 1: the still casters' shadow map was drawn again
        uint32_t stillShadowPatches = 0;  // 1: part of it was
        uint32_t Total() const { return shadow + sky + opaque + particles + highlight + composite + ui; }
    };
    static double CpuSeconds(int clockId);

    void Draw(double cpuSeconds);

    std::chrono::steady_clock::time_point drawnFrameStart_ = std::chrono::steady_clock::now();
    double drawWallSeconds_ = 0.0, drawCpuSeconds_ = 0.0;
    FrameSample pending_;
    std::vector<FrameSample> samples_;  // every frame after the first
    uint64_t presented_ = 0;
    std::chrono::steady_clock::time_point lastPresent_{};
    double lastProcessCpu_ = 0.0, lastThreadCpu_ = 0.0;
    uint64_t lastPreempted_ = 0;
};
