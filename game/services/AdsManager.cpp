#include "game/services/AdsManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace game {

void AdsManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::ShowInterstitial() {
    count += 1;
    if (count < 2) return;
    // A call that finds nothing loaded still starts the count again.
    count = 0;
    if (network_->IsInterstitialLoaded()) network_->ShowInterstitial();
}

}  // namespace game
