/*
 * Puts one object between the game and whichever ad network is plugged in. Awake settles which
 * instance stays, takes a network from the factory and wires its callbacks; Start initialises it
 * and asks for the first interstitial and video; Update drives its Tick. Answers return through
 * OnEvent, which logs them, reloads interstitials after a failure or a close, and passes a paid
 * video on to the menu and the runner. network_ is used without null checks, so it must always
 * hold a network, if only the one that does nothing.
 */
#include "game/services/AdsManager.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/services/ServicesStats.hpp"

namespace game {

void AdsManager::Describe(engine::TypeBuilder<AdsManager>& t) {
    t.Field("AndroidAppID", &AdsManager::AndroidAppID)
        .Field("AndroidBannerID", &AdsManager::AndroidBannerID)
        .Field("AndroidInterstitialID", &AdsManager::AndroidInterstitialID)
        .Field("AndroidVideoRewardID", &AdsManager::AndroidVideoRewardID)
        .Field("IOSAppID", &AdsManager::IOSAppID)
        .Field("IOSBannerID", &AdsManager::IOSBannerID)
        .Field("IOSInterstitialID", &AdsManager::IOSInterstitialID)
        .Field("IOSVideoRewardID", &AdsManager::IOSVideoRewardID)
        .Field("testDeviceId", &AdsManager::testDeviceId);
}

void AdsManager::Awake() {
    // A second manager, such as one in a newly loaded scene, destroys its own object and leaves
    // the first with its loaded ads. Start and Update compare against Instance as well, so a
    // duplicate that still gets called does nothing.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    if (networkFactory) {
        // A factory that returns null leaves the default network in place.
        if (auto n = networkFactory()) network_ = std::move(n);
    }
    Wire();
}

