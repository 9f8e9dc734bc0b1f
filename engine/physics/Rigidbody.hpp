#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Tracked.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

struct PhysicsBody;

// How AddForce and AddTorque read their vector: a force (N) or acceleration (m/s²) acts over the
// next step; an impulse (N s) or velocity change (m/s) applies at once.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Axes the solver may not move or turn, as bits. In scene files either the number or a list of names:
// "constraints": ["FreezePositionY", "FreezeRotation"].
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(bits)) == static_cast<uint32_t>(bits);
}

template <>
struct FieldCodec<RigidbodyConstraints> {
    static bool Read(const Json& j, RigidbodyConstraints& out, ReadContext& ctx);
};

// Makes its object (and the colliders on it and on its children) a moving body. Scene fields:
//   "mass"            kg (default 1)
//   "isKinematic"     moved by the game, not by forces: the physics follows its Transform (or
//                     MovePosition) every step and pushes dynamic bodies out of the way
//   "useGravity"      (default true)
//   "drag", "angularDrag"  per-second damping of linear and angular velocity (defaults 0, 0.05)
//   "freezeRotation"  the solver never turns it
//   "constraints"     see RigidbodyConstraints
// A dynamic body writes its pose back to the Transform after every step. Setting the Transform of a
// dynamic body directly teleports it (the velocity is kept); a kinematic body moves to its Transform each
// step with the velocity that motion implies, except for jumps of more than KINEMATIC_TELEPORT metres in
// one step, which teleport. The centre of mass is the object's origin.
//
// Before the physics system has seen the body (the first step after activation) the velocities are kept
// here and impulses add to them; forces need a system.
class Rigidbody : public Component {
public:
    static constexpr float KINEMATIC_TELEPORT = 5.0f;

    // Counted settings (engine/core/Tracked.hpp): an edit is noticed at the next step.
    Tracked<float> mass{1.0f};
    Tracked<bool> isKinematic{false};
    Tracked<bool> useGravity{true};
    Tracked<float> drag{0.0f};
    Tracked<float> angularDrag{0.05f};
    Tracked<bool> freezeRotation{false};
    Tracked<RigidbodyConstraints> constraints{RigidbodyConstraints::None};

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    // Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // The body's pose in the physics world (the Transform's until the first step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `position` that falls off linearly to nothing at `radius` (0: no falloff), applied
    // at the point of the body's bounds nearest the explosion, so off-centre hits also spin it. The
    // direction is taken from `upwardsModifier` metres below the explosion, which throws things upwards.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where to be after the next step (the Transform follows then). Dynamic bodies
    // are teleported there at the next step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // "/Parent/Child" of the owner, for messages.
    std::string ObjectPath() const;

    static void Describe(TypeBuilder<Rigidbody>& t);

protected:
    void OnOwnerActivated() override;
    void OnOwnerDeactivated() override;
    void OnOwnerDestroyed() override;

private:
    friend class PhysicsSystem;
    friend class ContactTracker;
    friend class Physics;
    friend struct PhysicsLinks;

    // Builds the body now if the system has not yet, or rebuilds it when isKinematic was switched since,
    // so that a call right after activation or after the switch (a prop knocked loose from a contact
    // callback) acts on the body as it now is.
    PhysicsBody* Body() const;

    struct Link {
        Link() = default;
        Link(const Link&) {}
        // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): nothing is copied, so nothing can go wrong
        Link& operator=(const Link&) { return *this; }
        int32_t liveIndex = -1;
        bool queued = false;
        PhysicsBody* body = nullptr;
        // Kept while there is no body (before the first step, between rebuilds).
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
        bool hasMovePosition = false;
        bool hasMoveRotation = false;
        glm::vec3 movePosition{0.0f};
        glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::string reported;
        TransformWatch watch;  // on its object while it has a body
    };
    Link link_;
};

}  // namespace engine
