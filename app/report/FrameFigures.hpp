#pragma once
// The run's timing figures for the report: how long the load took, what one fixed logic step costs,
// and order statistics of any series of samples (frame times, draw calls). Headless and window runs
// both fill it; the window adds its frame series through WindowView.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <utility>
#include <vector>

namespace report {

// Order statistics of a series, in the series' own unit. Percentiles are nearest-rank: p99 of 100
// samples is the 99th smallest, so a single bad sample in a hundred shows in `max` only.
struct Summary {
    double mean = 0.0, p50 = 0.0, p95 = 0.0, p99 = 0.0, max = 0.0;
    size_t count = 0;
};
Summary Summarise(std::vector<double> samples);

// Seconds on the steady clock since the process started (taken when the program's statics are made,
// before main runs).
double SecondsSinceStart();

class FrameFigures {
public:
    static FrameFigures& Get();

    // One fixed logic step (input, logic, physics, navigation, routines), in seconds. The first step of
    // the run, which wakes the level (its Start calls, the scenery merge, the navigation bake), belongs
    // to the load and is kept apart from the series.
    void AddLogicStep(double seconds);
    // The same step's CPU time on the calling thread: what the step cost without the time the thread
    // waited for a core on a busy machine.
    void AddLogicStepCpu(double seconds);
    // CPU seconds the calling thread has used so far.
    static double ThreadCpuSeconds();
    // The first frame is out (shown on the screen, or stepped when headless): loadMs ends here. Later
    // calls do nothing.
    void MarkFirstFrame();
    // The load has reached the end of `stage` (a string literal): "loadParts" in the report gives each
    // stage's milliseconds since the one before, and "firstFrame" from the last stage to the first frame.
    // Ignored once the first frame is out.
    void MarkLoadStage(const char* stage);

    // "loadMs", "logicMs" {p50, p99, max, mean} and "logicCpuMs" {p50, p99, max}.
    void AddToReport(nlohmann::ordered_json& report) const;

    void Reset();

private:
    std::vector<double> logicSeconds_, logicCpuSeconds_;
    bool firstCpuSeen_ = false;
    bool firstStepSeen_ = false;
    double loadSeconds_ = -1.0;
    std::vector<std::pair<const char*, double>> loadStages_;  // stage, seconds since start at its end
};

}  // namespace report
