/*
 * Fills in the anchor fields for two common placements and lists those fields for the type
 * builder.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/scene/Fields.hpp"
namespace engine {

void RectTransform::Stretch(float inset) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    // sizeDelta is added to the anchor span, so both insets come off: inset 10 gives -20, and a
    // parent 200 wide leaves 180.
    sizeDelta = glm::vec2(-2.0f * inset);
    anchoredPosition = glm::vec2(0.0f);
}

void RectTransform::Pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace engine
