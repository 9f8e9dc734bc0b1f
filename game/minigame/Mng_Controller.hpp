#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace game {

// The runner's touch area: a swipe (finger or mouse) left or right changes lane. A touch is read once
// it has lasted `time` seconds; then any sideways movement since it began counts, and the next change
// needs the touch to last another 0.1 s. On desktops the arrow keys, A and D, and the pad's d-pad or
// left stick change lane too.
class Mng_Controller : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
public:
    static constexpr float SWIPE_WAIT = 0.1f;
    static constexpr float STICK_ON = 0.5f, STICK_OFF = 0.3f;  // the stick's press and release points

    bool isStartDrag = false;
    glm::vec2 prevPos{0.0f}, curPos{0.0f};  // where the touch began and where it is now (screen points)
    float time = SWIPE_WAIT;                // seconds of touch still to wait before a swipe is read

    void Update() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

    static void Describe(engine::TypeBuilder<Mng_Controller>& t);

private:
    void ReadKeys();
    int stickSide_ = 0;  // -1 left, 1 right, 0 centred: the stick changes lane once per push
};

}  // namespace game
