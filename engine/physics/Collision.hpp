#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch, in world space. `normal` points from the other collider
// towards this one (a box resting on the ground sees +y); `separation` is negative while the shapes
// overlap, in metres.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives, seen from the side it is delivered to. The object lives only
// for the duration of the call: copy what you need to keep.
class Collision {
public:
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's rigidbody; null for static scenery
    // The object of the other Rigidbody (a prop whose box sits on a child is still the prop), or of the
    // collider for scenery.
    GameObject* gameObject = nullptr;
    // Empty on exit: nothing touches any more.
    std::vector<ContactPoint> contacts;
    // The other body's velocity minus this one's (m/s), taken before the step that made the contact,
    // so its length is the impact speed even when the solver has already stopped the bodies.
    glm::vec3 relativeVelocity{0.0f};
    // Total impulse the solver applied to this side in the step (N s); zero for exits.
    glm::vec3 impulse{0.0f};

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
