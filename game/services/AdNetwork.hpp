#pragma once
#include <functional>
#include <string>
#include <vector>

namespace game {

enum class AdKind { Banner, Interstitial, RewardedVideo };
enum class AdEvent { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };
enum class AdPosition { Top, Bottom };

// What a load asks for: the devices that must only ever get test ads.
struct AdRequest {
    std::vector<std::string> testDevices;
};

// What the game needs of an ad network. Events come back through `onEvent` (and a paid-out video also
// through `onRewardedVideoPaid`); a network may raise them at once from inside a call or later from its
// Tick, always on the main thread.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& /*appId*/) {}
    virtual void LoadInterstitial(const std::string& /*unitId*/, const AdRequest& /*request*/) {}
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void DestroyInterstitial() {}

    // The rewarded video: one at a time, loaded on request, shown once per load. A network without
    // videos keeps these defaults: nothing ever loads.
    virtual void LoadRewardedVideo(const std::string& /*unitId*/) {}
    virtual bool IsRewardedVideoLoaded() const { return false; }
    virtual void ShowRewardedVideo() {}

    virtual void LoadBanner(const std::string& /*unitId*/, const AdRequest& /*request*/, AdPosition /*pos*/) {}
    virtual void DestroyBanner() {}
    // The network's own frame work, on real (unscaled) seconds: an ad plays on while the game is paused.
    virtual void Tick(float /*realSeconds*/) {}
    // A full-screen ad is up; and it can be closed now (its close button shows).
    virtual bool IsShowingAd() const { return false; }
    virtual bool CanCloseAd() const { return false; }

    // Set by the front.
    std::function<void(AdKind, AdEvent, const std::string& message)> onEvent;
    std::function<void()> onRewardedVideoPaid;
};

// No network: nothing ever loads, so nothing is shown and nothing pays out.
class NullAdNetwork final : public AdNetwork {
public:
    bool IsInterstitialLoaded() const override { return false; }
    void ShowInterstitial() override {}
};

}  // namespace game
