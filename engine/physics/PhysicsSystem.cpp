#include "engine/physics/PhysicsSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/BulletMemory.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/Pose.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

namespace {

PhysicsSystem* current = nullptr;
// Everything live (enabled, on an active object of a live scene), whether or not a system exists, so
// that a system made later takes it all in. Order is activation order, with swap-removal.
std::vector<Collider*> liveColliders;
std::vector<Rigidbody*> liveRigidbodies;

// Bullet's deactivation thresholds are tuned for bodies the size of a crate; these let props settle
// (and sleep) without freezing things that still roll slowly.
constexpr float SLEEP_LINEAR = 0.2f;   // m/s
constexpr float SLEEP_ANGULAR = 0.2f;  // rad/s
// Steps a kinematic body must stand still before it sleeps: 2 s, Bullet's own deactivation time.
constexpr int KINEMATIC_SLEEP_STEPS = 100;

// Groups and masks are unused: PairFilter decides every pair.
constexpr int ALL_FILTER = -1;

// What a TransformWatch of ours belongs to.
constexpr uint32_t WATCH_COLLIDER = 1;
constexpr uint32_t WATCH_RIGIDBODY = 2;

// Swap-removal from one of the system's body lists, by the index the body keeps for it.
void AddListed(std::vector<PhysicsBody*>& list, PhysicsBody* b, int32_t& index) {
    if (index >= 0) return;
    index = static_cast<int32_t>(list.size());
    list.push_back(b);
}
template <class IndexOf>
void RemoveListed(std::vector<PhysicsBody*>& list, int32_t& index, IndexOf indexOf) {
    if (index < 0) return;
    PhysicsBody* last = list.back();
    list[static_cast<size_t>(index)] = last;
    indexOf(*last) = index;
    list.pop_back();
    index = -1;
}
int32_t& DynamicIndex(PhysicsBody& b) { return b.dynamicIndex; }
int32_t& AwakeIndex(PhysicsBody& b) { return b.awakeIndex; }

template <class T>
void RemoveLive(std::vector<T*>& list, T& item) {
    const int32_t i = PhysicsLinks::Of(item).liveIndex;
    if (i < 0) return;
    T* last = list.back();
    list[static_cast<size_t>(i)] = last;
    PhysicsLinks::Of(*last).liveIndex = i;
    list.pop_back();
    PhysicsLinks::Of(item).liveIndex = -1;
}

// The spare list a shell belongs on: plain objects, kinematic rigid bodies, dynamic ones.
size_t ShellKind(bool rigid, bool kinematic) { return !rigid ? 0 : kinematic ? 1 : 2; }

bool LiveCollider(const Collider& c) { return PhysicsLinks::Of(c).liveIndex >= 0; }
bool LiveRigidbody(const Rigidbody& r) { return PhysicsLinks::Of(r).liveIndex >= 0; }

// The nearest live Rigidbody on the object or above it.
Rigidbody* OwnerOf(const Collider& c) {
    for (const GameObject* g = c.gameObject(); g != nullptr; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r != nullptr && LiveRigidbody(*r)) return r;
    return nullptr;
}

Rigidbody* LiveRigidbodyOn(const GameObject& g) {
    for (const auto& comp : g.components())
        if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r != nullptr && LiveRigidbody(*r)) return r;
    return nullptr;
}

// The colliders a Rigidbody's body is made of: on its object and below, down to objects with a
// Rigidbody of their own, in hierarchy order.
void Gather(const GameObject& g, std::vector<Collider*>& out) {
    for (const auto& comp : g.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c != nullptr && LiveCollider(*c)) out.push_back(c);
    for (const auto& child : g.children())
        if (child->activeInHierarchy() && LiveRigidbodyOn(*child) == nullptr) Gather(*child, out);
}

// WorldPose without the walk for the common case of a root object.
Pose PoseOf(const GameObject& g) {
    if (g.parent() != nullptr) return WorldPose(g);
    const Transform& t = g.transform();
    return Pose{t.localPosition(), t.localRotation(), t.localScale()};
}

int ValidLayer(const GameObject& g) {
    const int layer = g.layer.get();
    return layer >= 0 && layer < Physics::LAYER_COUNT ? layer : 0;
}

// The shape's placement in the frame `pose` is given in: the collider's centre is in its object's
// scaled local space.
btTransform Placement(const Pose& pose, const glm::vec3& center) { return ToBullet(pose.Apply(center), pose.rotation); }

// Unity-style drag (per second) as Bullet damping (the fraction of velocity lost per second).
float Damping(float drag) { return std::isfinite(drag) && drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

float CleanMass(const Rigidbody& r, std::string& problem) {
    if (std::isfinite(r.mass) && r.mass > 0.0f) return r.mass;
    problem = fmt::format("mass {} is not above 0; using 1", r.mass);
    return 1.0f;
}

}  // namespace

// ---- internal types ----

BulletWorld::BulletWorld()
    : config(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(config.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get())) {
    (void)bullet_memory::Get();  // links the allocator that keeps Bullet's freed blocks for reuse
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Scenery and sleeping bodies keep their boxes; the system updates a moved static one itself.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBullet(Physics::gravity()));
}

BulletWorld::~BulletWorld() {
    // Bodies are removed by the system before this; the world goes before what it points at.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

bool PhysicsBody::Awake() const {
    if (kind == Kind::Attached) {
        const PhysicsBody* owner = rigidbody != nullptr ? PhysicsLinks::Of(*rigidbody).body : nullptr;
        return owner != nullptr && owner->Awake();
    }
    if (kind != Kind::Rigid) return false;
    // Kinematic bodies sleep too: the system wakes one whenever the game moves it.
    return object->isActive();
}

bool ShouldMeet(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.rigidbody == nullptr && b.rigidbody == nullptr) return false;  // scenery never meets scenery
    if (a.rigidbody == b.rigidbody) return false;                        // a body and its own triggers
    if (!a.HasSolid() || !b.HasSolid()) return false;
    if (!Physics::LayersCollide(a.layer, b.layer)) return false;
    if (a.trigger || b.trigger) return true;
    const bool dynamicA = a.kind == PhysicsBody::Kind::Rigid && !a.kinematic;
    const bool dynamicB = b.kind == PhysicsBody::Kind::Rigid && !b.kinematic;
    return dynamicA || dynamicB;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const PhysicsBody* ba = BodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const PhysicsBody* bb = BodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (ba == nullptr || bb == nullptr) return true;
    if (ba->parked || bb->parked) return false;
    return ShouldMeet(*ba, *bb);
}

