/*
 * Draws the world into a window and measures what each drawn frame cost. Open brings up the
 * window, then the two renderers that need its GL context. For each drawn frame the caller runs
 * BeginDrawnFrame, the logic steps and Render, then Present. The figures gather in pending_ until
 * Present completes them after the swap and moves them into samples_. AddToReport and WriteTrace
 * take their per-frame figures from samples_ alone, so a frame that was drawn but not presented
 * appears in neither.
 */
#include "app/WindowView.hpp"

#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/DesktopPaths.hpp"
#include "app/Options.hpp"
#include "app/report/FrameFigures.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/Texture.hpp"

namespace {

// Times the kernel took the calling thread off its core while it could still run: on a shared machine,
// waits for a core rather than work of the game's.
uint64_t InvoluntarySwitches() {
    // The kernel's counter runs for the whole life of the thread, so one reading alone says
    // little: Present subtracts the reading before it to get a frame's share. RUSAGE_THREAD counts
    // the calling thread only, so the call belongs on the thread that draws.
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) != 0) return 0;
    return static_cast<uint64_t>(u.ru_nivcsw);
}

// The content's icon.png, the same picture the desktop's launcher shows; a window without it still plays.
void SetWindowIcon(engine::Window& window, const std::filesystem::path& root) {
    std::string error;
    const auto icon = engine::Texture::Load(root / "icon.png", error);
    if (!icon) {
        engine::Log::Warning("window icon: {}", error);
        return;
    }
    window.SetIcon(icon->width(), icon->height(), icon->pixels());
}

}  // namespace

std::unique_ptr<WindowView> WindowView::Open(const Options& o, const std::filesystem::path& contentRoot,
                                             std::string& error) {
    engine::WindowOptions wo;
    wo.size = {o.windowWidth, o.windowHeight};
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    // The constructor is private, which puts std::make_unique out of reach. The view is owned from
    // here on, so each early return below destroys it, and the destructor then calls Shutdown on
    // renderers whose Init may not have run.
    std::unique_ptr<WindowView> view(new WindowView());
    view->window_ = engine::Window::Open(wo, error);
    if (!view->window_) return nullptr;
    // The window has to be open by now: both renderers create their GL objects in the context that
    // comes with it.
    if (!view->renderer_.Init(error)) return nullptr;
    if (!view->ui_.Init(error)) return nullptr;
    int quality = o.quality;
    // A quality that was asked for is kept even on a software renderer; only the default is
    // lowered.
    if (view->renderer_.softwareRenderer() && !o.qualityGiven) {
        // Every pixel costs CPU time there; Low is the preset that holds 30 frames a second on it.
        quality = engine::QualitySettings::LOW;
        engine::Log::Info("graphics: {} draws in software; graphics quality {} (Low) by default, --quality chooses",
                          view->renderer_.rendererName(), quality);
    }
    view->renderer_.SetQuality(quality);
    view->screenshotDir_ = ScreenshotDir(o.dataDir.empty() ? engine::DefaultDataDir() : o.dataDir);
    SetWindowIcon(*view->window_, contentRoot);
    engine::Input::Get().SetScreenSize(view->window_->drawableSize());
    const glm::ivec2 d = view->window_->drawableSize();
    engine::Log::Info("window {}x{}, graphics quality {}", d.x, d.y, quality);
    return view;
}

// A destructor's body runs before its members are destroyed, so window_ is still open for both
// Shutdown calls. The UI goes first, the reverse of the order in Open.
WindowView::~WindowView() {
    // GL objects go while the context still exists.
    ui_.Shutdown();
    renderer_.Shutdown();
}

void WindowView::Render() {
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    // The logic frames since the drawn frame began, before the draw itself.
    Draw(std::chrono::duration<double>(start - drawnFrameStart_).count());
    // Added up rather than set, so several draws between two calls of TakeDrawCost all count.
    drawWallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    drawCpuSeconds_ += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
}

// Reading the cost also clears it, so each draw is handed out once. A logic step measured at 9 ms
// that contained a 5 ms draw can so be noted as 4 ms of logic.
void WindowView::TakeDrawCost(double& wallSeconds, double& cpuSeconds) {
    wallSeconds = drawWallSeconds_;
    cpuSeconds = drawCpuSeconds_;
    drawWallSeconds_ = drawCpuSeconds_ = 0.0;
}

