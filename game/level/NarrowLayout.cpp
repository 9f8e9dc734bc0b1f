/*
 * Switches a UI element between its own layout and an alternative one for narrow screens. Awake
 * records the wide layout, and Apply then compares the current screen size with the last state and
 * rewrites the rect and scale when that changes.
 */
#include "game/level/NarrowLayout.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

void NarrowLayout::Describe(engine::TypeBuilder<NarrowLayout>& t) {
    t.Field("anchor", &NarrowLayout::anchor)
        .Field("position", &NarrowLayout::position)
        .Field("hasPosition", &NarrowLayout::hasPosition)
        .Field("size", &NarrowLayout::size)
        .Field("scale", &NarrowLayout::scale);
}

float NarrowLayout::CanvasWidth(glm::vec2 pixels) {
    const float s = engine::Canvas::ScaleFor(pixels, {1280.0f, 720.0f}, 0.5f);
    // A scale of zero or less falls back to the plain pixel width rather than dividing by it.
    return s > 0.0f ? pixels.x / s : pixels.x;
}

void NarrowLayout::Awake() {
    auto* r = gameObject()->GetComponent<engine::RectTransform>();
    if (r == nullptr) return;
    wideAnchorMin_ = r->anchorMin;
    wideAnchorMax_ = r->anchorMax;
    widePosition_ = r->anchoredPosition;
    wideSize_ = r->sizeDelta;
    // One factor is enough, as Apply writes the same scale to x and y.
    wideScale_ = transform().localScale().x;
    recorded_ = true;
}

void NarrowLayout::Apply() {
    auto* r = gameObject()->GetComponent<engine::RectTransform>();
    if (r == nullptr || !recorded_) return;
    const bool narrow = IsNarrow(glm::vec2(engine::Input::Get().screenSize()));
    if (narrow == narrow_) return;
    narrow_ = narrow;
    // A negative anchor.x means the wide anchors stay; size and scale likewise need a positive
    // value to apply. Position has its own flag because zero and negative coordinates are valid.
    const bool anchored = narrow && anchor.x >= 0.0f;
    r->anchorMin = anchored ? anchor : wideAnchorMin_;
    r->anchorMax = anchored ? anchor : wideAnchorMax_;
    r->anchoredPosition = narrow && hasPosition ? position : widePosition_;
    r->sizeDelta = narrow && size.x > 0.0f ? size : wideSize_;
    const float s = narrow && scale > 0.0f ? scale : wideScale_;
    transform().SetLocalScale({s, s, transform().localScale().z});
}

}  // namespace game
