/*
 * Turns a drag on the pad image, the keys or a gamepad stick into one push vector, with x
 * sideways, z forwards and a length of at most 1. A drag writes it from OnDrag; Update writes it
 * from keys and gamepad only while the stick is not held. Each path ends in PlaceKnob, so the
 * picture follows whichever input is in use.
 */
#include "game/dinosaur/JoystickController.hpp"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/KeyBindings.hpp"

namespace game {

void JoystickController::Start() {
    bgImg = gameObject()->GetComponent<engine::Image>();
    // The knob has to be the first child; without children the vector still works and only the
    // picture stays still.
    if (gameObject()->childCount() > 0) joystickImg = gameObject()->GetChild(0)->GetComponent<engine::Image>();
}

void JoystickController::Update() {
    // Keys at rest would otherwise zero the dragged vector every frame.
    if (held_) return;
    const auto& in = engine::Input::Get();
    using engine::Key;
    glm::vec2 axes(0.0f);
    if (in.GetKey(Key::Right) || KeyBindings::Held(KeyAction::Right)) axes.x += 1.0f;
    if (in.GetKey(Key::Left) || KeyBindings::Held(KeyAction::Left)) axes.x -= 1.0f;
    if (in.GetKey(Key::Up) || KeyBindings::Held(KeyAction::Up)) axes.y += 1.0f;
    if (in.GetKey(Key::Down) || KeyBindings::Held(KeyAction::Down)) axes.y -= 1.0f;
    if (KeyBindings::Held(KeyAction::Walk)) axes *= WALK_WITH_SHIFT;
    // Pad y is positive downwards; pushing the stick up walks forwards.
    const glm::vec2 pad(in.GetPadAxis(engine::PadAxis::LeftX), -in.GetPadAxis(engine::PadAxis::LeftY));
    // The gamepad takes over only when pushed past its dead zone and further than the keys, so a
    // resting stick never cancels a key.
    if (glm::length(pad) > PAD_DEAD_ZONE && glm::length(pad) > glm::length(axes)) axes = pad;
    const glm::vec3 next(axes.x, 0.0f, axes.y);
    if (next == inputVector) return;
    // Right and up together give (1, 1), length 1.41, cut to 0.71 each, so a diagonal is no
    // stronger than a straight push. Shorter pushes keep their length.
    inputVector = glm::length(next) > 1.0f ? glm::normalize(next) : next;
    PlaceKnob();
}

void JoystickController::OnDrag(const engine::PointerEventData& e) {
    if (!bgImg) return;
    const auto* rt = bgImg->gameObject()->GetComponent<engine::RectTransform>();
    // Before layout there is no usable rectangle to measure the press against.
    if (rt == nullptr || !rt->laidOut()) return;
    const engine::UiRect& r = rt->rect();
    if (r.width() <= 0.0f || r.height() <= 0.0f) return;
    // The press point relative to the background's pivot, as a fraction of its size.
    const glm::vec2 pivotPoint = r.min + rt->pivot * r.size();
    const glm::vec2 local = e.canvasPosition - pivotPoint;
    // Half the background's size from the pivot is a full push: on a width of 200, a press 50 to
    // the right gives x = 0.5. Presses further out are cut to length 1 below.
    inputVector = glm::vec3(2.0f * local.x / r.width(), 0.0f, 2.0f * local.y / r.height());
    if (glm::length(inputVector) > 1.0f) inputVector = glm::normalize(inputVector);
    PlaceKnob();
}

void JoystickController::OnPointerUp(const engine::PointerEventData&) {
    held_ = false;
    // Lets go to rest at once; the next Update may fill it again from a held key.
    inputVector = glm::vec3(0.0f);
    PlaceKnob();
}

void JoystickController::PlaceKnob() {
    if (!joystickImg || !bgImg) return;
    auto* knob = joystickImg->gameObject()->GetComponent<engine::RectTransform>();
    const auto* bg = bgImg->gameObject()->GetComponent<engine::RectTransform>();
    if (knob == nullptr || bg == nullptr) return;
    const glm::vec2 size = bg->localRect().size();
    // A full push moves the knob a quarter of the background's size, 50 on a width of 200.
    knob->anchoredPosition = {inputVector.x * size.x * 0.25f, inputVector.z * size.y * 0.25f};
}

void JoystickController::Describe(engine::TypeBuilder<JoystickController>&) {}

}  // namespace game
