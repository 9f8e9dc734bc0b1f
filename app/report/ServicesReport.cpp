/*
 * Copies the counters the game's services keep into one report block, turning the remote settings'
 * state into a word.
 */
#include "app/report/ServicesReport.hpp"

#include <nlohmann/json.hpp>

#include "game/services/ServicesStats.hpp"

namespace servicesreport {

void AddToReport(nlohmann::ordered_json& report) {
    const auto& s = game::ServicesStats::Get();
    // Stays "off" for every state other than Ok and Error.
    const char* remote = "off";
    if (s.remoteConfig == game::ServicesStats::Remote::Ok) remote = "ok";
    if (s.remoteConfig == game::ServicesStats::Remote::Error) remote = "error";
    report["services"] = {
        {"remoteConfig", remote}, {"latestVersion", s.latestVersion},           {"updatePrompt", s.updatePrompt},
        {"moreApps", s.moreApps}, {"interstitialsShown", s.interstitialsShown}, {"rewardedPaid", s.rewardedPaid}};
}

}  // namespace servicesreport
