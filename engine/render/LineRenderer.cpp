/*
 * Holds a polyline's points and look, and keeps a shared list of the lines on active objects,
 * which Live() hands out. The owner callbacks and the destructor go through ListLive, where
 * liveIndex_ is both the listed flag and the line's slot, so a repeated call changes nothing and
 * removal needs no search.
 */
#include "engine/render/LineRenderer.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {
std::vector<LineRenderer*>& LiveList() {
    static std::vector<LineRenderer*> list;
    return list;
}
}  // namespace

// liveIndex_ stays at -1: the copy is not listed yet, and a copied slot would make it remove the
// original.
LineRenderer::LineRenderer(const LineRenderer& o)
    : Component(o),
      points(o.points),
      useWorldSpace(o.useWorldSpace),
      width(o.width),
      color(o.color),
      startColor(o.startColor),
      endColor(o.endColor),
      loop(o.loop) {}

LineRenderer::~LineRenderer() { ListLive(false); }

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.Field("points", &LineRenderer::points)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("loop", &LineRenderer::loop);
}

const std::vector<LineRenderer*>& LineRenderer::Live() { return LiveList(); }

void LineRenderer::ListLive(bool on) {
    auto& list = LiveList();
    if (on && liveIndex_ < 0) {
        liveIndex_ = static_cast<int32_t>(list.size());
        list.push_back(this);
    } else if (!on && liveIndex_ >= 0) {
        // The last line fills the gap: removing A from [A, B, C] gives [C, B] with C's slot now 0,
        // so order is not kept. liveIndex_ is cleared last because this line may itself be the
        // last one.
        LineRenderer* last = list.back();
        list[static_cast<size_t>(liveIndex_)] = last;
        last->liveIndex_ = liveIndex_;
        list.pop_back();
        liveIndex_ = -1;
    }
}

void LineRenderer::OnOwnerActivated() { ListLive(true); }
void LineRenderer::OnOwnerDeactivated() { ListLive(false); }
void LineRenderer::OnOwnerDestroyed() { ListLive(false); }

void LineRenderer::SetPosition(int i, const glm::vec3& p) {
    if (i < 0) return;
    // Setting point 4 of a 2-point line resizes it to 5, leaving points 2 and 3 at the origin.
    if (static_cast<size_t>(i) >= points.size()) points.resize(static_cast<size_t>(i) + 1, glm::vec3(0.0f));
    points[static_cast<size_t>(i)] = p;
}

void LineRenderer::SetPositionCount(int n) { points.resize(static_cast<size_t>(std::max(n, 0)), glm::vec3(0.0f)); }

glm::vec3 LineRenderer::WorldPoint(int i) const {
    const glm::vec3& p = points[static_cast<size_t>(i)];
    if (useWorldSpace || gameObject() == nullptr) return p;
    return transform().TransformPoint(p);
}

}  // namespace engine
