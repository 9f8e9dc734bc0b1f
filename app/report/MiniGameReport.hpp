#pragma once
#include <nlohmann/json_fwd.hpp>

namespace report {

// After each frame: on the first frame of a city scene (a level or the sandbox), counts what it holds.
void TakeCityCensus();
// Adds "runner" (the mini game), "sandbox" and "city" to the run's report when they apply.
void AddMiniGameReport(nlohmann::ordered_json& r);

}  // namespace report
