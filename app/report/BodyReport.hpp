#pragma once
#include <nlohmann/json_fwd.hpp>

// The report's "body" block: what the dinosaur's body did to the street by walking into it: parked
// vehicles shoved out of its way (how far at most, and how high one rose on the way), trees felled.
void AddBodyReport(nlohmann::ordered_json& report);
