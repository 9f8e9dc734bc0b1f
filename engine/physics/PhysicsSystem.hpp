#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"

namespace engine {

class Collider;
class ContactTracker;
class Rigidbody;
struct BulletWorld;
struct PhysicsBody;
struct BodyPart;
struct BuiltShape;

// What the last step handled, for overlays and benchmarks.
struct PhysicsStats {
    int staticColliders = 0;  // scenery, triggers included
    int dynamicBodies = 0;
    int sleepingBodies = 0;  // of the dynamic ones
    int kinematicBodies = 0;
    int attachedTriggers = 0;              // trigger colliders riding on a Rigidbody
    int broadphasePairs = 0;               // bounding boxes overlapping and allowed to meet
    int manifolds = 0;                     // pairs the narrow phase kept contact points for
    int touchingPairs = 0;                 // collider pairs reported as touching
    int enters = 0, stays = 0, exits = 0;  // callbacks events of the step (both sides count once)
    // Bodies whose pose, settings and shapes were looked over before the step: the ones moved,
    // re-parented or edited since the last (all of them after a setting was edited anywhere).
    int synced = 0;
    uint64_t steps = 0;
};

// The physics world (Bullet: dynamic AABB tree broadphase, default collision configuration, sequential
// impulse solver) as an engine System. Each FixedStep(dt) places what was activated or changed, moves
// kinematic bodies to their Transforms, makes exactly one Bullet step of dt (no substeps, no
// interpolation, so equal inputs give equal results), writes dynamic bodies back to their Transforms
// and then delivers the contact and trigger callbacks.
//
// It looks only at what changed: the Transforms its bodies are built from are watched (they list
// themselves when they or an ancestor move or get a new parent), MovePosition and MoveRotation mark
// their body, and the collider and rigidbody settings and object layers are counted settings, so an
// edit anywhere has every body compare its own once. Shape keys are taken when a shape is built.
//
// The app (or a test) owns one and adds it to the World:
//
//   engine::PhysicsSystem physics;
//   engine::World::Get().AddSystem(&physics);
//
// or, in one go, `auto physics = engine::PhysicsSystem::CreateInWorld();`. World::Reset makes a world
// without systems, so add it again after a reset. Colliders and rigidbodies live before the system exists
// are taken in when it is made. Only one system runs the physics at a time: while one exists, another
// logs an error and stays idle. Destroying it takes every body out and leaves the components as if no
// system had seen them.
class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system running the physics, or null.
    static PhysicsSystem* Current();
    static std::unique_ptr<PhysicsSystem> CreateInWorld();

    void FixedStep(float dt) override;
    void OnSceneUnloading(Scene& scene) override;

    const PhysicsStats& stats() const { return stats_; }
    bool active() const { return bullet_ != nullptr; }

