/*
 * Passes a request for the rewarded video on to AdsManager; without one, nothing happens.
 */
#include "game/services/ShowAds.hpp"

#include "engine/scene/Fields.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

void ShowAds::Show() {
    if (AdsManager* ads = AdsManager::Get()) ads->ShowRewardBasedVideo();
}

void ShowAds::Describe(engine::TypeBuilder<ShowAds>&) {}

}  // namespace game