// ---- lifetime ----

PhysicsSystem::PhysicsSystem() : contacts_(std::make_unique<ContactTracker>()) {
    if (current != nullptr) {
        Log::Error("PhysicsSystem: another PhysicsSystem already runs the physics; this one stays idle");
        return;
    }
    current = this;
    MakeWorld();
    for (Collider* c : liveColliders) Queue(*c);
    for (Rigidbody* r : liveRigidbodies) Queue(*r);
}

PhysicsSystem::~PhysicsSystem() {
    World::Get().RemoveSystem(this);
    if (current != this) return;
    ClearAll();
    for (Collider* c : liveColliders) c->link_.queued = false;
    for (Rigidbody* r : liveRigidbodies) r->link_.queued = false;
    bullet_.reset();
    current = nullptr;
}

std::unique_ptr<PhysicsSystem> PhysicsSystem::CreateInWorld() {
    auto s = std::make_unique<PhysicsSystem>();
    World::Get().AddSystem(s.get());
    return s;
}

PhysicsSystem* PhysicsSystem::Current() { return current; }

void PhysicsSystem::ForgetLists() {
    dirty_.clear();
    dynamic_.clear();
    awakeKinematic_.clear();
    kinematicMoves_.clear();
    staticCount_ = attachedCount_ = kinematicCount_ = 0;
}

void PhysicsSystem::MakeWorld() {
    FreeShells();
    ForgetLists();
    bullet_.reset();
    bullet_ = std::make_unique<BulletWorld>();
    layerVersion_ = Physics::layerMatrixVersion();
    worldUsed_ = false;
}

void PhysicsSystem::ClearAll() {
    // Back to front: each removal swaps the last body into the hole.
    while (!bodies_.empty()) DestroyBody(bodies_.back().get());
    FreeShells();
    ForgetLists();
    for (Rigidbody* r : liveRigidbodies) r->link_.body = nullptr;
    contacts_->Clear();
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) {
    if (current != this) return;
    // The common case, a level going away with everything in it, drops the whole Bullet world at once
    // instead of unpicking hundreds of bodies one by one; the next level starts from a fresh world.
    for (const auto& b : bodies_) {
        const GameObject* g =
            b->kind == PhysicsBody::Kind::Rigid ? b->rigidbody->gameObject() : b->parts[0].collider->gameObject();
        if (g->scene() != &scene) return;
    }
    ClearAll();
    MakeWorld();
}

// ---- registry ----

void PhysicsSystem::Attach(Collider& c) {
    if (c.link_.liveIndex >= 0) return;
    c.link_.liveIndex = static_cast<int32_t>(liveColliders.size());
    liveColliders.push_back(&c);
    if (current != nullptr) current->Queue(c);
}

void PhysicsSystem::Detach(Collider& c, bool notify) {
    if (c.link_.liveIndex < 0) return;
    RemoveLive(liveColliders, c);
    c.link_.queued = false;
    if (current != nullptr) {
        current->Unplace(c);
        current->contacts_->Leave(c, notify);
    }
    c.link_.order = 0;
}

void PhysicsSystem::Requeue(Collider& c) {
    if (current != nullptr && LiveCollider(c)) current->Queue(c);
}

void PhysicsSystem::Touch(Rigidbody& r) {
    if (current != nullptr && r.link_.body != nullptr) current->MarkDirty(*r.link_.body);
}

void PhysicsSystem::Attach(Rigidbody& r) {
    if (r.link_.liveIndex >= 0) return;
    r.link_.liveIndex = static_cast<int32_t>(liveRigidbodies.size());
    liveRigidbodies.push_back(&r);
    if (current != nullptr) current->Queue(r);
}

void PhysicsSystem::Detach(Rigidbody& r) {
    if (r.link_.liveIndex < 0) return;
    RemoveLive(liveRigidbodies, r);
    r.link_.queued = false;
    // Its colliders (if they stay live) become scenery or join a Rigidbody further up.
    if (current != nullptr) current->DestroyRigid(r, true);
}

void PhysicsSystem::Queue(Collider& c) {
    if (c.link_.queued) return;
    c.link_.queued = true;
    colliderQueue_.emplace_back(&c);
}

void PhysicsSystem::Queue(Rigidbody& r) {
    if (r.link_.queued) return;
    r.link_.queued = true;
    rigidbodyQueue_.emplace_back(&r);
}

void PhysicsSystem::Flush() {
    if (current != this) return;
    ProcessQueue();
}

void PhysicsSystem::ProcessQueue() {
    // Colliders first: one that turns out to belong to a Rigidbody only queues that Rigidbody, whose
    // rebuild below then gathers all of its colliders at once.
    while (!colliderQueue_.empty() || !rigidbodyQueue_.empty()) {
        // Swapped with a kept buffer, so neither loses its capacity.
        std::vector<Handle<Collider>>& colliders = processColliders_;
        colliders.clear();
        colliders.swap(colliderQueue_);
        for (const auto& h : colliders)
            if (Collider* c = h.Get(); c != nullptr && c->link_.queued) {
                c->link_.queued = false;
                if (LiveCollider(*c)) PlaceCollider(*c);
            }
        std::vector<Handle<Rigidbody>>& rigidbodies = processRigidbodies_;
        rigidbodies.clear();
        rigidbodies.swap(rigidbodyQueue_);
        for (const auto& h : rigidbodies)
            if (Rigidbody* r = h.Get(); r != nullptr && r->link_.queued) {
                r->link_.queued = false;
                if (LiveRigidbody(*r)) BuildRigid(*r);
            }
    }
}

// ---- building ----

PhysicsBody* PhysicsSystem::AddBody(std::unique_ptr<PhysicsBody> body) {
    body->listIndex = static_cast<int32_t>(bodies_.size());
    body->object->setUserPointer(body.get());
    PhysicsBody* raw = body.get();
    bodies_.push_back(std::move(body));
    worldUsed_ = true;
    Count(*raw, 1);
    return raw;
}

void PhysicsSystem::Count(const PhysicsBody& body, int n) {
    switch (body.kind) {
        case PhysicsBody::Kind::Static:
            staticCount_ += n;
            break;
        case PhysicsBody::Kind::Attached:
            attachedCount_ += n;
            break;
        case PhysicsBody::Kind::Rigid:
            if (body.kinematic) kinematicCount_ += n;
            break;
    }
}

