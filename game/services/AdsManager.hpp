#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

// What the game needs of an ad network. The built-in one has nothing to show yet.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;
};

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

    int count = 0;  // interstitial requests since the last one let through

    void Awake() override;
    // Shows an interstitial on every second call, if one is loaded.
    void ShowInterstitial();
    void SetNetwork(std::unique_ptr<AdNetwork> n) { network_ = std::move(n); }
    AdNetwork& network() { return *network_; }

    static void Describe(engine::TypeBuilder<AdsManager>&) {}

private:
    std::shared_ptr<AdNetwork> network_ = std::make_shared<NullAdNetwork>();
};

}  // namespace game
