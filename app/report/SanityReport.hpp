#pragma once
#include <nlohmann/json_fwd.hpp>

// What play must keep true, watched on every logic frame of a run and written into the report as
// "sanity": the dinosaur's highest point above the ground under it, the pedestrians (alive or dead) ever
// more than 1 m above or 0.3 m below the ground under them, and the bodies that ever left the map or fell
// under it.
namespace sanity {

// Once after each logic frame.
void Sample();
// Adds the "sanity" block to the report.
void AddToReport(nlohmann::ordered_json& report);

}  // namespace sanity
