#pragma once
#include <nlohmann/json_fwd.hpp>

namespace app {
// The run report's "army" block: the waves that started (in order), the units the factory handed out by
// kind, the shots fired at the dinosaur and the hits and damage it took from them.
void AddArmyReport(nlohmann::ordered_json& report);
}  // namespace app
