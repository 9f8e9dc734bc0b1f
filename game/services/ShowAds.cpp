#include "game/services/ShowAds.hpp"

#include "game/services/AdsManager.hpp"

namespace game {

void ShowAds::Show() {
    if (AdsManager* ads = AdsManager::Get()) ads->ShowRewardBasedVideo();
}

}  // namespace game