void PhysicsSystem::Watch(Collider& c) {
    c.link_.watch.owner = &c;
    c.link_.watch.kind = WATCH_COLLIDER;
    c.gameObject()->transform().AddWatch(c.link_.watch);
}

void PhysicsSystem::Watch(Rigidbody& r) {
    r.link_.watch.owner = &r;
    r.link_.watch.kind = WATCH_RIGIDBODY;
    r.gameObject()->transform().AddWatch(r.link_.watch);
}

void PhysicsSystem::DestroyBody(PhysicsBody* body) {
    Count(*body, -1);
    RemoveListed(dynamic_, body->dynamicIndex, DynamicIndex);
    RemoveListed(awakeKinematic_, body->awakeIndex, AwakeIndex);
    if (body->kind == PhysicsBody::Kind::Rigid && body->rigidbody->link_.body == body)
        Transform::RemoveWatch(body->rigidbody->link_.watch);
    for (BodyPart& part : body->parts) {
        Collider& c = *part.collider;
        if (c.link_.body == body) Transform::RemoveWatch(c.link_.watch);
        if (c.link_.body == body) {
            c.link_.body = nullptr;
            c.link_.part = -1;
        }
        // The collider keeps its shape for its next body.
        if (c.link_.spare != nullptr) {
            c.link_.spare->key = part.key;
            c.link_.spare->shape = std::move(part.shape);
        }
    }
    body->parts.clear();
    body->attached.clear();
    if (body->compoundStore)
        while (body->compoundStore->getNumChildShapes() > 0)
            body->compoundStore->removeChildShapeByIndex(body->compoundStore->getNumChildShapes() - 1);

    // Parked where it is: it keeps its broadphase proxy (moving it would reshuffle Bullet's trees), loses
    // its pairs, and the pair filter and the queries pass it by from now on.
    btCollisionObject& o = *body->object;
    auto& w = *bullet_->world;
    if (btRigidBody* rb = body->rigid()) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->clearForces();
        // Without mass Bullet passes it by in the moving bodies' loops of a step, where it stays listed.
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    o.setCollisionShape(&bullet_->parkedShape);
    o.forceActivationState(DISABLE_SIMULATION);
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        w.getBroadphase()->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, w.getDispatcher());
    }
    body->parked = true;

    const auto i = static_cast<size_t>(body->listIndex);
    std::unique_ptr<PhysicsBody> owned = std::move(bodies_[i]);
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->listIndex = static_cast<int32_t>(i);
    }
    bodies_.pop_back();
    owned->listIndex = -1;
    SparesOf(owned->kind == PhysicsBody::Kind::Rigid, owned->kinematic).push_back(std::move(owned));
}

void PhysicsSystem::FreeShells() {
    if (!bullet_) return;
    auto& w = *bullet_->world;
    for (auto* spares : {&spareKinematic_, &spareDynamic_, &spareObjects_}) {
        for (const auto& b : *spares) {
            if (btRigidBody* rb = b->rigid())
                w.removeRigidBody(rb);
            else
                w.removeCollisionObject(b->object.get());
        }
        spares->clear();
    }
    // What is left is in play.
    for (size_t& n : shellsMade_) n = 0;
    for (const auto& b : bodies_) ++shellsMade_[ShellKind(b->kind == PhysicsBody::Kind::Rigid, b->kinematic)];
}

std::vector<std::unique_ptr<PhysicsBody>>& PhysicsSystem::SparesOf(bool rigid, bool kinematic) {
    return !rigid ? spareObjects_ : kinematic ? spareKinematic_ : spareDynamic_;
}

int PhysicsSystem::spareShells(bool rigid, bool kinematic) const {
    const auto& spares = !rigid ? spareObjects_ : kinematic ? spareKinematic_ : spareDynamic_;
    return static_cast<int>(spares.size());
}

std::unique_ptr<PhysicsBody> PhysicsSystem::NewShell(bool rigid, bool kinematic) {
    auto body = std::make_unique<PhysicsBody>();
    // Room for the usual body, so that a shell moving between bodies seldom has to grow.
    body->parts.reserve(2);
    if (rigid) body->attached.reserve(2);
    if (rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &bullet_->parkedShape, btVector3(0, 0, 0));
        body->object = std::make_unique<btRigidBody>(info);
    } else {
        body->object = std::make_unique<btCollisionObject>();
    }
    // Every shell of the kind may be parked at once: the list never has to grow while play parks them.
    const size_t made = ++shellsMade_[ShellKind(rigid, kinematic)];
    auto& spares = SparesOf(rigid, kinematic);
    if (spares.capacity() < made) spares.reserve(std::max(made, 2 * spares.capacity()));
    // So may every body of the kind be awake or moving at once.
    auto room = [made](std::vector<PhysicsBody*>& list) {
        if (list.capacity() < made) list.reserve(std::max(made, 2 * list.capacity()));
    };
    if (rigid && !kinematic) room(dynamic_);
    if (rigid && kinematic) {
        room(awakeKinematic_);
        room(kinematicMoves_);
    }
    return body;
}

void PhysicsSystem::ParkNewShell(bool rigid, bool kinematic) {
    std::unique_ptr<PhysicsBody> body = NewShell(rigid, kinematic);
    body->kind = rigid ? PhysicsBody::Kind::Rigid : PhysicsBody::Kind::Static;
    body->kinematic = kinematic;
    body->parked = true;
    btCollisionObject& o = *body->object;
    o.setUserPointer(body.get());
    o.setCollisionShape(&bullet_->parkedShape);
    auto& w = *bullet_->world;
    if (btRigidBody* rb = body->rigid()) {
        // With the stores a rebuilt body may need (a compound of a few parts, the empty shape of a
        // body of triggers only), so that taking it allocates nothing either.
        body->compoundStore = std::make_unique<btCompoundShape>(false, 4);
        body->emptyStore = std::make_unique<btEmptyShape>();
        // Filed by Bullet as the kind it will be: a dynamic body among the moving ones. Parked it has no
        // mass, as a parked body has, so the step's loops over moving bodies pass it by.
        if (!kinematic) rb->setMassProps(1.0f, btVector3(1, 1, 1));
        w.addRigidBody(rb, 0, 0);
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        w.addCollisionObject(&o, 0, 0);
    }
    o.forceActivationState(DISABLE_SIMULATION);
    SparesOf(rigid, kinematic).push_back(std::move(body));
}

