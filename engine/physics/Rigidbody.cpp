/*
 * Carries game calls over to the Bullet body behind a component, and reads the constraints field
 * from scene JSON. The owner's activation and deactivation attach to and detach from
 * PhysicsSystem, and link_ holds the state shared with it. Forces, velocity setters, Sleep and
 * WakeUp go through Body(), which can flush a pending build first, while the getters read
 * link_.body as it stands. With no body, velocities live in link_. Forces never reach a kinematic
 * body, and a change to a dynamic one also wakes it.
 */
#include "engine/physics/Rigidbody.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {

struct NamedConstraint {
    std::string_view name;
    RigidbodyConstraints bits;
};
// Combined names carry several bits: FreezePosition is 2 + 4 + 8 = 14 and FreezeAll is 126. The
// array size must match the number of entries, since a spare one would have an empty name and
// match an empty string in a scene file.
constexpr std::array<NamedConstraint, 10> CONSTRAINT_NAMES{{
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
}};

// Accepts null, so a caller that gets true may dereference the pointer without a check of its own.
bool Dynamic(const PhysicsBody* b) { return b != nullptr && !b->kinematic; }

}  // namespace

// Accepts either a bit number or a list of names. The result is written only on success, so after
// an error the field keeps the value it had.
bool FieldCodec<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& out, ReadContext& ctx) {
    constexpr uint32_t ALL = static_cast<uint32_t>(RigidbodyConstraints::FreezeAll);
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // ALL is 126, so bit 0 and everything from bit 7 up is refused: 6 passes as X and Y
        // position, while 1 and 128 fail. Zero passes and means no constraints.
        if (v < 0 || (static_cast<uint64_t>(v) & ~static_cast<uint64_t>(ALL)) != 0) {
            ctx.Error(ctx.fieldPath, "constraint bits " + std::to_string(v) + " are not a combination of 2 to 64");
            return false;
        }
        out = static_cast<RigidbodyConstraints>(static_cast<uint32_t>(v));
        return true;
    }
    if (!j.is_array()) {
        ctx.Error(ctx.fieldPath, "expected a number or a list of constraint names, got " + detail::JsonTypeName(j));
        return false;
    }
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        // An entry that is not a string takes the same path as an unknown name, so both are
        // reported with their index in the list.
        const auto* found =
            j[i].is_string() ? std::find_if(CONSTRAINT_NAMES.begin(), CONSTRAINT_NAMES.end(),
                                            [&](const NamedConstraint& n) { return n.name == j[i].get<std::string>(); })
                             : CONSTRAINT_NAMES.end();
        if (found == CONSTRAINT_NAMES.end()) {
            ctx.Error(ctx.fieldPath + "[" + std::to_string(i) + "]",
                      "unknown constraint " + j[i].dump() +
                          " (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, FreezeAll)");
            return false;
        }
        // Or-ing makes repeated and overlapping names harmless. FreezePositionY with
        // FreezeRotation gives 4 | 112 = 116, and an empty list leaves 0.
        bits |= static_cast<uint32_t>(found->bits);
    }
    out = static_cast<RigidbodyConstraints>(bits);
    return true;
}

// These strings are the keys used in scene files, so renaming one stops existing scenes from
// setting that field. Velocities and pending moves are not listed and so are not scene fields.
void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("constraints", &Rigidbody::constraints);
}

// The owner's deactivation or destruction may have detached this body already, so Detach has to
// accept a repeated call.
Rigidbody::~Rigidbody() { PhysicsSystem::Detach(*this); }

void Rigidbody::OnOwnerActivated() { PhysicsSystem::Attach(*this); }
void Rigidbody::OnOwnerDeactivated() { PhysicsSystem::Detach(*this); }
void Rigidbody::OnOwnerDestroyed() { PhysicsSystem::Detach(*this); }

PhysicsBody* Rigidbody::Body() const {
    PhysicsSystem* s = PhysicsSystem::Current();
    // A switch between kinematic and dynamic since the last step takes effect at once, so an impulse
    // given right after it (a frozen prop knocked loose) is not lost.
    if (s != nullptr && !link_.queued && link_.body != nullptr && link_.body->kinematic != isKinematic)
        s->Queue(const_cast<Rigidbody&>(*this));
    // The flush must come before link_.body is read, because it can replace the body. A
    // PhysicsBody pointer fetched before a call to Body() should not be used after it.
    if (link_.queued && s != nullptr) s->Flush();
    return link_.body;
}

// Reads link_.body directly instead of calling Body(), so a query never triggers a build or
// rebuild.
glm::vec3 Rigidbody::velocity() const {
    const PhysicsBody* b = link_.body;
    return b != nullptr ? ToGlm(b->rigid()->getLinearVelocity()) : link_.velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // Stored before the body is looked up, so the value is kept when Body() returns null.
    link_.velocity = v;
    PhysicsBody* b = Body();
    if (!Dynamic(b)) return;
    b->rigid()->setLinearVelocity(ToBullet(v));
    b->rigid()->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    const PhysicsBody* b = link_.body;
    return b != nullptr ? ToGlm(b->rigid()->getAngularVelocity()) : link_.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    link_.angularVelocity = w;
    PhysicsBody* b = Body();
    if (!Dynamic(b)) return;
    b->rigid()->setAngularVelocity(ToBullet(w));
    b->rigid()->activate(true);
}

glm::vec3 Rigidbody::position() const {
    const PhysicsBody* b = link_.body;
    if (b != nullptr) return ToGlm(b->rigid()->getWorldTransform().getOrigin());
    // With no body the Transform's world position is used, and a component without an owner
    // reports the origin.
    return gameObject() != nullptr ? transform().position() : glm::vec3(0.0f);
}

