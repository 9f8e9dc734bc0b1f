#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// The menu's video button: asks the ad front for the rewarded video.
class ShowAds : public engine::Behaviour {
public:
    void Show();
    static void Describe(engine::TypeBuilder<ShowAds>&);
};

}  // namespace game