void PhysicsSystem::ReserveUnder(const GameObject& g, const GameObject* owner, bool bothKinds,
                                 std::array<int, 3>& counts) {
    Rigidbody* rigid = nullptr;
    for (const auto& comp : g.components())
        if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r != nullptr) {
            rigid = r;
            break;
        }
    if (rigid != nullptr) {
        owner = &g;
        if (rigid->link_.body == nullptr) ++counts[ShellKind(true, rigid->isKinematic)];
        if (bothKinds) ++counts[ShellKind(true, !rigid->isKinematic)];
    }
    for (const auto& comp : g.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c == nullptr || c->link_.body != nullptr) continue;
        glm::vec3 scale(1.0f);
        if (owner != nullptr) {
            // As BuildRigid sizes it: in the body's frame, scaled by the Rigidbody object's own scale.
            if (c->shape() == Collider::Shape::Mesh) continue;  // left out of bodies
            scale = (&g == owner ? glm::vec3(1.0f) : PoseIn(g, owner).scale) * WorldPose(*owner).scale;
            // A trigger rides as an object of its own; switching, a solid one may become one.
            if (c->isTrigger || bothKinds) ++counts[ShellKind(false, false)];
        } else {
            scale = WorldPose(g).scale;
            ++counts[ShellKind(false, false)];
        }
        if (c->link_.spare == nullptr) c->link_.spare = new SpareShape();
        SpareShape& spare = *c->link_.spare;
        if (spare.shape.shape) continue;
        std::string problem;
        if (ShapeBuilder::Build(*c, scale, spare.shape, problem))
            spare.key = ShapeBuilder::KeyOf(*c, scale);
        else
            Report(*c, problem);
    }
    for (const auto& child : g.children()) ReserveUnder(*child, owner, bothKinds, counts);
}

void PhysicsSystem::Reserve(const GameObject& root, bool bothKinds) {
    if (current != this || !bullet_) return;
    // Objects, kinematic and dynamic shells, as ShellKind numbers them.
    std::array<int, 3> counts{0, 0, 0};
    const GameObject* owner = nullptr;
    for (const GameObject* p = root.parent(); p != nullptr && owner == nullptr; p = p->parent())
        for (const auto& comp : p->components())
            if (dynamic_cast<const Rigidbody*>(comp.get()) != nullptr) owner = p;
    ReserveUnder(root, owner, bothKinds, counts);
    for (int i = 0; i < counts[0]; ++i) ParkNewShell(false, false);
    for (int i = 0; i < counts[1]; ++i) ParkNewShell(true, true);
    for (int i = 0; i < counts[2]; ++i) ParkNewShell(true, false);
}

std::unique_ptr<PhysicsBody> PhysicsSystem::TakeShell(bool rigid, bool kinematic) {
    auto& spares = SparesOf(rigid, kinematic);
    if (spares.empty()) return NewShell(rigid, kinematic);
    std::unique_ptr<PhysicsBody> body = std::move(spares.back());
    spares.pop_back();
    // Everything but the storage starts over, as in a new body.
    std::unique_ptr<btCollisionObject> object = std::move(body->object);
    std::unique_ptr<btCompoundShape> compound = std::move(body->compoundStore);
    std::unique_ptr<btEmptyShape> empty = std::move(body->emptyStore);
    std::vector<BodyPart> parts;
    std::vector<PhysicsBody*> attached;
    parts.swap(body->parts);
    attached.swap(body->attached);
    *body = PhysicsBody{};
    body->object = std::move(object);
    body->compoundStore = std::move(compound);
    body->emptyStore = std::move(empty);
    body->parts.swap(parts);
    body->attached.swap(attached);
    // The Bullet object itself is made anew in place, keeping only its place in the world (its proxy
    // and its index in the world's list), so that a reused body behaves exactly as a new one.
    btCollisionObject* o = body->object.get();
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    const int worldIndex = o->getWorldArrayIndex();
    if (rigid) {
        auto* rb = static_cast<btRigidBody*>(o);
        rb->~btRigidBody();
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &bullet_->parkedShape, btVector3(0, 0, 0));
        new (rb) btRigidBody(info);
    } else {
        o->~btCollisionObject();
        new (o) btCollisionObject();
    }
    o->setBroadphaseHandle(proxy);
    o->setWorldArrayIndex(worldIndex);
    return body;
}

bool PhysicsSystem::TakeShape(Collider& c, const glm::vec3& scale, BuiltShape& out) {
    const ShapeKey key = ShapeBuilder::KeyOf(c, scale);
    // The trigger flag is part of the key but not of the shape.
    if (SpareShape* spare = c.link_.spare; spare != nullptr && spare->shape.shape) {
        ShapeKey had = spare->key;
        had.trigger = key.trigger;
        if (had.Same(key)) {
            out = std::move(spare->shape);
            spare->shape = BuiltShape{};
            return true;
        }
    }
    std::string problem;
    const bool built = ShapeBuilder::Build(c, scale, out, problem);
    Report(c, problem);
    // Its place for the shape while out of the world is made with the shape, not when play parks it.
    if (built && c.link_.spare == nullptr) c.link_.spare = new SpareShape();
    return built;
}

void PhysicsSystem::Unplace(Collider& c) {
    PhysicsBody* body = c.link_.body;
    if (body == nullptr) return;
    if (body->kind == PhysicsBody::Kind::Static) {
        DestroyBody(body);
        return;
    }
    // On a Rigidbody: take the whole body out now (nothing may touch a collider that is gone) and
    // rebuild it from the colliders that remain at the next flush.
    Rigidbody* r = body->rigidbody;
    DestroyRigid(*r, false);
    if (LiveRigidbody(*r)) Queue(*r);
}

void PhysicsSystem::PlaceCollider(Collider& c) {
    if (c.link_.order == 0) c.link_.order = nextOrder_++;
    if (Rigidbody* r = OwnerOf(c)) {
        // Already part of that body: rebuilding the body picks up the change.
        if (c.link_.body != nullptr && c.link_.body->rigidbody != r) Unplace(c);
        Queue(*r);
        return;
    }
    Unplace(c);
    BuildStatic(c);
}

