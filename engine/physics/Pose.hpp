#pragma once
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and lossy scale of an object in some frame, found in one walk up the parents
// (the physics reads hundreds of these per step, so it avoids the matrix inverses of Transform).
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // A point given in this pose's local space (scaled), in the frame the pose is expressed in.
    glm::vec3 Apply(const glm::vec3& local) const { return position + rotation * (scale * local); }
};

// The pose of `go` relative to its ancestor `frame` (the local values from `go` up to, not including,
// `frame`); with a null frame, or one that is not an ancestor, the world pose.
Pose PoseIn(const GameObject& go, const GameObject* frame);
inline Pose WorldPose(const GameObject& go) { return PoseIn(go, nullptr); }

// Exact comparison that also treats a NaN as equal to itself, so a bad value is noticed once.
// NOLINTBEGIN(bugprone-suspicious-memory-comparison): the bits are what is compared
inline bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
inline bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
// NOLINTEND(bugprone-suspicious-memory-comparison)
inline bool SameBits(const Pose& a, const Pose& b) {
    return SameBits(a.position, b.position) && SameBits(a.rotation, b.rotation) && SameBits(a.scale, b.scale);
}

}  // namespace engine
