#pragma once
#include <string>

namespace game {

// What the online services did this run, counted where it happens, for the run's report.
struct ServicesStats {
    enum class Remote { Off, Ok, Error };
    Remote remoteConfig = Remote::Off;
    std::string latestVersion;  // as the remote settings gave it; empty when none arrived
    bool updatePrompt = false;  // the update panel was shown
    int moreApps = 0;           // more-apps entries built
    int interstitialsShown = 0;
    int rewardedPaid = 0;

    static ServicesStats& Get() {
        static ServicesStats stats;
        return stats;
    }
    static void Reset() { Get() = ServicesStats{}; }
};

}  // namespace game
