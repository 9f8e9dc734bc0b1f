#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

// What the game needs of an ad network. Events come back through the callbacks the front sets; a
// network may call them at once from inside a call or later from its own frame work, always on the
// main thread.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;

    // The rewarded video: one at a time, loaded on request, shown once per load. A network without
    // videos keeps these defaults: nothing ever loads.
    virtual void LoadRewardedVideo(const std::string& /*unitId*/) {}
    virtual bool IsRewardedVideoLoaded() const { return false; }
    virtual void ShowRewardedVideo() {}

    // Set by the front. `onRewardedVideoPaid` runs when a shown video has paid out its reward;
    // `onRewardedVideoLoaded` and `onRewardedVideoFailed` (with the network's message) after a load.
    std::function<void()> onRewardedVideoPaid;
    std::function<void()> onRewardedVideoLoaded;
    std::function<void(const std::string&)> onRewardedVideoFailed;
};

// No network: nothing ever loads, so nothing is shown and nothing pays out.
class NullAdNetwork final : public AdNetwork {
public:
    bool IsInterstitialLoaded() const override { return false; }
    void ShowInterstitial() override {}
};

// The game's single front to the ad network; survives scene loads.
class AdsManager : public engine::Behaviour {
public:
    static inline engine::Handle<AdsManager> Instance;
    static AdsManager* Get() { return Instance.Get(); }

    std::string AndroidVideoRewardID;  // the rewarded video's ad unit, a setting of the scene
    int count = 0;                     // interstitial requests since the last one let through

    void Awake() override;
    void Start() override;
    // Shows an interstitial on every second call, if one is loaded.
    void ShowInterstitial();

    // Shows the rewarded video if one has loaded; otherwise says so in the log.
    void ShowRewardBasedVideo();
    // Whether a rewarded video is loaded; asks for one first when none is.
    bool IsVideoRewardReady();
    // The loaded state as it is, without asking for anything (the runner's game-over panel reads it).
    bool IsRewardBasedVideoLoaded() const { return network_->IsRewardedVideoLoaded(); }
    void RequestRewardBasedVideo();

    // A shown video paid out: the screen that asked for it gets its reward, and the next video is
    // requested. Called by the network's paid-out event.
    void HandleRewardBasedVideoRewarded();

    // Replaces the network (tests, and the built-in networks when they arrive); wires its events.
    void SetNetwork(std::unique_ptr<AdNetwork> n);
    AdNetwork& network() { return *network_; }

    static void Describe(engine::TypeBuilder<AdsManager>& t) {
        t.Field("AndroidVideoRewardID", &AdsManager::AndroidVideoRewardID);
    }

private:
    void Wire();
    std::shared_ptr<AdNetwork> network_ = std::make_shared<NullAdNetwork>();
    bool wired_ = false;
};

}  // namespace game
