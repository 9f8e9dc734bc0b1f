/*
 * Collects load times and logic step times during a run and boils them down to milliseconds for
 * the report. Load marks count from processStart and stop at the first frame; step times pile up
 * in two lists, wall and CPU, which Summarise reduces when AddToReport runs.
 */
#include "app/report/FrameFigures.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

namespace report {

namespace {
// Set during static initialisation, so anything the process did before that is not counted.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

double Ms(double seconds) { return std::round(seconds * 1e6) / 1e3; }  // to the microsecond
}  // namespace

Summary Summarise(std::vector<double> samples) {
    Summary s;
    s.count = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    double sum = 0.0;
    for (double v : samples) sum += v;
    s.mean = sum / static_cast<double>(samples.size());
    // Nearest rank: the result is a real sample, not a blend of two. With 10 samples p50 gives k =
    // 5, the fifth smallest, and p95 gives 9.5, rounded up to the tenth. The clamp keeps k inside
    // the list.
    auto rank = [&](double p) {
        const auto k = static_cast<size_t>(std::ceil(p * static_cast<double>(samples.size())));
        return samples[std::clamp<size_t>(k, 1, samples.size()) - 1];
    };
    s.p50 = rank(0.50);
    s.p95 = rank(0.95);
    s.p99 = rank(0.99);
    s.max = samples.back();
    return s;
}

double SecondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

FrameFigures& FrameFigures::Get() {
    static FrameFigures figures;
    return figures;
}

void FrameFigures::AddLogicStep(double seconds) {
    // The first step is dropped so that its one-off cost does not distort the figures; the CPU
    // list has its own flag and does the same.
    if (!firstStepSeen_) {
        firstStepSeen_ = true;
        return;
    }
    logicSeconds_.push_back(seconds);
}

void FrameFigures::AddLogicStepCpu(double seconds) {
    if (!firstCpuSeen_) {
        firstCpuSeen_ = true;
        return;
    }
    logicCpuSeconds_.push_back(seconds);
}

double FrameFigures::ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void FrameFigures::MarkFirstFrame() {
    // Only the first call counts; a negative value means no frame has been reached yet.
    if (loadSeconds_ < 0.0) loadSeconds_ = SecondsSinceStart();
}

void FrameFigures::MarkLoadStage(const char* stage) {
    if (loadSeconds_ < 0.0) loadStages_.emplace_back(stage, SecondsSinceStart());
}

void FrameFigures::AddToReport(nlohmann::ordered_json& r) const {
    if (loadSeconds_ >= 0.0) r["loadMs"] = Ms(loadSeconds_);
    if (loadSeconds_ >= 0.0 && !loadStages_.empty()) {
        nlohmann::ordered_json parts = nlohmann::ordered_json::object();
        double from = 0.0;
        // Marks are times since the start, so each stage gets the stretch since the mark before.
        // Marks at 0.4 s and 1.0 s with the first frame at 1.5 s give 400, 600 and 500 ms.
        for (const auto& [stage, at] : loadStages_) {
            parts[stage] = Ms(at - from);
            from = at;
        }
        parts["firstFrame"] = Ms(loadSeconds_ - from);
        r["loadParts"] = parts;
    }
    const Summary s = Summarise(logicSeconds_);
    r["logicMs"] = {
        {"p50", Ms(s.p50)}, {"p99", Ms(s.p99)}, {"max", Ms(s.max)}, {"mean", Ms(s.mean)}, {"steps", s.count}};
    const Summary c = Summarise(logicCpuSeconds_);
    r["logicCpuMs"] = {{"p50", Ms(c.p50)}, {"p99", Ms(c.p99)}, {"max", Ms(c.max)}};
}

// processStart lies outside the object, so a load time marked after a Reset still counts from the
// start of the process.
void FrameFigures::Reset() { *this = FrameFigures{}; }

}  // namespace report
