#include "game/dinosaur/JoystickController.hpp"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

void JoystickController::Start() {
    bgImg = gameObject()->GetComponent<engine::Image>();
    if (gameObject()->childCount() > 0) joystickImg = gameObject()->GetChild(0)->GetComponent<engine::Image>();
}

void JoystickController::OnDrag(const engine::PointerEventData& e) {
    if (!bgImg) return;
    const auto* rt = bgImg->gameObject()->GetComponent<engine::RectTransform>();
    if (rt == nullptr || !rt->laidOut()) return;
    const engine::UiRect& r = rt->rect();
    if (r.width() <= 0.0f || r.height() <= 0.0f) return;
    // The press point relative to the background's pivot, as a fraction of its size.
    const glm::vec2 pivotPoint = r.min + rt->pivot * r.size();
    const glm::vec2 local = e.canvasPosition - pivotPoint;
    inputVector = glm::vec3(2.0f * local.x / r.width(), 0.0f, 2.0f * local.y / r.height());
    if (glm::length(inputVector) > 1.0f) inputVector = glm::normalize(inputVector);
    PlaceKnob();
}

void JoystickController::OnPointerUp(const engine::PointerEventData&) {
    inputVector = glm::vec3(0.0f);
    PlaceKnob();
}

void JoystickController::PlaceKnob() {
    if (!joystickImg || !bgImg) return;
    auto* knob = joystickImg->gameObject()->GetComponent<engine::RectTransform>();
    const auto* bg = bgImg->gameObject()->GetComponent<engine::RectTransform>();
    if (knob == nullptr || bg == nullptr) return;
    const glm::vec2 size = bg->localRect().size();
    knob->anchoredPosition = {inputVector.x * size.x * 0.25f, inputVector.z * size.y * 0.25f};
}

}  // namespace game