void WindowView::Draw(double cpuSeconds) {
    const auto start = std::chrono::steady_clock::now();
    const glm::ivec2 drawable = window_->drawableSize();
    renderer_.Render(drawable);
    ui_.SetDrawableSize(drawable);
    ui_.Render();
    const double drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const auto& s = renderer_.stats();
    FrameSample f;
    f.ui = static_cast<uint32_t>(ui_.stats().drawCalls);
    f.shadow = s.shadowDrawCalls;
    f.sky = s.skyDrawCalls;
    f.particles = s.particleDrawCalls + s.lineDrawCalls;
    // The renderer's drawCalls is taken to include sky, particles and lines, so the opaque share
    // is what remains: 100 calls with 1 for the sky, 6 for particles and 3 for lines leave 90.
    // Shadow, highlight and composite calls are not subtracted, and Total adds each of them once.
    f.opaque = s.drawCalls - s.skyDrawCalls - f.particles;
    f.highlight = s.highlightDrawCalls;
    f.composite = s.compositeDrawCalls;
    f.opaqueTriangles = s.triangles - s.particleTriangles;
    f.particleTriangles = s.particleTriangles;
    f.shadowTriangles = s.shadowTriangles;
    f.stillShadowRedraws = s.stillShadowRedraws;
    f.stillShadowPatches = s.stillShadowPatches;
    // Both parts are elapsed time from the steady clock: from BeginDrawnFrame up to the draw, then
    // the draw itself. The CPU time the thread really used is mainCpuSeconds, which Present fills
    // in.
    f.cpuSeconds = cpuSeconds + drawSeconds;
    f.gameSeconds = engine::Time::timeAsDouble();
    // The steps noted so far live in pending_, which is replaced below, so they are carried over
    // by hand; a new field filled before the draw needs the same. A step noted after the draw is
    // added to the new pending_ and still lands in the same frame.
    f.steps = pending_.steps;
    f.logicSeconds = pending_.logicSeconds;
    f.logicCpuSeconds = pending_.logicCpuSeconds;
    f.drawSeconds = drawSeconds;
    pending_ = f;
}

void WindowView::NoteLogicStep(double wallSeconds, double cpuSeconds) {
    ++pending_.steps;
    pending_.logicSeconds += wallSeconds;
    pending_.logicCpuSeconds += cpuSeconds;
}

void WindowView::Present() {
    // The picture is read back before the swap, because the back buffer's content is undefined
    // afterwards. This frame is already drawn, so the note raised by SavePlayerScreenshot shows
    // from the next drawn frame on and is not in its own picture.
    if (window_->TakeScreenshotRequest()) SavePlayerScreenshot();
    toast_.Update();
    const auto swapStart = std::chrono::steady_clock::now();
    window_->Swap();
    // A frame runs from the end of the last one's swap to the end of its own: events, logic, drawing
    // and the swap, which is where a software renderer's raster threads are waited for.
    const auto now = std::chrono::steady_clock::now();
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t preempted = InvoluntarySwitches();
    // The first Present has no earlier one to measure from, so it only stores its readings. After
    // that each figure is a difference: if the process used 30 ms of CPU and this thread 12 ms,
    // the other threads used 18 ms. The two clocks are read one after the other, so that
    // difference can dip just below zero, hence the clamp.
    if (presented_ > 0) {
        pending_.swapSeconds = std::chrono::duration<double>(now - swapStart).count();
        pending_.preempted = preempted - lastPreempted_;
        pending_.frameSeconds = std::chrono::duration<double>(now - lastPresent_).count();
        // What the process's other threads burnt meanwhile: under a software renderer that is its raster
        // threads (the sound mixer's share is a sliver).
        pending_.otherCpuSeconds = std::max(0.0, (process - lastProcessCpu_) - (thread - lastThreadCpu_));
        pending_.mainCpuSeconds = thread - lastThreadCpu_;
        samples_.push_back(pending_);
    }
    ++presented_;
    lastPresent_ = now;
    lastProcessCpu_ = process;
    lastThreadCpu_ = thread;
    lastPreempted_ = preempted;
    // Without this the next frame's steps would be added on top of those just stored.
    pending_ = FrameSample{};
}