glm::quat Rigidbody::rotation() const {
    const PhysicsBody* b = link_.body;
    if (b != nullptr) return ToGlm(b->rigid()->getWorldTransform().getRotation());
    return gameObject() != nullptr ? transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    PhysicsBody* b = Body();
    if (b == nullptr) {
        // No body yet: instant changes are kept as velocity; forces act over a step that has no body.
        if (isKinematic) return;
        if (mode == ForceMode::VelocityChange) link_.velocity += force;
        // An impulse is divided by mass to become velocity: 6 N s on 3 kg adds 2 m/s. The check on
        // mass prevents a division by zero.
        if (mode == ForceMode::Impulse && mass > 0.0f) link_.velocity += force / mass.get();
        return;
    }
    if (b->kinematic) return;
    btRigidBody& rb = *b->rigid();
    // Acceleration and VelocityChange are multiplied by the mass because Bullet divides by it
    // again: a change of 2 m/s at 3 kg is sent as an impulse of 6. This cancels only if m is the
    // mass the Bullet body holds, so it is taken from the body and not from the field.
    const float m = b->applied.mass;
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(ToBullet(force));
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(ToBullet(force * m));
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(ToBullet(force));
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(ToBullet(force * m));
            break;
    }
    // Bullet does not integrate sleeping bodies, so without this a push on a resting body would
    // have no visible effect.
    rb.activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    PhysicsBody* b = Body();
    if (b == nullptr) {
        // Without a body there is no centre of mass to measure from, so the point is dropped and
        // only the linear part can be kept.
        AddForce(force, mode);
        return;
    }
    if (b->kinematic) return;
    btRigidBody& rb = *b->rigid();
    // The offset is in world axes from the centre of mass. Bullet derives the spin from it: a
    // force of (0, 0, 10) at offset (1, 0, 0) gives a torque of (0, -10, 0).
    const btVector3 rel = ToBullet(worldPoint) - rb.getCenterOfMassPosition();
    const float m = b->applied.mass;
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(ToBullet(force), rel);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(ToBullet(force * m), rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(ToBullet(force), rel);
            break;
        case ForceMode::VelocityChange:
            rb.applyImpulse(ToBullet(force * m), rel);
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    PhysicsBody* b = Body();
    if (b == nullptr) {
        // Only a direct velocity change can be stored here. The other modes do nothing without a
        // body, as no inertia is at hand to convert them.
        if (mode == ForceMode::VelocityChange && !isKinematic) link_.angularVelocity += torque;
        return;
    }
    if (b->kinematic) return;
    btRigidBody& rb = *b->rigid();
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(ToBullet(torque));
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(ToBullet(torque));
            break;
        // Changes of angular velocity that ignore the inertia, as the usual engines do, on free axes only.
        case ForceMode::Acceleration:
            // The velocity is set directly, so one fixed step's worth of acceleration is added per
            // call. setAngularVelocity does not apply the angular factor itself; multiplying by it
            // keeps an axis with factor 0 from gaining spin.
            rb.setAngularVelocity(rb.getAngularVelocity() +
                                  ToBullet(torque * Time::FIXED_STEP) * rb.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + ToBullet(torque) * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    PhysicsBody* b = Body();
    if (b == nullptr || b->kinematic) return;
    btRigidBody& rb = *b->rigid();
    btVector3 mn, mx;
    rb.getAabb(mn, mx);
    // The bounds are a world-aligned box, not the exact shape. An explosion inside the box is its
    // own nearest point, which gives distance 0 and full force.
    const glm::vec3 nearest = glm::clamp(position, ToGlm(mn), ToGlm(mx));
    const float distance = glm::length(nearest - position);
    if (radius > 0.0f && distance > radius) return;
    // With radius 10 and distance 4 the factor is 0.6, so a force of 100 acts as 60.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    const glm::vec3 centre = ToGlm(rb.getCenterOfMassPosition());
    // Lowering the source tilts the push upwards: an explosion at the origin with modifier 3 and a
    // centre at (4, 0, 0) gives (4, 3, 0), normalised to (0.8, 0.6, 0).
    glm::vec3 dir = centre - (position - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float len = glm::length(dir);
    // When the lowered source coincides with the centre there is no direction to normalise, so the
    // push goes straight up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(dir * (force * falloff), nearest, mode);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    link_.movePosition = p;
    // The flag tells a requested target at the origin from no request at all. Position and
    // rotation have separate flags, so either can be set alone, and a later call overwrites a
    // pending target.
    link_.hasMovePosition = true;
    PhysicsSystem::Touch(*this);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    link_.moveRotation = q;
    link_.hasMoveRotation = true;
    PhysicsSystem::Touch(*this);
}

void Rigidbody::Sleep() {
    PhysicsBody* b = Body();
    if (!Dynamic(b)) return;
    btRigidBody& rb = *b->rigid();
    // Clearing both velocities keeps the body from resuming its old motion when something wakes
    // it.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    PhysicsBody* b = Body();
    if (Dynamic(b)) b->rigid()->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const PhysicsBody* b = link_.body;
    // False without a body and for a kinematic one, so false does not imply that the body is
    // moving.
    return Dynamic(b) && !b->rigid()->isActive();
}

std::string Rigidbody::ObjectPath() const {
    std::string path;
    // Builds the path from the leaf up by prepending: first "/Child", then "/Parent/Child".
    for (const GameObject* g = gameObject(); g != nullptr; g = g->parent()) path = "/" + g->name + path;
    return path.empty() ? "(no object)" : path;
}

}  // namespace engine
