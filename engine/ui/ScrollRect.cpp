#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {
// The content's rect within a parent rect, as the layout pass would compute it.
UiRect ContentRect(const RectTransform& rt, const UiRect& parent) {
    const glm::vec2 aMin = parent.min + rt.anchorMin * parent.size();
    const glm::vec2 aMax = parent.min + rt.anchorMax * parent.size();
    const glm::vec2 size = aMax - aMin + rt.sizeDelta;
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
    return UiRect::FromPosSize(pivotAt - size * rt.pivot, size);
}
}  // namespace

void ScrollRect::Update() {
    if (dragging_ || !inertia) return;
    if (glm::dot(velocity_, velocity_) < 1.0f) {
        velocity_ = glm::vec2(0.0f);
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    MoveBy(velocity_ * dt);
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
}

void ScrollRect::MoveBy(glm::vec2 d) {
    if (!placed_) return;
    glm::vec2 n = normalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? horizontal : vertical;
        if (!enabled || slack_[axis] <= 0.0f) {
            velocity_[axis] = 0.0f;
            continue;
        }
        // Content moving right shows more of its left part: the position goes down.
        n[axis] = std::clamp(n[axis] - d[axis] / slack_[axis], 0.0f, 1.0f);
        if (n[axis] == 0.0f || n[axis] == 1.0f) velocity_[axis] = 0.0f;
    }
    horizontalNormalizedPosition = n.x;
    verticalNormalizedPosition = n.y;
    if (n != notified_) {
        notified_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    const glm::vec2 d(horizontal ? e.canvasDelta.x : 0.0f, vertical ? e.canvasDelta.y : 0.0f);
    MoveBy(d);
    const float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
    // Smoothed, so the release speed does not hang on the last event alone.
    velocity_ = velocity_ * 0.5f + (d / dt) * 0.5f;
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::PlaceContent(RectTransform& rt, const UiRect& view) {
    const UiRect c = ContentRect(rt, view);
    slack_ = c.size() - view.size();
    glm::vec2 n = normalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        if (slack_[axis] <= 0.0f) continue;  // nothing to scroll: the content stays as laid out
        n[axis] = std::clamp(n[axis], 0.0f, 1.0f);
        rt.anchoredPosition[axis] += view.min[axis] - n[axis] * slack_[axis] - c.min[axis];
    }
    horizontalNormalizedPosition = n.x;
    verticalNormalizedPosition = n.y;
    // Code that set a position, or content that changed size, is heard here; drags in MoveBy.
    if (placed_ && n != notified_) onValueChanged.Invoke(n);
    notified_ = n;
    placed_ = true;
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition)
        .Field("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition);
}

}  // namespace engine
