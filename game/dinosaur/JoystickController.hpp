#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {
class Image;
}

namespace game {

// The on-screen stick: a press or drag on its background sets a two-axis value in [-1, 1] and moves
// the knob (its first child) up to a quarter of the background's size; a release centres both.
class JoystickController : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler {
public:
    engine::Handle<engine::Image> bgImg;
    engine::Handle<engine::Image> joystickImg;
    glm::vec3 inputVector{0.0f};  // x horizontal, z vertical, y always 0

    // Keyboard and pad feed the same axes while no finger holds the stick: arrows or WASD (held Shift
    // walks instead of running), or the left stick past its dead zone.
    static constexpr float WALK_WITH_SHIFT = 0.45f;
    static constexpr float PAD_DEAD_ZONE = 0.2f;

    void Start() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& e) override {
        held_ = true;
        OnDrag(e);
    }
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

    float Horizontal() const { return inputVector.x + 0.0f; }  // + 0 turns a negative zero into 0
    float Vertical() const { return inputVector.z + 0.0f; }

    static void Describe(engine::TypeBuilder<JoystickController>&);

private:
    void PlaceKnob();
    bool held_ = false;
};

}  // namespace game
