/*
 * Keeps the list of live canvases, hands it out in drawing order, and answers questions about
 * scale and about which canvas or node belongs to an object. OnEnable and OnDisable maintain the
 * list, so a canvas is in it at most once and taking it off twice does no harm.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {
std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> live;
    return live;
}
}  // namespace

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending logarithms lets opposite ratios cancel: a 2560x360 screen on a 1280x720 reference
    // has ratios 2 and 0.5, logs 1 and -1, so a match of 0.5 gives scale 1, where a plain average
    // would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

const UiNode* Canvas::NodeOf(const GameObject* go) const {
    // The result points into nodes_, so it must not be kept once a layout pass rebuilds that list.
    for (const UiNode& n : nodes_)
        if (n.object == go) return &n;
    return nullptr;
}

const std::vector<Canvas*>& Canvas::All() { return Live(); }

void Canvas::Sorted(std::vector<Canvas*>& out) {
    // Sorts a copy, because the live list has to keep the activation order that decides ties.
    out = Live();
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch memory each frame.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t k = i; k > 0 && out[k - 1]->sortOrder > out[k]->sortOrder; --k) std::swap(out[k - 1], out[k]);
}

Canvas* Canvas::Of(const GameObject* go) {
    for (; go != nullptr; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Normally OnDisable has already taken it off the list; this covers objects freed without that.
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnEnable() {
    auto& v = Live();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Canvas::OnDisable() {
    auto& v = Live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace engine
