#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Tracked.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class Rigidbody;
struct PhysicsBody;
struct SpareShape;

// Base of the collider shapes. Scene fields shared by all:
//   "center"     offset of the shape in the object's local space (scaled with the object)
//   "isTrigger"  reports overlaps (ITriggerHandler) instead of colliding
// A collider with no Rigidbody on its object or above it is static scenery. Colliders on an object
// with a Rigidbody and on its children (down to children with a Rigidbody of their own) form that
// Rigidbody's one compound body. Shapes take the object's lossy scale (the product of the local scales
// up the hierarchy; rotated non-uniform scale is not sheared).
//
// A collider takes part while it is enabled and its object is active. Its shape is rebuilt when its
// fields, its scale or its parent change; the physics system notices that at its next step: the
// fields are counted settings (engine/core/Tracked.hpp), the scale and parent come through its
// Transform's setters, so nothing is looked at while nothing changes.
class Collider : public Behaviour {
public:
    enum class Shape : uint8_t { Box, Sphere, Capsule, Mesh };

    Collider() = default;
    Collider(const Collider& o) : Behaviour(o), center(o.center), isTrigger(o.isTrigger) {}
    ~Collider() override;

    // Counted settings (engine/core/Tracked.hpp): an edit is noticed at the next step.
    Tracked<glm::vec3> center{glm::vec3(0.0f)};
    Tracked<bool> isTrigger{false};

    virtual Shape shape() const = 0;

    // The Rigidbody this collider moves with: the nearest one on its object or above; null for scenery.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape where the physics last placed it (it grows by Bullet's
    // collision margin, a few centimetres). False while the collider is not in the physics world.
    bool GetBounds(glm::vec3& min, glm::vec3& max) const;

    // "/Parent/Child" of the owner, for messages.
    std::string ObjectPath() const;

    static void Describe(TypeBuilder<Collider>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Tells the physics system the shape must be rebuilt now rather than when it next looks.
    void MarkChanged();

private:
    friend class PhysicsSystem;
    friend class ContactTracker;
    friend class Physics;
    friend struct PhysicsLinks;

    // The physics system's bookkeeping; a copy (Instantiate) starts without any.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): nothing is copied, so nothing can go wrong
        Link& operator=(const Link&) { return *this; }
        int32_t liveIndex = -1;  // position in the list of live colliders; -1 while not live
        bool queued = false;     // waiting to be placed in the physics world
        PhysicsBody* body = nullptr;
        int32_t part = -1;            // index among the body's parts
        uint32_t order = 0;           // placement order: pairs sort by it, so runs replay identically
        std::string reported;         // last problem logged for this collider, so it is logged once
        SpareShape* spare = nullptr;  // its shape while out of the physics world; owned, freed with it
        TransformWatch watch;         // on its object while it is part of a body
    };
    Link link_;
};

}  // namespace engine
