#pragma once
#include <nlohmann/json_fwd.hpp>

// Where the level camera stood, checked after every logic frame and written into the report as
// "camera": the frames sampled, the frames it ended inside a solid collider (a building, a wall, a
// parked car: anything that is neither a trigger nor a body thrown about by physics) or below the
// ground the dinosaur stands on, and the frames a solid thing stood between it and the dinosaur.
namespace camerareport {

// Once after each logic frame.
void Sample();
// Adds the "camera" block to the report (only when a level camera was ever sampled).
void AddToReport(nlohmann::ordered_json& report);

}  // namespace camerareport
