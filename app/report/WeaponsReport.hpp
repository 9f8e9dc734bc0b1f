#pragma once
#include <nlohmann/json.hpp>

// The report's "weapons" block: pick-ups, weapons taken in hand, shots fired, and what the weapons
// destroyed (a part of the report's "destroyed" totals).
void AddWeaponsReport(nlohmann::ordered_json& report);
