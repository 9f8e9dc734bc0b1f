#pragma once
#include <array>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 4> names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

// A value between minValue and maxValue. The fill's anchors span the value's share of the fill's
// parent rect and the handle's anchors sit at it, so the layout pass shows the value as it is;
// dragging along the bar sets it. A health bar is a slider that is not interactable.
class Slider : public Behaviour, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Event<float> onValueChanged;
    Handle<GameObject> fillRect;
    Handle<GameObject> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = true;
    bool wholeNumbers = false;

    float value() const { return value_; }
    // Clamped to [minValue, maxValue] (and rounded with wholeNumbers); listeners hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    bool IsInteractable() const;
    // Moves the fill and handle anchors to the value; the layout pass calls it before placing them.
    void UpdateVisuals();

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    static void Describe(TypeBuilder<Slider>& t);

private:
    void SetFromPointer(const PointerEventData& e);
    float value_ = 0.0f;
};

}  // namespace engine
