#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

class Loading;

// The menu's horizontal list of level buttons: the arrows scroll it, a level button marks its level as
// chosen (a disabled button) and reveals the start button.
class ScrollController : public engine::Behaviour {
public:
    static constexpr float ROLL_STEP = 0.1f;  // share of the list one arrow press scrolls

    std::vector<engine::Handle<engine::Button>> btns;  // level 1 first
    engine::Handle<engine::ScrollRect> scrollRect;
    int count = 0;
    engine::Handle<Loading> loadScene;

    void Start() override;
    void LeftRoll();
    void RightRoll();
    void HighLightBtn(int index);

    static void Describe(engine::TypeBuilder<ScrollController>& t);
};

}  // namespace game
