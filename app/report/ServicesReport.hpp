#pragma once
#include <nlohmann/json_fwd.hpp>

// The online services' part of the report: "services" with the remote settings' outcome, the latest
// version they gave, whether the update prompt showed, the more-apps entries built, and the
// interstitials shown and rewarded videos paid out.
namespace servicesreport {

void AddToReport(nlohmann::ordered_json& report);

}  // namespace servicesreport
