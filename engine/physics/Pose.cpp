/*
 * Composes a pose from local transforms: the chain is collected going up, then applied from the
 * outermost ancestor down.
 */
#include "engine/physics/Pose.hpp"

#include "engine/core/GameObject.hpp"

namespace engine {

Pose PoseIn(const GameObject& go, const GameObject* frame) {
    // Scene trees are shallow; past this depth the rest is composed recursively.
    constexpr int MAX_CHAIN = 16;
    const GameObject* chain[MAX_CHAIN];
    int n = 0;
    const GameObject* g = &go;
    for (; g != nullptr && g != frame && n < MAX_CHAIN; g = g->parent()) chain[n++] = g;
    Pose pose;
    // Reached only when the array filled first: g is then the 17th object, counting go, and its
    // pose seeds the loop.
    if (g != nullptr && g != frame) pose = PoseIn(*g, frame);
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = chain[i]->transform();
        // Position goes first, because Apply needs the parent's rotation and scale.
        pose.position = pose.Apply(t.localPosition());
        pose.rotation = pose.rotation * t.localRotation();
        pose.scale = pose.scale * t.localScale();
    }
    return pose;
}

}  // namespace engine
