#pragma once
#include "game/services/AdsManager.hpp"

// A stand-in ad network for demos and scripted runs (--ads instant, or --house-ads): no interstitials; a rewarded video
// is ready as soon as one is asked for, and showing it pays out at once, with the same events a real network sends.
class InstantAdNetwork final : public game::AdNetwork {
public:
    bool IsInterstitialLoaded() const override { return false; }
    void ShowInterstitial() override {}
    void LoadRewardedVideo(const std::string&) override {
        loaded_ = true;
        if (onEvent) onEvent(game::AdKind::RewardedVideo, game::AdEvent::Loaded, {});
    }
    bool IsRewardedVideoLoaded() const override { return loaded_; }
    void ShowRewardedVideo() override {
        if (!loaded_) return;
        loaded_ = false;
        if (onRewardedVideoPaid) onRewardedVideoPaid();
    }

private:
    bool loaded_ = true;
};
