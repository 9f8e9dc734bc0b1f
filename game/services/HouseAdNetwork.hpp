#pragma once
#include <string>

#include "engine/core/Handle.hpp"
#include "game/services/AdNetwork.hpp"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// Our own ad network, for a desktop with no ad SDK: its ads are posters of the game's other modes.
// Each ad loads after a short delay (or fails to, when told to), shows full screen over the game with
// its close button, and raises the events a real network raises. A rewarded video pays out only when
// it has played to its end; closing it earlier gives nothing. While an ad is up, game time and sound
// stop, and come back as they were when it closes.
class HouseAdNetwork final : public AdNetwork {
public:
    struct Options {
        float loadSeconds = 0.5f;  // from a request to "loaded"
        // Our posters ship with the game: the first ad of each kind is ready at the first tick, so
        // the menu's first readiness poll finds the video there. Later loads take loadSeconds.
        bool firstLoadAtOnce = true;
        bool failLoads = false;               // every load fails after the delay (--ads fail)
        float interstitialCloseAfter = 3.0f;  // seconds before the close button shows
        float videoSeconds = 6.0f;            // a video's length
    };
    explicit HouseAdNetwork(Options o);
    HouseAdNetwork() : HouseAdNetwork(Options{}) {}
    ~HouseAdNetwork() override;

    void Initialize(const std::string& appId) override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request) override;
    bool IsInterstitialLoaded() const override { return interstitial_.state == State::Loaded; }
    void ShowInterstitial() override;
    void DestroyInterstitial() override;
    void LoadRewardedVideo(const std::string& unitId) override;
    bool IsRewardedVideoLoaded() const override { return video_.state == State::Loaded; }
    void ShowRewardedVideo() override;
    void LoadBanner(const std::string& unitId, const AdRequest& request, AdPosition pos) override;
    void DestroyBanner() override;
    void Tick(float realSeconds) override;

    // The ad on screen: its close button (shown once it may be pressed) and its state.
    bool isShowing() const { return overlay_.Get() != nullptr; }
    bool canClose() const;
    bool IsShowingAd() const override { return isShowing(); }
    bool CanCloseAd() const override { return canClose(); }
    // What the close button does; also Escape, Enter and the pad's A or B while an ad is up.
    void Close();
    const Options& options() const { return options_; }

private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Slot {
        State state = State::Idle;
        float timer = 0;
        std::string unit;
        bool loadedOnce = false;
    };
    void Finish(Slot& slot, AdKind kind);
    void Open(AdKind kind);
    void BuildOverlay(AdKind kind);

    Options options_;
    Slot interstitial_, video_, banner_;
    AdKind showing_ = AdKind::Interstitial;
    float shownFor_ = 0;
    bool paid_ = false;
    bool interstitialLoadedOnce_ = false;
    int poster_ = 0;
    // What the ad stopped, to give back when it closes.
    float savedTimeScale_ = 1.0f;
    bool savedAudioPause_ = false;
    engine::Handle<engine::GameObject> overlay_;
    engine::Handle<engine::Text> countdown_;
    engine::Handle<engine::GameObject> closeButton_;
    engine::Handle<engine::Text> closeLabel_;
};

}  // namespace game
