#include "app/WindowView.hpp"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/DesktopPaths.hpp"
#include "app/Options.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/ContentPaths.hpp"

namespace {

// The content's icon.png, the same picture the desktop's launcher shows; a window without it still plays.
void SetWindowIcon(engine::Window& window, const std::filesystem::path& contentDir) {
    std::string error;
    const std::filesystem::path root = engine::FindContentRoot(contentDir, error);
    if (root.empty()) return;
    const auto icon = engine::Texture::Load(root / "icon.png", error);
    if (!icon) {
        engine::Log::Warning("window icon: {}", error);
        return;
    }
    window.SetIcon(icon->width(), icon->height(), icon->pixels());
}

}  // namespace

std::unique_ptr<WindowView> WindowView::Open(const Options& o, std::string& error) {
    engine::WindowOptions wo;
    wo.size = {o.windowWidth, o.windowHeight};
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    std::unique_ptr<WindowView> view(new WindowView());
    view->window_ = engine::Window::Open(wo, error);
    if (!view->window_) return nullptr;
    if (!view->renderer_.Init(error)) return nullptr;
    if (!view->ui_.Init(error)) return nullptr;
    view->renderer_.SetQuality(o.quality);
    view->screenshotDir_ = ScreenshotDir(o.dataDir.empty() ? engine::DefaultDataDir() : o.dataDir);
    SetWindowIcon(*view->window_, o.contentDir);
    engine::Input::Get().SetScreenSize(view->window_->drawableSize());
    const glm::ivec2 d = view->window_->drawableSize();
    engine::Log::Info("window {}x{}, graphics quality {}", d.x, d.y, o.quality);
    return view;
}

WindowView::~WindowView() {
    // GL objects go while the context still exists.
    ui_.Shutdown();
    renderer_.Shutdown();
}

void WindowView::Draw(double cpuSeconds) {
    const auto start = std::chrono::steady_clock::now();
    const glm::ivec2 drawable = window_->drawableSize();
    renderer_.Render(drawable);
    ui_.SetDrawableSize(drawable);
    ui_.Render();
    const double drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const auto& s = renderer_.stats();
    ++frames_;
    drawCallsSum_ += s.drawCalls;
    drawCallsMax_ = std::max(drawCallsMax_, s.drawCalls);
    trianglesSum_ += s.triangles;
    trianglesMax_ = std::max(trianglesMax_, s.triangles);
    const auto ui = static_cast<uint32_t>(ui_.stats().drawCalls);
    uiDrawCallsSum_ += ui;
    uiDrawCallsMax_ = std::max(uiDrawCallsMax_, ui);
    const double frame = cpuSeconds + drawSeconds;
    frameSecondsSum_ += frame;
    frameSecondsMax_ = std::max(frameSecondsMax_, frame);
}

void WindowView::Present() {
    if (window_->TakeScreenshotRequest()) SavePlayerScreenshot();
    toast_.Update();
    window_->Swap();
}

void WindowView::SavePlayerScreenshot() {
    std::string error;
    const std::filesystem::path file = NewScreenshotFile(screenshotDir_, error);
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
    const double n = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
    r["drawnFrames"] = frames_;
    r["drawCalls"] = {{"mean", static_cast<double>(drawCallsSum_) / n}, {"max", drawCallsMax_}};
    r["uiDrawCalls"] = {{"mean", static_cast<double>(uiDrawCallsSum_) / n}, {"max", uiDrawCallsMax_}};
    r["triangles"] = {{"mean", static_cast<double>(trianglesSum_) / n}, {"max", trianglesMax_}};
    r["frameMs"] = {{"mean", 1000.0 * frameSecondsSum_ / n}, {"worst", 1000.0 * frameSecondsMax_}};
}