    // Places everything activated or changed since the last step, so queries and Rigidbody calls see
    // it. The step does this itself.
    void Flush();
    // Places everything and finds the touching pairs once without advancing time, so that the first
    // step's broadphase pairs, contact manifolds and their allocations fall into the level's load
    // rather than its first seconds of play. Sends no contact callbacks.
    void Prewarm();
    // Makes ready at load what bringing the objects under `root` into play will take later, so that play
    // itself allocates nothing for them: a parked shell for every Rigidbody and collider under it that
    // is not in the world now (a pool's resting copies, objects switched on in play) and the shapes of
    // those colliders. `bothKinds`: its Rigidbodies also switch between kinematic and dynamic in play (a
    // prop knocked flying and put back, a pedestrian running), and each gets a parked shell of its other
    // kind as well, and each of their colliders one for riding as a trigger. Call once per object (each call adds
    // shells); the spare lists still grow past it.
    void Reserve(const GameObject& root, bool bothKinds = false);
    // Shells parked for reuse: kinematic rigid bodies, dynamic ones, plain objects.
    int spareShells(bool rigid, bool kinematic) const;
    // The Bullet objects, for the queries in Physics.cpp (an opaque type outside engine/physics).
    BulletWorld* bullet() const { return bullet_.get(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ContactTracker;
    friend class Physics;

    // Called by the components as they become live or stop being live (any system or none).
    static void Attach(Collider& c);
    // `notify`: the collider's touching pairs get their exits (not from a destructor).
    static void Detach(Collider& c, bool notify = true);
    static void Attach(Rigidbody& r);
    static void Detach(Rigidbody& r);
    static void Requeue(Collider& c);
    // MovePosition / MoveRotation: the body is looked at in the next step.
    static void Touch(Rigidbody& r);

    void Queue(Collider& c);
    void Queue(Rigidbody& r);
    void ProcessQueue();
    void PlaceCollider(Collider& c);
    void Unplace(Collider& c);
    void BuildStatic(Collider& c);
    void BuildRigid(Rigidbody& r);
    void DestroyRigid(Rigidbody& r, bool requeueColliders);
    // Takes the body out of play and parks its shell for reuse; its shapes go back to their colliders.
    void DestroyBody(PhysicsBody* body);
    // A parked shell of the kind wanted (`rigid`, and then `kinematic`), made ready as a fresh one, or
    // a new one. Bullet files a body as static or moving when it is added, so shells keep that kind.
    std::unique_ptr<PhysicsBody> TakeShell(bool rigid, bool kinematic);
    // A shell made new; its spare list gets room for every shell of its kind, so parking never grows it.
    std::unique_ptr<PhysicsBody> NewShell(bool rigid, bool kinematic);
    // A new shell put into the world parked, on its spare list.
    void ParkNewShell(bool rigid, bool kinematic);
    void ReserveUnder(const GameObject& g, const GameObject* owner, bool bothKinds, std::array<int, 3>& counts);
    std::vector<std::unique_ptr<PhysicsBody>>& SparesOf(bool rigid, bool kinematic);
    // Hands back the shape the collider last had when it was built from the same fields, else builds one.
    bool TakeShape(Collider& c, const glm::vec3& scale, BuiltShape& out);
    void FreeShells();
    // Puts a body built by BuildStatic or BuildRigid into play.
    void Enter(PhysicsBody& body);
    void ClearAll();
    void MakeWorld();
    void Refilter(PhysicsBody& body);
    void SyncBeforeStep();
    // A listed Transform (moved or re-parented): the bodies built from it and from what lies below it.
    void MarkMoved(const Transform& t, bool reparented);
    void MarkDirty(PhysicsBody& body);
    void SyncStatic(PhysicsBody& b, bool edited);
    void SyncRigid(PhysicsBody& b, bool edited);
    void Watch(Collider& c);
    void Watch(Rigidbody& r);
    void Count(const PhysicsBody& body, int n);
    void ForgetLists();
    void WriteBack();
    bool ApplySettings(PhysicsBody& body, Rigidbody& r, bool fresh);
    void Report(Collider& c, const std::string& problem);
    void Report(Rigidbody& r, const std::string& problem);

    PhysicsBody* AddBody(std::unique_ptr<PhysicsBody> body);

    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<Handle<Collider>> colliderQueue_;
    std::vector<Handle<Rigidbody>> rigidbodyQueue_;
    // Shells parked in the Bullet world: kinematic rigid bodies, dynamic ones, and plain objects
    // (scenery and riding triggers). Keeping them in the world spares Bullet's broadphase its own
    // allocations on each activation.
    std::vector<std::unique_ptr<PhysicsBody>> spareKinematic_, spareDynamic_, spareObjects_;
    // Shells of each kind in existence (in play or parked): objects, kinematic, dynamic.
    size_t shellsMade_[3] = {0, 0, 0};
    std::vector<Handle<Collider>> processColliders_;
    std::vector<Handle<Rigidbody>> processRigidbodies_;
    std::vector<Collider*> scratchGather_;
    std::vector<Collider*> scratchFormer_;
    std::vector<BodyPart> scratchTriggers_;
    std::vector<PhysicsBody*> scratchBodies_;
    std::vector<Rigidbody*> scratchRebuild_;
    std::vector<Collider*> scratchColliders_;
    std::vector<MovedTransform> scratchMoved_;
    // Bodies to look over before the next step (moved, re-parented, asked to move).
    std::vector<PhysicsBody*> dirty_;
    // Dynamic bodies (their poses are written back), kinematic ones awake (they fall asleep when they
    // stand still) and kinematic ones asked to move this step (their Transforms follow after it).
    std::vector<PhysicsBody*> dynamic_, awakeKinematic_, kinematicMoves_;
    int staticCount_ = 0, attachedCount_ = 0, kinematicCount_ = 0;
    uint64_t seenEdits_ = ~0ull;
    uint32_t nextOrder_ = 1;
    uint32_t layerVersion_ = 0;
    bool worldUsed_ = false;
    PhysicsStats stats_;
};

}  // namespace engine
