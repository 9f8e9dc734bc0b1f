#pragma once
#include <nlohmann/json_fwd.hpp>

// The report's "weapons" block: pick-ups, weapons taken in hand, shots fired, and what the weapons
// destroyed (a part of the report's "destroyed" totals).
void AddWeaponsReport(nlohmann::ordered_json& report);
