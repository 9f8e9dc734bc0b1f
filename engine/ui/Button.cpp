/*
 * Turns pointer events and direct presses into clicks, and eases the button's look towards its
 * current state. Down and up events change a count of holding pointers; Update reads that count
 * and the interactable state, then moves tint, disabled amount and scale towards the matching
 * goals. Pointer clicks and focus presses both end in Press, which runs the scene-bound calls
 * before the code listeners.
 */
#include "engine/ui/Button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

namespace {
// Lands on the target instead of passing it: from 0.9 towards 1.0 with a step of 0.25 the result
// is 1.0.
float MoveTowards(float v, float target, float step) {
    return v < target ? std::min(target, v + step) : std::max(target, v - step);
}
bool GroupsAllow(const GameObject* go) {
    for (; go != nullptr; go = go->parent())
        if (const auto* g = go->GetComponent<CanvasGroup>(); g != nullptr && !g->interactable) return false;
    return true;
}
}  // namespace

bool Button::Press() {
    if (!interactable || gameObject() == nullptr || !gameObject()->activeInHierarchy()) return false;
    if (!GroupsAllow(gameObject())) return false;
    // The result of Invoke is ignored: an unknown action or a lost target is logged, and the
    // remaining calls and onClick still run.
    for (const auto& c : calls) Actions::Invoke(c.action, c.target.Get(), c.arg);
    onClick.Invoke();
    return true;
}

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsAllow(gameObject()); }

Image* Button::graphic() const {
    if (Image* img = targetGraphic.Get()) return img;
    return gameObject() != nullptr ? gameObject()->GetComponent<Image>() : nullptr;
}

Color Button::TargetTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressCount_ > 0 ? pressedColor : normalColor;
}

void Button::OnEnable() {
    // Cleared first because TargetTint reads it. The look then starts at its goal, with no fade
    // left over from before.
    pressCount_ = 0;
    tint_ = TargetTint();
    disabled_ = IsInteractable() ? 0.0f : 1.0f;
    scale_ = 1.0f;
}

void Button::OnDisable() {
    pressCount_ = 0;
    scale_ = 1.0f;
}

void Button::Update() {
    const float dt = Time::unscaledDeltaTime();
    // A change from 0 to 1 takes fadeDuration seconds: with 0.1 and a frame of 0.02 the step is
    // 0.2, so five frames. A duration of zero or less jumps at once.
    const float step = fadeDuration > 0.0f ? dt / fadeDuration : 1.0f;
    const Color target = TargetTint();
    tint_ = {MoveTowards(tint_.r, target.r, step), MoveTowards(tint_.g, target.g, step),
             MoveTowards(tint_.b, target.b, step), MoveTowards(tint_.a, target.a, step)};
    disabled_ = MoveTowards(disabled_, IsInteractable() ? 0.0f : 1.0f, step);
    // Quick to go down, a touch slower to spring back, frame-rate independent.
    const float goal = pressCount_ > 0 && IsInteractable() ? pressedScale : 1.0f;
    const float rate = goal < scale_ ? 40.0f : 18.0f;
    // The gap to the goal shrinks by a factor that depends only on elapsed time: two 10 ms frames
    // leave the same gap as one of 20 ms.
    scale_ = goal + (scale_ - goal) * std::exp(-rate * dt);
    if (std::abs(scale_ - goal) < 1e-4f) scale_ = goal;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) ++pressCount_;
}

// Stops at zero because enabling or disabling resets the count while a pointer may still be down,
// and its up can arrive afterwards.
void Button::OnPointerUp(const PointerEventData&) { pressCount_ = std::max(0, pressCount_ - 1); }

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) Press();
}

void ButtonCall::Describe(RecordBuilder<ButtonCall>& r) {
    r.Field("target", &ButtonCall::target).Field("action", &ButtonCall::action).Field("arg", &ButtonCall::arg);
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("calls", &Button::calls)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("fadeDuration", &Button::fadeDuration)
        .Field("pressedScale", &Button::pressedScale);
}

}  // namespace engine
