#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

// Places a UI object inside its parent's rect. Anchors are fractions of the parent rect (0,0 is its
// bottom left, 1,1 its top right); equal anchors pin a point, different ones stretch. sizeDelta is
// what the rect adds to the anchor span (its plain size when the anchors meet), anchoredPosition
// moves the pivot away from its place between the anchors. All lengths are canvas units (reference
// pixels of the Canvas).
//
// The GameObject's Transform still counts: localPosition.xy is added to anchoredPosition (so code
// that moves a widget through its transform works), and localScale.xy scales the drawn rect and
// everything under it around the pivot (the UI animations use it). Rotation is ignored.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 anchoredPosition{0.0f};

    // Fills the parent rect, inset by `inset` canvas units on every side.
    void Stretch(float inset = 0.0f);
    // Pins the rect at one anchor point (also used as the pivot) with the given size and offset.
    void Pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f));

    // Results of the last layout pass.
    // The rect in the parent's layout space, before this object's and its ancestors' scale.
    const UiRect& localRect() const { return local_; }
    // The drawn rect in canvas units, after every scale on the way down.
    const UiRect& rect() const { return world_; }
    // The drawn rect in window pixels, origin top left (min is the top-left corner).
    const UiRect& screenRect() const { return screen_; }
    bool laidOut() const { return laidOut_; }

    static void Describe(TypeBuilder<RectTransform>& t);

private:
    friend class UiLayout;
    UiRect local_;
    UiRect world_;
    UiRect screen_;
    bool laidOut_ = false;
};

}  // namespace engine