void PhysicsSystem::BuildStatic(Collider& c) {
    const GameObject& g = *c.gameObject();
    const Pose pose = WorldPose(g);
    BodyPart part;
    part.collider = &c;
    part.key = ShapeBuilder::KeyOf(c, pose.scale);
    part.parent = g.parent();
    part.relative = pose;
    if (!TakeShape(c, pose.scale, part.shape)) return;

    std::unique_ptr<PhysicsBody> body = TakeShell(false, false);
    body->kind = PhysicsBody::Kind::Static;
    body->trigger = c.isTrigger;
    body->layer = ValidLayer(g);
    btCollisionObject& o = *body->object;
    o.setCollisionShape(part.shape.shape.get());
    o.setWorldTransform(Placement(pose, c.center));
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Sleeping scenery is skipped when two sleepers meet, and its box is never refreshed by Bullet.
    o.setActivationState(ISLAND_SLEEPING);
    body->parts.push_back(std::move(part));
    PhysicsBody* raw = AddBody(std::move(body));
    c.link_.body = raw;
    c.link_.part = 0;
    Watch(c);
    Enter(*raw);
}

void PhysicsSystem::DestroyRigid(Rigidbody& r, bool requeueColliders) {
    PhysicsBody* body = r.link_.body;
    if (body == nullptr) return;
    const btRigidBody* rb = body->rigid();
    r.link_.velocity = ToGlm(rb->getLinearVelocity());
    r.link_.angularVelocity = ToGlm(rb->getAngularVelocity());
    std::vector<Collider*>& former = scratchFormer_;
    former.clear();
    for (PhysicsBody* t : body->attached) {
        former.push_back(t->parts[0].collider);
        DestroyBody(t);
    }
    for (const BodyPart& p : body->parts) former.push_back(p.collider);
    DestroyBody(body);
    r.link_.body = nullptr;
    if (requeueColliders)
        for (Collider* c : former)
            if (LiveCollider(*c)) Queue(*c);
}

void PhysicsSystem::BuildRigid(Rigidbody& r) {
    DestroyRigid(r, false);
    GameObject& g = *r.gameObject();
    std::vector<Collider*>& colliders = scratchGather_;
    colliders.clear();
    Gather(g, colliders);
    // Take the colliders from wherever they were: scenery, or a Rigidbody further up that owned them
    // until this one appeared (that one rebuilds without them).
    for (Collider* c : colliders) {
        if (c->link_.order == 0) c->link_.order = nextOrder_++;
        c->link_.queued = false;  // placed here; its queue entry is skipped
        if (c->link_.body != nullptr) Unplace(*c);
    }

    const Pose pose = WorldPose(g);
    std::unique_ptr<PhysicsBody> body = TakeShell(true, r.isKinematic);
    body->kind = PhysicsBody::Kind::Rigid;
    body->rigidbody = &r;
    body->kinematic = r.isKinematic;
    body->layer = ValidLayer(g);
    std::vector<BodyPart>& triggers = scratchTriggers_;
    triggers.clear();
    for (Collider* c : colliders) {
        if (c->shape() == Collider::Shape::Mesh) {
            Report(*c, fmt::format("a MeshCollider only collides as static scenery, but '{}' has a Rigidbody; "
                                   "it is left out (use box, sphere or capsule colliders)",
                                   r.ObjectPath()));
            continue;
        }
        const GameObject& cg = *c->gameObject();
        BodyPart part;
        part.collider = c;
        // In the body's frame: the Rigidbody object's own scale applies to its children's offsets.
        Pose rel = &cg == &g ? Pose{} : PoseIn(cg, &g);
        rel.position *= pose.scale;
        rel.scale *= pose.scale;
        part.relative = rel;
        part.parent = cg.parent();
        part.key = ShapeBuilder::KeyOf(*c, rel.scale);
        part.local = Placement(rel, c->center);
        if (!TakeShape(*c, rel.scale, part.shape)) continue;
        (c->isTrigger ? triggers : body->parts).push_back(std::move(part));
    }

    btCollisionShape* shape = nullptr;
    const bool direct = body->parts.size() == 1 && body->parts[0].local == btTransform::getIdentity();
    if (direct) {
        shape = body->parts[0].shape.shape.get();
    } else if (!body->parts.empty()) {
        // Without Bullet's tree of children: bodies have a few parts, and the tree would allocate its
        // nodes again at every rebuild.
        if (!body->compoundStore)
            body->compoundStore = std::make_unique<btCompoundShape>(false, static_cast<int>(body->parts.size()));
        body->compound = body->compoundStore.get();
        for (BodyPart& p : body->parts) body->compound->addChildShape(p.local, p.shape.shape.get());
        shape = body->compound;
    } else {
        if (!body->emptyStore) body->emptyStore = std::make_unique<btEmptyShape>();
        body->empty = body->emptyStore.get();
        shape = body->empty;
    }

    btRigidBody& rb = *static_cast<btRigidBody*>(body->object.get());
    rb.setCollisionShape(shape);
    rb.setWorldTransform(ToBullet(pose.position, pose.rotation));
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if (r.isKinematic) {
        // Not kept awake: a kinematic body that has not moved for KINEMATIC_SLEEP_STEPS is put to sleep,
        // and from then on a parked car or an untouched prop costs the broadphase nothing (its box is
        // not refreshed and it migrates to the tree of things that stand still). SyncBeforeStep wakes
        // it the moment its Transform or MovePosition moves it. (Bullet would not do this itself: with
        // mass 0 it files the body with the static ones, which it never puts to sleep.)
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        rb.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
        // Small fast things (bullets, debris) sweep a sphere instead of tunnelling through walls.
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = 0.5f * (mx - mn);
        const float thinnest = std::min({half.x(), half.y(), half.z()});
        if (body->HasSolid() && thinnest > 0.0f) {
            rb.setCcdMotionThreshold(thinnest);
            rb.setCcdSweptSphereRadius(0.8f * thinnest);
        }
    }
    body->objectParent = g.parent();
    body->writtenPosition = g.transform().localPosition();
    body->writtenRotation = g.transform().localRotation();
    body->placedPosition = pose.position;
    body->placedRotation = pose.rotation;
    PhysicsBody* raw = AddBody(std::move(body));
    for (size_t i = 0; i < raw->parts.size(); ++i) {
        raw->parts[i].collider->link_.body = raw;
        raw->parts[i].collider->link_.part = static_cast<int32_t>(i);
        Watch(*raw->parts[i].collider);
    }
    r.link_.body = raw;
    Watch(r);
    if (!r.isKinematic) AddListed(dynamic_, raw, raw->dynamicIndex);
    // Looked over at the next step like a moved one (a MovePosition given before it was built).
    MarkDirty(*raw);
    ApplySettings(*raw, r, true);
    Enter(*raw);
    // Bullet adds a body of mass 0 asleep; a kinematic body starts awake, so that what it overlaps
    // from the start is found.
    if (r.isKinematic) {
        rb.forceActivationState(ACTIVE_TAG);
        AddListed(awakeKinematic_, raw, raw->awakeIndex);
    }
    if (!r.isKinematic) {
        rb.setLinearVelocity(ToBullet(r.link_.velocity));
        rb.setAngularVelocity(ToBullet(r.link_.angularVelocity));
    }
    raw->stepStartVelocity = r.link_.velocity;

    for (BodyPart& part : triggers) {
        std::unique_ptr<PhysicsBody> t = TakeShell(false, false);
        t->kind = PhysicsBody::Kind::Attached;
        t->trigger = true;
        t->rigidbody = &r;
        t->kinematic = r.isKinematic;
        t->layer = ValidLayer(*part.collider->gameObject());
        btCollisionObject& o = *t->object;
        o.setCollisionShape(part.shape.shape.get());
        o.setWorldTransform(rb.getWorldTransform() * part.local);
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(DISABLE_DEACTIVATION);
        Collider* c = part.collider;
        t->parts.push_back(std::move(part));
        PhysicsBody* traw = AddBody(std::move(t));
        c->link_.body = traw;
        c->link_.part = 0;
        Watch(*c);
        raw->attached.push_back(traw);
        Enter(*traw);
    }
    triggers.clear();
}

