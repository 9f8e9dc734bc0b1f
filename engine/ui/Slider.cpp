/*
 * Keeps a number within limits, turns it into anchors for the fill and handle, and turns pointer
 * positions back into the number. Presses and drags both go through SetFromPointer to
 * SetNormalizedValue and SetValue, where rounding, clamping and the change event happen.
 * UpdateVisuals only writes anchors, so a new value shows once the rects are laid out again.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void Slider::SetValueWithoutNotify(float v) {
    if (wholeNumbers) v = std::round(v);
    // std::clamp needs ordered bounds; with maxValue below minValue the result is minValue.
    value_ = std::clamp(v, minValue, std::max(minValue, maxValue));
}

void Slider::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // Compared after rounding and clamping: with wholeNumbers, going from 3 to 3.4 stores 3 again
    // and stays silent.
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue <= minValue) return 0.0f;
    // The limits are public and may have moved since value_ was stored, so the share is clamped
    // again.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

bool Slider::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* go = gameObject(); go != nullptr; go = go->parent())
        if (const auto* g = go->GetComponent<CanvasGroup>(); g != nullptr && !g->interactable) return false;
    return true;
}

// Describe exposes value_ itself, past the setters, so it is brought into range here, without an
// event.
void Slider::Awake() { SetValueWithoutNotify(value_); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (GameObject* f = fillRect.Get())
        if (auto* rt = f->GetComponent<RectTransform>()) {
            // At t = 0.3 a reversed bar fills from 0.7 to 1, any other from 0 to 0.3.
            rt->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
            rt->anchorMax[axis] = reversed ? 1.0f : t;
            rt->anchorMin[1 - axis] = 0.0f;
            rt->anchorMax[1 - axis] = 1.0f;
        }
    if (GameObject* h = handleRect.Get())
        if (auto* rt = h->GetComponent<RectTransform>()) {
            const float at = reversed ? 1.0f - t : t;
            rt->anchorMin[axis] = rt->anchorMax[axis] = at;
            rt->anchorMin[1 - axis] = 0.0f;
            rt->anchorMax[1 - axis] = 1.0f;
        }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // The bar's extent is the handle's (or fill's) parent rect: the track the value maps onto.
    const RectTransform* area = nullptr;
    // The handle's parent wins; the fill's is used only when that gives no RectTransform.
    for (const Handle<GameObject>* h : {&handleRect, &fillRect})
        if (GameObject* g = h->Get(); g != nullptr && g->parent() != nullptr && area == nullptr)
            area = g->parent()->GetComponent<RectTransform>();
    if (area == nullptr) area = gameObject()->GetComponent<RectTransform>();
    if (area == nullptr || !area->laidOut()) return;
    const UiRect& r = area->rect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float extent = r.max[axis] - r.min[axis];
    if (extent <= 0.0f) return;
    // On a track from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed;
    // SetNormalizedValue clamps positions beyond the ends.
    float t = (e.canvasPosition[axis] - r.min[axis]) / extent;
    if (reversed) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("interactable", &Slider::interactable)
        .Field("wholeNumbers", &Slider::wholeNumbers);
}

}  // namespace engine