void AdsManager::Start() {
    if (Instance.Get() != this) return;
    // Initialisation comes before the first load requests. Wire has already run in Awake, so
    // events raised from inside these calls are heard.
    network_->Initialize(AndroidAppID);
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void AdsManager::Update() {
    // Unscaled time, because a full-screen ad may set the time scale to zero and its countdown
    // must still run.
    if (Instance.Get() == this) network_->Tick(engine::Time::unscaledDeltaTime());
}

// The new network must not be null. Only the callbacks are set up here: one given before Start is
// initialised and asked for ads there, while one given later needs Initialize and the requests
// from the caller.
void AdsManager::SetNetwork(std::unique_ptr<AdNetwork> n) {
    network_ = std::move(n);
    // Without this Wire would return early and the new network's events would go nowhere.
    wired_ = false;
    Wire();
}

void AdsManager::Wire() {
    if (wired_) return;
    wired_ = true;
    // The network holds callbacks into this object; a handle keeps a late event from reaching a
    // front that has gone.
    engine::Handle<AdsManager> self(this);
    network_->onEvent = [self](AdKind kind, AdEvent event, const std::string& message) {
        if (AdsManager* a = self.Get()) a->OnEvent(kind, event, message);
    };
    // Ends in the same handler as the Rewarded event, so a network should raise just one of the
    // two per video; raising both would count and grant the reward twice. The house network uses
    // the event.
    network_->onRewardedVideoPaid = [self] {
        if (AdsManager* a = self.Get()) a->HandleRewardBasedVideoRewarded();
    };
}

AdRequest AdsManager::CreateAdRequest() const {
    AdRequest r;
    if (!testDeviceId.empty()) r.testDevices.push_back(testDeviceId);
    return r;
}

void AdsManager::RequestInterstitial() {
    // Drops the interstitial held so far, so that the load starts from an empty slot.
    network_->DestroyInterstitial();
    network_->LoadInterstitial(AndroidInterstitialID, CreateAdRequest());
}

void AdsManager::RequestBanner(AdPosition pos) {
    network_->DestroyBanner();
    network_->LoadBanner(AndroidBannerID, CreateAdRequest(), pos);
}

void AdsManager::ShowInterstitial() {
    // The first call brings the count to 1 and returns; the second reaches 2, resets it and may
    // show an ad. Four calls therefore give two chances.
    count += 1;
    if (count < 2) return;
    // A call that finds nothing loaded still starts the count again.
    count = 0;
    if (network_->IsInterstitialLoaded()) network_->ShowInterstitial();
}

void AdsManager::RequestRewardBasedVideo() {
    engine::Log::Info("RequestRewardBasedVideo");
    engine::Log::Info("{}Android", std::string(50, '-'));
    network_->LoadRewardedVideo(AndroidVideoRewardID);
}

void AdsManager::ShowRewardBasedVideo() {
    if (network_->IsRewardedVideoLoaded())
        network_->ShowRewardedVideo();
    else
        engine::Log::Info("Reward based video ad is not ready yet");
}

// Meant to be polled: the call that finds nothing asks for a load and usually still answers false,
// and a later one sees the result. It returns true straight away only if the network loads inside
// the request. Repeated polls repeat the request, which the house network ignores while a load is
// running.
bool AdsManager::IsVideoRewardReady() {
    if (!network_->IsRewardedVideoLoaded()) RequestRewardBasedVideo();
    return network_->IsRewardedVideoLoaded();
}

void AdsManager::HandleRewardBasedVideoRewarded() {
    engine::Log::Info("HandleRewardBasedVideoRewarded event received");
    // Counts payouts, not videos opened; a skipped video never gets here.
    ++ServicesStats::Get().rewardedPaid;
    // Only a screen that is alive now takes the reward; one left over from an unloaded scene reads empty.
    if (GamePlayController* menu = GamePlayController::Get()) menu->isFinishVideo = true;
    // The menu above only gets a flag to act on, while the runner is respawned within this call,
    // with the ad possibly still on screen.
    if (MnG_GameController* runner = MnG_GameController::Get()) runner->Respawn();
    RequestRewardBasedVideo();
}

void AdsManager::OnEvent(AdKind kind, AdEvent event, const std::string& message) {
    using engine::Log;
    switch (kind) {
        case AdKind::Banner:
            switch (event) {
                case AdEvent::Loaded:
                    Log::Info("HandleAdLoaded event received");
                    break;
                case AdEvent::FailedToLoad:
                    Log::Info("HandleFailedToReceiveAd event received with message: {}", message);
                    break;
                case AdEvent::Opening:
                    Log::Info("HandleAdOpened event received");
                    break;
                case AdEvent::Closed:
                    Log::Info("HandleAdClosed event received");
                    break;
                case AdEvent::LeftApplication:
                    Log::Info("HandleAdLeftApplication event received");
                    break;
                default:
                    break;
            }
            break;
        case AdKind::Interstitial:
            switch (event) {
                case AdEvent::Loaded:
                    Log::Info("HandleInterstitialLoaded event received");
                    break;
                case AdEvent::FailedToLoad:
                    Log::Info("HandleInterstitialFailedToLoad event received with message: {}", message);
                    // Retries with no delay of its own, so the pacing is left to the network. The
                    // house network makes such a retry wait its full load time.
                    RequestInterstitial();
                    break;
                case AdEvent::Opening:
                    Log::Info("HandleInterstitialOpened event received");
                    // Counted on opening, so calls to ShowInterstitial that show nothing are left
                    // out.
                    ++ServicesStats::Get().interstitialsShown;
                    break;
                case AdEvent::Closed:
                    Log::Info("HandleInterstitialClosed event received");
                    RequestInterstitial();  // the next one is preloaded
                    break;
                case AdEvent::LeftApplication:
                    Log::Info("HandleInterstitialLeftApplication event received");
                    break;
                default:
                    break;
            }
            break;
        case AdKind::RewardedVideo:
            switch (event) {
                case AdEvent::Loaded:
                    Log::Info("HandleRewardBasedVideoLoaded event received");
                    break;
                case AdEvent::FailedToLoad:
                    // Nothing more: the menu's next readiness poll asks again.
                    Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
                    break;
                case AdEvent::Opening:
                    Log::Info("HandleRewardBasedVideoOpened event received");
                    break;
                case AdEvent::Started:
                    Log::Info("HandleRewardBasedVideoStarted event received");
                    break;
                case AdEvent::Closed:
                    Log::Info("HandleRewardBasedVideoClosed event received");
                    break;
                case AdEvent::Rewarded:
                    HandleRewardBasedVideoRewarded();
                    break;
                case AdEvent::LeftApplication:
                    Log::Info("HandleRewardBasedVideoLeftApplication event received");
                    break;
            }
            break;
    }
}

}  // namespace game