// Reads a running total, so only the difference between two readings of the same clock means
// anything. 3 s and 250,000,000 ns give 3.25.
double WindowView::CpuSeconds(int clockId) {
    timespec ts{};
    clock_gettime(static_cast<clockid_t>(clockId), &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void WindowView::SavePlayerScreenshot() {
    std::string error;
    const std::filesystem::path file = NewScreenshotFile(screenshotDir_, error);
    // An empty path ends it before a write is tried, and both failures report through the same
    // error text.
    if (file.empty() || !SaveScreenshot(file.string(), error)) {
        engine::Log::Error("screenshot: {}", error);
        toast_.Show("Screenshot failed: see the log");
        return;
    }
    engine::Log::Info("screenshot saved to {}", file.string());
    toast_.Show("Saved " + file.filename().string());
}

bool WindowView::SaveScreenshot(const std::string& path, std::string& error) {
    return engine::SaveScreenshot(path, window_->drawableSize(), error);
}

void WindowView::AddToReport(nlohmann::ordered_json& r) const {
    // The first drawn frame carries the level's load (its first logic frame, the first uploads); it
    // counts in loadMs and is left out here.
    const size_t count = samples_.size();
    // With no samples the sums are 0, and dividing by 1 keeps each mean at 0 rather than NaN, for
    // which JSON has no number.
    const double n = count > 0 ? static_cast<double>(count) : 1.0;
    // Works on a copy of the values, because Summarise sorts what it gets while samples_ must stay
    // in frame order: the frame numbers below are positions in it.
    auto series = [&](auto field) {
        std::vector<double> v;
        v.reserve(count);
        for (const FrameSample& f : samples_) v.push_back(static_cast<double>(field(f)));
        return report::Summarise(std::move(v));
    };
    auto mean = [&](auto field) {
        double sum = 0.0;
        for (const FrameSample& f : samples_) sum += static_cast<double>(field(f));
        return sum / n;
    };
    // Three decimals are kept: 16.66667 becomes 16.667.
    auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    const report::Summary calls = series([](const FrameSample& f) { return f.Total(); });
    const report::Summary ui = series([](const FrameSample& f) { return f.ui; });
    const report::Summary tris =
        series([](const FrameSample& f) { return f.opaqueTriangles + f.particleTriangles + f.shadowTriangles; });
    const report::Summary frame = series([](const FrameSample& f) { return 1000.0 * f.frameSeconds; });
    r["drawnFrames"] = presented_;
    // Frames that drew the still casters' shadow map again (the rest reused it).
    uint64_t stillRedraws = 0, stillPatches = 0;
    for (const FrameSample& f : samples_) {
        stillRedraws += f.stillShadowRedraws;
        stillPatches += f.stillShadowPatches;
    }
    r["stillShadowRedraws"] = stillRedraws;
    r["stillShadowPatches"] = stillPatches;
    r["drawCalls"] = {{"mean", round3(calls.mean)},
                      {"max", static_cast<uint64_t>(calls.max)},
                      {"byPass",
                       {{"shadow", round3(mean([](const FrameSample& f) { return f.shadow; }))},
                        {"sky", round3(mean([](const FrameSample& f) { return f.sky; }))},
                        {"opaque", round3(mean([](const FrameSample& f) { return f.opaque; }))},
                        {"particles", round3(mean([](const FrameSample& f) { return f.particles; }))},
                        {"highlight", round3(mean([](const FrameSample& f) { return f.highlight; }))},
                        {"composite", round3(mean([](const FrameSample& f) { return f.composite; }))},
                        {"ui", round3(mean([](const FrameSample& f) { return f.ui; }))}}}};
    r["uiDrawCalls"] = {{"mean", round3(ui.mean)}, {"max", static_cast<uint64_t>(ui.max)}};
    r["triangles"] = {{"mean", std::round(tris.mean)},
                      {"max", static_cast<uint64_t>(tris.max)},
                      {"byPass",
                       {{"shadow", std::round(mean([](const FrameSample& f) { return f.shadowTriangles; }))},
                        {"opaque", std::round(mean([](const FrameSample& f) { return f.opaqueTriangles; }))},
                        {"particles", std::round(mean([](const FrameSample& f) { return f.particleTriangles; }))}}}};
    size_t worstAt = 0;  // of the frames kept; the drawn frame's number is one more (the first is left out)
    // The comparison is strict, so the earliest of equally slow frames wins. With no samples the
    // loop does not run and samples_ is never indexed.
    for (size_t i = 0; i < count; ++i)
        if (samples_[i].frameSeconds > samples_[worstAt].frameSeconds) worstAt = i;
    r["frameMs"] = {{"mean", round3(frame.mean)}, {"p50", round3(frame.p50)},
                    {"p95", round3(frame.p95)},   {"p99", round3(frame.p99)},
                    {"worst", round3(frame.max)}, {"worstAt", count > 0 ? worstAt + 1 : 0},
                    {"frames", frame.count}};
    // Frames over one and a half times the median, the worst ten in detail: a frame whose own CPU
    // (main thread, raster threads) is as usual waited for a core; one whose CPU rose did more work.
    std::vector<size_t> slow;
    // With a median of 16 ms this picks frames longer than 24 ms. Positions are collected rather
    // than samples, so each frame's number survives the sort by time.
    for (size_t i = 0; i < count; ++i)
        if (1000.0 * samples_[i].frameSeconds > 1.5 * frame.p50) slow.push_back(i);
    std::sort(slow.begin(), slow.end(),
              [&](size_t a, size_t b) { return samples_[a].frameSeconds > samples_[b].frameSeconds; });
    nlohmann::ordered_json worstFrames = nlohmann::ordered_json::array();
    for (size_t k = 0; k < std::min<size_t>(slow.size(), 10); ++k) {
        const FrameSample& f = samples_[slow[k]];
        worstFrames.push_back({{"frame", slow[k] + 1},
                               {"ms", round3(1000.0 * f.frameSeconds)},
                               {"cpuMs", round3(1000.0 * f.cpuSeconds)},
                               {"mainCpuMs", round3(1000.0 * f.mainCpuSeconds)},
                               {"rasterCpuMs", round3(1000.0 * f.otherCpuSeconds)}});
    }
    // The count covers all the slow frames, while the list stops at ten.
    r["slowFrames"] = {{"count", slow.size()}, {"worst", worstFrames}};
    r["cpuMs"] = {{"mean", round3(1000.0 * mean([](const FrameSample& f) { return f.cpuSeconds; }))}};
    r["mainCpuMs"] = {{"mean", round3(1000.0 * mean([](const FrameSample& f) { return f.mainCpuSeconds; }))}};
    r["rasterCpuMs"] = {{"mean", round3(1000.0 * mean([](const FrameSample& f) { return f.otherCpuSeconds; }))}};
}

bool WindowView::WriteTrace(const std::filesystem::path& path, std::string& error) const {
    // A failed open needs no check of its own: the stream then ignores the writes and the test at
    // the end reports it.
    std::ofstream f(path);
    f << "frame,gameSeconds,frameMs,mainCpuMs,rasterCpuMs,steps,logicMs,logicCpuMs,drawMs,swapMs,preempted,drawCalls,"
         "triangles,stillShadowRedraw,stillShadowPatch\n";
    for (size_t i = 0; i < samples_.size(); ++i) {
        const FrameSample& s = samples_[i];
        // The values must stay in the order of the header line above; a new column has to be added
        // to the header, the format string and the arguments alike. Seconds become milliseconds
        // here, except for the game time.
        f << fmt::format("{},{:.4f},{:.3f},{:.3f},{:.3f},{},{:.3f},{:.3f},{:.3f},{:.3f},{},{},{},{},{}\n", i + 1,
                         s.gameSeconds, 1000.0 * s.frameSeconds, 1000.0 * s.mainCpuSeconds, 1000.0 * s.otherCpuSeconds,
                         s.steps, 1000.0 * s.logicSeconds, 1000.0 * s.logicCpuSeconds, 1000.0 * s.drawSeconds,
                         1000.0 * s.swapSeconds, s.preempted, s.Total(),
                         s.opaqueTriangles + s.particleTriangles + s.shadowTriangles, s.stillShadowRedraws,
                         s.stillShadowPatches);
    }
    // Pushes the buffered text out now, so that a failure such as a full disk shows in the
    // stream's state while it can still be returned to the caller.
    f.flush();
    if (!f) {
        error = "could not write the frame trace to " + path.string();
        return false;
    }
    return true;
}
