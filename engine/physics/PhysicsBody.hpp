#pragma once
// Internal to engine/physics: what the system keeps per Bullet object. Game code never sees these.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Pose.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/ShapeBuilder.hpp"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One collider's share of a body.
struct BodyPart {
    Collider* collider = nullptr;
    ShapeKey key;                                    // what the shape was built from
    const GameObject* parent = nullptr;              // the collider object's parent then: a new parent re-places it
    Pose relative;                                   // on a Rigidbody: the collider object's pose in the body's frame
    btTransform local = btTransform::getIdentity();  // the shape's placement in the body's frame
    BuiltShape shape;
};

// A collider's shape while no body uses it (its object inactive, its body being rebuilt), so that the
// next body built from the same fields takes it back instead of making a new one. Owned by the
// collider's link; freed with the collider.
struct SpareShape {
    ShapeKey key;
    BuiltShape shape;
};

// The settings of a Rigidbody as last given to Bullet, to notice edits of its public fields.
struct AppliedSettings {
    float mass = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    uint32_t constraints = 0;
    bool useGravity = true;
    bool freezeRotation = false;
};

// The public fields of a Rigidbody as last seen, compared bit for bit after a setting was edited
// somewhere. All members 4 bytes wide: no padding to compare.
struct RigidbodyFields {
    float mass = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    uint32_t constraints = 0;
    uint32_t flags = 0;  // kinematic, gravity, freezeRotation

    static RigidbodyFields Of(const Rigidbody& r) {
        return {r.mass, r.drag, r.angularDrag, static_cast<uint32_t>(r.constraints.get()),
                (r.isKinematic ? 1u : 0u) | (r.useGravity ? 2u : 0u) | (r.freezeRotation ? 4u : 0u)};
    }
    // Bit for bit (no padding: asserted below), so a NaN compares equal to itself and is noticed once.
    bool Same(const RigidbodyFields& o) const {
        return std::memcmp(this, &o, sizeof(RigidbodyFields)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
    }
};
static_assert(sizeof(RigidbodyFields) == 5 * 4);

struct PhysicsBody {
    // Static: one collider of scenery (solid or trigger). Rigid: a Rigidbody with its solid colliders.
    // Attached: one trigger collider that rides on a Rigidbody; Bullet sees it as a separate
    // kinematic object because one Bullet object cannot be partly solid and partly a trigger.
    enum class Kind : uint8_t { Static, Rigid, Attached };

    Kind kind = Kind::Static;
    bool trigger = false;
    // A shell kept in the Bullet world for reuse (PhysicsSystem's free lists): no shape of its own, no
    // filter bits, simulation disabled; nothing meets it and no query sees it.
    bool parked = false;
    bool kinematic = false;  // Rigid and Attached: the Rigidbody's setting when built
    int layer = 0;
    int32_t listIndex = -1;  // in PhysicsSystem::bodies_
    bool dirty = false;      // listed in PhysicsSystem::dirty_
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Kind::Rigid
    btCompoundShape* compound = nullptr;        // Rigid with offset or several parts: compoundStore
    btEmptyShape* empty = nullptr;              // Rigid with trigger colliders only: emptyStore
    std::vector<BodyPart> parts;                // by compound child index
    std::vector<PhysicsBody*> attached;         // Rigid: its trigger colliders
    // Kept with the shell across reuses so that rebuilding a body allocates nothing.
    std::unique_ptr<btCompoundShape> compoundStore;
    std::unique_ptr<btEmptyShape> emptyStore;

    // Rigid only.
    AppliedSettings applied;
    RigidbodyFields fields;                             // what `applied` was made from
    glm::vec3 placedPosition{0.0f};                     // kinematic: the world pose last given to Bullet,
    glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};   // so an unmoved body is left to sleep
    int stillSteps = 0;                                 // kinematic: steps since it last moved
    uint64_t placedStep = ~0ull;                        // kinematic: the step it was last moved in
    int32_t dynamicIndex = -1;                          // in PhysicsSystem::dynamic_
    int32_t awakeIndex = -1;                            // in PhysicsSystem::awakeKinematic_
    bool moveRequested = false;                         // kinematic: MovePosition/MoveRotation this step
    const GameObject* objectParent = nullptr;           // the Rigidbody object's parent when last synced
    glm::vec3 writtenPosition{0.0f};                    // the Transform's local values as last synced, so a
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};  // change by the game reads as a teleport
    glm::vec3 stepStartVelocity{0.0f};
    bool awakeAtStart = true;

    btRigidBody* rigid() const { return kind == Kind::Rigid ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    // The collider a contact or hit belongs to; `index` is Bullet's child index for compounds.
    Collider* ColliderAt(int index) const {
        if (parts.size() == 1) return parts[0].collider;
        if (index >= 0 && static_cast<size_t>(index) < parts.size()) return parts[static_cast<size_t>(index)].collider;
        return nullptr;
    }
    bool HasSolid() const { return kind != Kind::Rigid || !parts.empty(); }
    bool Awake() const;
};

// Which pairs the broadphase lets through: never two pieces of scenery, never a Rigidbody with its own
// triggers, only layers the matrix allows, and solid pairs only where the solver has something to move.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};
bool ShouldMeet(const PhysicsBody& a, const PhysicsBody& b);

// The physics bookkeeping inside the components, for the helpers of this folder.
struct PhysicsLinks {
    static auto& Of(Collider& c) { return c.link_; }
    static const auto& Of(const Collider& c) { return c.link_; }
    static auto& Of(Rigidbody& r) { return r.link_; }
    static const auto& Of(const Rigidbody& r) { return r.link_; }
};

inline PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

struct BulletWorld {
    BulletWorld();
    ~BulletWorld();
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;
    btEmptyShape parkedShape;  // what parked shells hold instead of a collider's shape
};

}  // namespace engine
