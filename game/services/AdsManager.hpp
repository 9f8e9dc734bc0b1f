#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/services/AdNetwork.hpp"

namespace game {

// The game's single front to the ad network; survives scene loads.
class AdsManager : public engine::Behaviour {
public:
    static inline engine::Handle<AdsManager> Instance;
    static AdsManager* Get() { return Instance.Get(); }

    // The app's identifier at the ad network and its ad units: settings of the scene data.
    std::string AndroidAppID;
    std::string AndroidBannerID, AndroidInterstitialID, AndroidVideoRewardID;
    // The other mobile platform's; carried, not read here.
    std::string IOSAppID, IOSBannerID, IOSInterstitialID, IOSVideoRewardID;
    // A device that must only ever get test ads (32 hex digits), a setting.
    std::string testDeviceId;
    int count = 0;  // interstitial requests since the last one let through

    void Awake() override;
    void Start() override;
    void Update() override;
    // Shows an interstitial on every second call, if one is loaded.
    void ShowInterstitial();
    void RequestInterstitial();
    void RequestBanner(AdPosition pos);
    AdRequest CreateAdRequest() const;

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
    // A full-screen ad covers the game (time and sound stand still under it).
    bool IsAdOnScreen() const { return network_->IsShowingAd(); }
    bool CanCloseAd() const { return network_->CanCloseAd(); }

    // The network the app starts with (the house network, or none): every AdsManager made later
    // takes one from here. Null leaves the network that does nothing.
    static inline std::function<std::unique_ptr<AdNetwork>()> networkFactory;

    static void Describe(engine::TypeBuilder<AdsManager>& t);

private:
    void Wire();
    void OnEvent(AdKind kind, AdEvent event, const std::string& message);
    std::shared_ptr<AdNetwork> network_ = std::make_shared<NullAdNetwork>();
    bool wired_ = false;
};

}  // namespace game