void PhysicsSystem::Enter(PhysicsBody& body) {
    btCollisionObject& o = *body.object;
    auto& w = *bullet_->world;
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (proxy == nullptr) {
        if (btRigidBody* rb = body.rigid())
            w.addRigidBody(rb, ALL_FILTER, ALL_FILTER);
        else
            w.addCollisionObject(&o, ALL_FILTER, ALL_FILTER);
        return;
    }
    // A reused shell is in the world already: what adding it would do, done in place.
    if (btRigidBody* rb = body.rigid()) {
        if (!rb->isStaticOrKinematicObject() && !(rb->getFlags() & BT_DISABLE_WORLD_GRAVITY))
            rb->setGravity(w.getGravity());
        if (rb->isStaticObject()) rb->setActivationState(ISLAND_SLEEPING);
    }
    proxy->m_collisionFilterGroup = ALL_FILTER;
    proxy->m_collisionFilterMask = ALL_FILTER;
    w.updateSingleAabb(&o);
}

bool PhysicsSystem::ApplySettings(PhysicsBody& body, Rigidbody& r, bool fresh) {
    btRigidBody& rb = *body.rigid();
    if (r.isKinematic != body.kinematic) return false;  // needs a rebuild
    // The common case, every step for every body: nothing was edited.
    const RigidbodyFields fields = RigidbodyFields::Of(r);
    if (!fresh && fields.Same(body.fields)) return true;
    body.fields = fields;
    AppliedSettings want;
    std::string problem;
    want.mass = r.isKinematic ? 0.0f : CleanMass(r, problem);
    if (!r.isKinematic) Report(r, problem);
    want.drag = r.drag;
    want.angularDrag = r.angularDrag;
    want.constraints = static_cast<uint32_t>(r.constraints.get());
    want.useGravity = r.useGravity;
    want.freezeRotation = r.freezeRotation;
    AppliedSettings& had = body.applied;
    const bool first = fresh;
    if (first || want.mass != had.mass) {
        btVector3 inertia(0, 0, 0);
        if (want.mass > 0.0f && body.HasSolid() && !body.empty)
            rb.getCollisionShape()->calculateLocalInertia(want.mass, inertia);
        rb.setMassProps(want.mass, inertia);
        rb.updateInertiaTensor();
    }
    if (first || want.useGravity != had.useGravity) {
        if (want.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(bullet_->world->getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }
    // Bit for bit, as RigidbodyFields::Same compares them.
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
    const bool dampingChanged = std::memcmp(&want.drag, &had.drag, sizeof(float)) != 0 ||
                                std::memcmp(&want.angularDrag, &had.angularDrag, sizeof(float)) != 0;
    // NOLINTEND(bugprone-suspicious-memory-comparison)
    if (first || dampingChanged) rb.setDamping(Damping(want.drag), Damping(want.angularDrag));
    if (first || want.constraints != had.constraints || want.freezeRotation != had.freezeRotation) {
        const RigidbodyConstraints k = r.constraints;
        rb.setLinearFactor(btVector3(HasAll(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                     HasAll(k, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                     HasAll(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
        const bool all = want.freezeRotation;
        rb.setAngularFactor(btVector3(all || HasAll(k, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                      all || HasAll(k, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                      all || HasAll(k, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    }
    had = want;
    return true;
}

void PhysicsSystem::Refilter(PhysicsBody& body) {
    auto& w = *bullet_->world;
    if (btRigidBody* rb = body.rigid()) {
        w.removeRigidBody(rb);
        w.addRigidBody(rb, ALL_FILTER, ALL_FILTER);
        // addRigidBody resets gravity to the world's.
        if (!body.applied.useGravity) rb->setGravity(btVector3(0, 0, 0));
    } else {
        w.removeCollisionObject(body.object.get());
        w.addCollisionObject(body.object.get(), ALL_FILTER, ALL_FILTER);
    }
}

void PhysicsSystem::Report(Collider& c, const std::string& problem) {
    if (problem == c.link_.reported) return;
    c.link_.reported = problem;
    if (!problem.empty())
        Log::Error("Physics: {} on '{}': {}", c.Type() != nullptr ? c.Type()->name : std::string("Collider"),
                   c.ObjectPath(), problem);
}

void PhysicsSystem::Report(Rigidbody& r, const std::string& problem) {
    if (problem == r.link_.reported) return;
    r.link_.reported = problem;
    if (!problem.empty()) Log::Error("Physics: Rigidbody on '{}': {}", r.ObjectPath(), problem);
}

// ---- stepping ----

void PhysicsSystem::MarkDirty(PhysicsBody& body) {
    PhysicsBody* b = &body;
    if (b->kind == PhysicsBody::Kind::Attached) {
        b = b->rigidbody != nullptr ? b->rigidbody->link_.body : nullptr;
        if (b == nullptr) return;
    }
    if (b->dirty || b->parked) return;
    b->dirty = true;
    dirty_.push_back(b);
}

void PhysicsSystem::MarkMoved(const Transform& t, bool reparented) {
    if (!t.watchedBelow()) return;
    for (const TransformWatch* w = t.firstWatch(); w != nullptr; w = w->next) {
        if (w->kind == WATCH_COLLIDER) {
            auto& c = *static_cast<Collider*>(w->owner);
            // Under a new parent it may belong to another Rigidbody now, or to none: placed again.
            if (reparented)
                scratchColliders_.push_back(&c);
            else if (c.link_.body != nullptr)
                MarkDirty(*c.link_.body);
        } else if (w->kind == WATCH_RIGIDBODY) {
            auto& r = *static_cast<Rigidbody*>(w->owner);
            if (r.link_.body != nullptr) MarkDirty(*r.link_.body);
        }
    }
    for (const auto& child : t.gameObject()->children())
        if (child->transform().watchedBelow()) MarkMoved(child->transform(), reparented);
}

void PhysicsSystem::SyncStatic(PhysicsBody& b, bool edited) {
    auto& w = *bullet_->world;
    BodyPart& part = b.parts[0];
    Collider& c = *part.collider;
    const GameObject& g = *c.gameObject();
    const Pose pose = PoseOf(g);
    // The shape is made from the collider's settings and its scale: the settings are only compared
    // after an edit somewhere, the scale whenever the object moved.
    if (g.parent() != part.parent || !SameBits(pose.scale, part.relative.scale) ||
        (edited && !part.key.Same(ShapeBuilder::KeyOf(c, pose.scale)))) {
        scratchColliders_.push_back(&c);
        return;
    }
    if (!SameBits(pose, part.relative)) {
        part.relative = pose;
        b.object->setWorldTransform(Placement(pose, c.center));
        w.updateSingleAabb(b.object.get());
    }
    if (b.layer != ValidLayer(g)) {
        b.layer = ValidLayer(g);
        Refilter(b);
    }
}

void PhysicsSystem::SyncRigid(PhysicsBody& b, bool edited) {
    auto& w = *bullet_->world;
    Rigidbody& r = *b.rigidbody;
    GameObject& g = *r.gameObject();
    btRigidBody& rb = *b.rigid();
    if (edited && !RigidbodyFields::Of(r).Same(b.fields) && !ApplySettings(b, r, false)) {
        scratchRebuild_.push_back(&r);
        return;
    }
    const Pose pose = PoseOf(g);
    // Colliders edited, rescaled, moved within the body or re-parented.
    bool rebuild = false;
    bool moved = false;
    auto checkPart = [&](BodyPart& p) {
        const GameObject& cg = *p.collider->gameObject();
        Pose rel;
        if (&cg == &g) {
            rel.scale = pose.scale;
        } else {
            rel = PoseIn(cg, &g);
            rel.position *= pose.scale;
            rel.scale *= pose.scale;
        }
        if (cg.parent() != p.parent || !SameBits(rel.scale, p.relative.scale) ||
            (edited && !p.key.Same(ShapeBuilder::KeyOf(*p.collider, rel.scale)))) {
            rebuild = true;
        } else if (!SameBits(rel, p.relative)) {
            p.relative = rel;
            p.local = Placement(rel, p.collider->center);
            moved = true;
        }
    };
    for (BodyPart& p : b.parts) checkPart(p);
    for (PhysicsBody* t : b.attached) checkPart(t->parts[0]);
    if (rebuild) {
        scratchRebuild_.push_back(&r);
        return;
    }
    if (moved && b.compound) {
        for (size_t i = 0; i < b.parts.size(); ++i)
            b.compound->updateChildTransform(static_cast<int>(i), b.parts[i].local, false);
        b.compound->recalculateLocalAabb();
    } else if (moved && !b.parts.empty() && !(b.parts[0].local == btTransform::getIdentity())) {
        // A single shape that now sits off the origin needs a compound.
        scratchRebuild_.push_back(&r);
        return;
    }
    if (b.layer != ValidLayer(g)) {
        b.layer = ValidLayer(g);
        Refilter(b);
    }

    Transform& t = g.transform();
    if (b.kinematic) {
        b.moveRequested = r.link_.hasMovePosition || r.link_.hasMoveRotation;
        if (b.moveRequested) kinematicMoves_.push_back(&b);
        const glm::vec3 target = r.link_.hasMovePosition ? r.link_.movePosition : pose.position;
        const glm::quat turn = r.link_.hasMoveRotation ? r.link_.moveRotation : pose.rotation;
        if (!SameBits(target, b.placedPosition) || !SameBits(turn, b.placedRotation)) {
            const btTransform next = ToBullet(target, turn);
            const float jump = (next.getOrigin() - rb.getWorldTransform().getOrigin()).length();
            rb.setWorldTransform(next);
            // Bullet derives the kinematic velocity from the previous pose; a long jump is a teleport.
            if (!(jump <= Rigidbody::KINEMATIC_TELEPORT)) rb.setInterpolationWorldTransform(next);
            rb.activate(true);
            b.placedPosition = target;
            b.placedRotation = turn;
            b.stillSteps = 0;
            b.placedStep = stats_.steps;
            AddListed(awakeKinematic_, &b, b.awakeIndex);
        }
    } else if (r.link_.hasMovePosition || r.link_.hasMoveRotation || g.parent() != b.objectParent ||
               !SameBits(t.localPosition(), b.writtenPosition) || !SameBits(t.localRotation(), b.writtenRotation)) {
        // The game placed a dynamic body: teleport, keeping its velocity.
        const glm::vec3 p = r.link_.hasMovePosition ? r.link_.movePosition : pose.position;
        const glm::quat q = r.link_.hasMoveRotation ? r.link_.moveRotation : pose.rotation;
        rb.setWorldTransform(ToBullet(p, q));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
        w.updateSingleAabb(&rb);
        r.link_.hasMovePosition = r.link_.hasMoveRotation = false;
        if (g.parent() == nullptr) {
            t.SetLocalPositionAndRotation(p, q);
        } else {
            t.SetPosition(p);
            t.SetRotation(q);
        }
        b.objectParent = g.parent();
        b.writtenPosition = t.localPosition();
        b.writtenRotation = t.localRotation();
    }
    for (PhysicsBody* tb : b.attached) tb->object->setWorldTransform(rb.getWorldTransform() * tb->parts[0].local);
}

void PhysicsSystem::SyncBeforeStep() {
    auto& w = *bullet_->world;
    if (!SameBits(ToGlm(w.getGravity()), Physics::gravity())) {
        // Bullet only updates awake bodies; sleeping ones would wake up with the old gravity.
        w.setGravity(ToBullet(Physics::gravity()));
        for (const auto& b : bodies_)
            if (b->kind == PhysicsBody::Kind::Rigid)
                b->rigid()->setGravity(b->applied.useGravity ? w.getGravity() : btVector3(0, 0, 0));
    }
    ProcessQueue();
    // A fresh world per empty stretch keeps runs that start alike identical (Bullet's ids and pools
    // start from zero again).
    if (bodies_.empty() && worldUsed_) MakeWorld();
    const bool refilterAll = layerVersion_ != Physics::layerMatrixVersion();
    layerVersion_ = Physics::layerMatrixVersion();

    // Only what the game moved, re-parented or edited since the last step is looked at: the
    // Transforms list their moves, and an edit of a collider's or rigidbody's settings (or a layer)
    // anywhere has every body compare its own once. Edits are found first, then rebuilt: rebuilding
    // reorders bodies_.
    scratchRebuild_.clear();
    scratchColliders_.clear();
    Transform::TakeMoved(scratchMoved_);
    for (const MovedTransform& m : scratchMoved_) MarkMoved(*m.transform, m.reparented);
    const bool edited = TrackedEdits() != seenEdits_;
    seenEdits_ = TrackedEdits();
    if (edited)
        for (const auto& b : bodies_) MarkDirty(*b);
    stats_.synced = 0;
    for (PhysicsBody* b : dirty_) {
        if (!b->dirty) continue;
        b->dirty = false;
        if (b->parked) continue;
        ++stats_.synced;
        if (b->kind == PhysicsBody::Kind::Static)
            SyncStatic(*b, edited);
        else
            SyncRigid(*b, edited);
    }
    dirty_.clear();

    // A kinematic body that has stood still for a while sleeps; the game moving it wakes it (above).
    for (size_t i = 0; i < awakeKinematic_.size();) {
        PhysicsBody& b = *awakeKinematic_[i];
        btRigidBody& rb = *b.rigid();
        if (b.placedStep == stats_.steps) {
            ++i;
        } else if (!rb.isActive()) {
            RemoveListed(awakeKinematic_, b.awakeIndex, AwakeIndex);
        } else if (++b.stillSteps >= KINEMATIC_SLEEP_STEPS) {
            // Its velocity has read zero since the first unmoved step.
            rb.setActivationState(ISLAND_SLEEPING);
            RemoveListed(awakeKinematic_, b.awakeIndex, AwakeIndex);
        } else {
            ++i;
        }
    }
    for (PhysicsBody* b : dynamic_) {
        const btRigidBody& rb = *b->rigid();
        b->stepStartVelocity = ToGlm(rb.getLinearVelocity());
        b->awakeAtStart = rb.isActive();
    }
    for (Rigidbody* r : scratchRebuild_) Queue(*r);
    for (Collider* c : scratchColliders_)
        if (LiveCollider(*c)) Queue(*c);
    ProcessQueue();
    if (refilterAll)
        for (const auto& b : bodies_) Refilter(*b);
}

void PhysicsSystem::WriteBack() {
    stats_.staticColliders = staticCount_;
    stats_.attachedTriggers = attachedCount_;
    stats_.kinematicBodies = kinematicCount_;
    stats_.dynamicBodies = static_cast<int>(dynamic_.size());
    stats_.sleepingBodies = 0;
    for (PhysicsBody* b : kinematicMoves_) {
        if (b->parked || !b->moveRequested) continue;
        b->moveRequested = false;
        Rigidbody& r = *b->rigidbody;
        Transform& t = r.gameObject()->transform();
        // MovePosition and MoveRotation take effect on the Transform with the step.
        if (r.link_.hasMovePosition) t.SetPosition(r.link_.movePosition);
        if (r.link_.hasMoveRotation) t.SetRotation(r.link_.moveRotation);
        r.link_.hasMovePosition = r.link_.hasMoveRotation = false;
    }
    kinematicMoves_.clear();
    for (PhysicsBody* body : dynamic_) {
        PhysicsBody& b = *body;
        const btRigidBody& rb = *b.rigid();
        if (!rb.isActive()) ++stats_.sleepingBodies;
        // Bodies that slept through the step have not moved.
        if (!rb.isActive() && !b.awakeAtStart) continue;
        Rigidbody& r = *b.rigidbody;
        GameObject& g = *r.gameObject();
        Transform& t = g.transform();
        const glm::vec3 p = ToGlm(rb.getWorldTransform().getOrigin());
        const glm::quat q = ToGlm(rb.getWorldTransform().getRotation());
        if (g.parent() == nullptr) {
            t.SetLocalPositionAndRotation(p, q);
        } else {
            t.SetPosition(p);
            t.SetRotation(q);
        }
        b.writtenPosition = t.localPosition();
        b.writtenRotation = t.localRotation();
        for (PhysicsBody* tb : b.attached) tb->object->setWorldTransform(rb.getWorldTransform() * tb->parts[0].local);
    }
}

void PhysicsSystem::Prewarm() {
    if (current != this || !bullet_) return;
    SyncBeforeStep();
    bullet_->world->performDiscreteCollisionDetection();
    bullet_memory::Reserve();
}

void PhysicsSystem::FixedStep(float dt) {
    if (current != this || !bullet_) return;
    SyncBeforeStep();
    // One step of exactly dt: maxSubSteps 0 makes Bullet step once with the given time, without
    // keeping a remainder or interpolating.
    bullet_->world->stepSimulation(dt, 0, dt);
    WriteBack();

    stats_.steps += 1;
    stats_.broadphasePairs = bullet_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
    contacts_->Gather(*bullet_->dispatcher, stats_);
    contacts_->Dispatch();
}

}  // namespace engine
