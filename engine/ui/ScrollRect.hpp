#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

class RectTransform;

// A viewport that shows part of a larger content rect and clips what lies outside its own rect.
// Dragging moves the content (kept inside its bounds), with inertia after the release. The
// normalised positions are 0 when the content's left (bottom) edge meets the viewport's and 1 at its
// right (top) edge; code sets them by assigning the fields, which the next layout pass applies.
// The viewport is the content's parent rect (the ScrollRect itself or a child filling it).
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Handle<GameObject> content;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float horizontalNormalizedPosition = 0.0f;
    float verticalNormalizedPosition = 1.0f;
    Event<glm::vec2> onValueChanged;  // (horizontal, vertical) normalised position

    glm::vec2 normalizedPosition() const { return {horizontalNormalizedPosition, verticalNormalizedPosition}; }
    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }

    void Update() override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    // Scrolls by a distance in canvas units (positive x moves the content right), within bounds.
    void MoveBy(glm::vec2 distance);

    // Layout pass: places the content within the viewport `view` (the content's parent rect, in the
    // same space as the content's own rect) at the normalised position, before it is laid out.
    void PlaceContent(RectTransform& contentRect, const UiRect& view);

    static void Describe(TypeBuilder<ScrollRect>& t);

private:
    glm::vec2 velocity_{0.0f};   // canvas units per second
    glm::vec2 slack_{0.0f};      // how far the content could move at the last layout, canvas units
    glm::vec2 notified_{-1.0f};  // the position listeners last heard
    bool placed_ = false;
    bool dragging_ = false;
};

}  // namespace engine
