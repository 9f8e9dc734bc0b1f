#include "game/services/AdsManager.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/menu/GamePlayController.hpp"

namespace game {

void AdsManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    Wire();
}

void AdsManager::Start() {
    if (Instance.Get() != this) return;
    RequestRewardBasedVideo();
}

void AdsManager::SetNetwork(std::unique_ptr<AdNetwork> n) {
    network_ = std::move(n);
    wired_ = false;
    Wire();
}

void AdsManager::Wire() {
    if (wired_) return;
    wired_ = true;
    // The network holds callbacks into this object; a handle keeps a late event from reaching a
    // front that has gone.
    engine::Handle<AdsManager> self(this);
    network_->onRewardedVideoPaid = [self] {
        if (AdsManager* a = self.Get()) a->HandleRewardBasedVideoRewarded();
    };
    network_->onRewardedVideoLoaded = [] { engine::Log::Info("HandleRewardBasedVideoLoaded event received"); };
    network_->onRewardedVideoFailed = [](const std::string& message) {
        // Nothing more: the menu's next readiness poll asks again.
        engine::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
    };
}

void AdsManager::ShowInterstitial() {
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

bool AdsManager::IsVideoRewardReady() {
    if (!network_->IsRewardedVideoLoaded()) RequestRewardBasedVideo();
    return network_->IsRewardedVideoLoaded();
}

void AdsManager::HandleRewardBasedVideoRewarded() {
    engine::Log::Info("HandleRewardBasedVideoRewarded event received");
    // Only a screen that is alive now takes the reward; one left over from an unloaded scene reads empty.
    if (GamePlayController* menu = GamePlayController::Get()) menu->isFinishVideo = true;
    RequestRewardBasedVideo();
}

}  // namespace game
