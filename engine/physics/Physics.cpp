/*
 * Answers ray, sphere-sweep and sphere-overlap queries against the Bullet world, and holds the
 * global layer matrix and gravity. A query checks its arguments, gets the world from QueryWorld,
 * which flushes pending changes first, and runs a Bullet test with one of the callback structs
 * below. The callback filters twice: whole Bullet objects before the exact test, then the single
 * collider behind a reported part, because the layer mask is checked per collider. Layers and
 * gravity live in function-local statics, so they do not depend on a PhysicsSystem being there.
 */
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

namespace {

// Row a has bit b set when layers a and b collide.
struct LayerMatrix {
    uint32_t rows[Physics::LAYER_COUNT];
    // Goes up when a row really changes, so a caller that remembers the last value can tell that
    // its pairs are out of date.
    uint32_t version = 1;
    LayerMatrix() { std::fill(std::begin(rows), std::end(rows), Physics::ALL_LAYERS); }
};
// Built on first use, so it is ready whichever static initialiser asks first, and it then lasts
// until the program ends.
LayerMatrix& Matrix() {
    static LayerMatrix m;
    return m;
}

// Returned by reference because the public getter and setter share this one vector.
glm::vec3& Gravity() {
    static glm::vec3 g{0.0f, -9.81f, 0.0f};
    return g;
}

// Logs a rejected layer under the public call's name; 32, for example, is reported as outside 0 to
// 31.
bool ValidLayerArg(int layer, const char* call) {
    if (layer >= 0 && layer < Physics::LAYER_COUNT) return true;
    Log::Error("Physics::{}: layer {} is outside 0 to {}", call, layer, Physics::LAYER_COUNT - 1);
    return false;
}

// A layer outside 0 to 31 is treated as layer 0: layer 40 passes mask 1 and fails mask 2. The
// range test also has to come before the shift, since shifting a 32-bit value by 32 or more is
// undefined.
bool InMask(const Collider& c, uint32_t mask) {
    const int layer = c.gameObject()->layer;
    return layer >= 0 && layer < Physics::LAYER_COUNT ? ((mask >> layer) & 1u) != 0 : (mask & 1u) != 0;
}

// Shared checks of every query: which Bullet objects it may look at.
bool Queryable(const btCollisionObject* o, QueryTriggers triggers) {
    const PhysicsBody* b = BodyOf(o);
    if (b == nullptr || b->parked || !b->HasSolid()) return false;
    return triggers == QueryTriggers::Collide || !b->trigger;
}

// The hit holds plain pointers and owns nothing, so it must not be used after the collider or its
// object is destroyed.
RaycastHit MakeHit(Collider& c, const glm::vec3& point, const glm::vec3& normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = &c;
    h.rigidbody = c.attachedRigidbody();
    h.gameObject = c.gameObject();
    return h;
}

// The index Bullet reports for the part of a compound that was hit (triangle meshes use the same
// field for the triangle, but they are never in compounds).
int PartIndex(const btCollisionWorld::LocalShapeInfo* info) { return info != nullptr ? info->m_triangleIndex : -1; }

// A query ray: origin, unit direction and the length actually cast. False for a ray that cannot hit.
bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& unit,
                float& length) {
    const float len = glm::length(direction);
    // The comparisons are negated so that NaN fails them too. An infinite maxDistance passes here
    // and is cut below.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // With direction (0, 0, 2) and maxDistance 50 the ray is (0, 0, 1) with length 50: the length
    // of `direction` does not scale the reach.
    unit = direction / len;
    length = std::min(maxDistance, Physics::MAX_QUERY_DISTANCE);
    return true;
}

// Null when there is no active system, which callers turn into an empty result. The flush must
// come before the test, or colliders activated since the last step would be missed.
btDiscreteDynamicsWorld* QueryWorld() {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (s == nullptr || !s->active()) return nullptr;
    s->Flush();
    return s->bullet()->world.get();
}

// Works in two modes: nearest hit, which shortens the ray as hits come in, and `all`, which leaves
// it at full length and gathers one hit per collider.
struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(uint32_t mask, QueryTriggers triggers, bool all, const glm::vec3& from, const glm::vec3& dir, float length)
        : mask(mask), triggers(triggers), all(all), from(from), dir(dir), length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsBody* b = BodyOf(r.m_collisionObject);
        Collider* c = b != nullptr ? b->ColliderAt(PartIndex(r.m_localShapeInfo)) : nullptr;
        // Returning the fraction unchanged keeps the ray at its current length, so a collider that
        // is masked out does not hide one behind it.
        if (c == nullptr || !InMask(*c, mask)) return m_closestHitFraction;
        // Bullet gives some normals in the object's own space; those are turned by its rotation so
        // the caller gets world space.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs from 0 to 1 along the cast: 0.25 of a 40 m ray is 10 m.
        const float distance = r.m_hitFraction * length;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            // One hit per collider, at its nearest crossing (a triangle mesh is crossed twice or more).
            auto it = std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& h) { return h.collider == c; });
            if (it == hits.end())
                hits.push_back(MakeHit(*c, from + dir * distance, ToGlm(n), distance));
            else if (distance < it->distance)
                *it = MakeHit(*c, from + dir * distance, ToGlm(n), distance);
            return m_closestHitFraction;  // keep looking
        }
        // Bullet drops later hits beyond this fraction, so the last one stored is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        best = MakeHit(*c, from + dir * distance, ToGlm(n), distance);
        found = true;
        return r.m_hitFraction;
    }

    uint32_t mask;
    QueryTriggers triggers;
    bool all;
    glm::vec3 from, dir;
    float length;
    bool found = false;
    RaycastHit best;
    std::vector<RaycastHit> hits;
};

// Nearest-hit sweep, filtered like RayQuery. The distance is how far the sphere's centre travels,
// not how far away the touched point is: a sphere of radius 1 sent straight at a wall 11 m away
// reports 10.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    SweepQuery(uint32_t mask, QueryTriggers triggers, const glm::vec3& from, const glm::vec3& dir, float length)
        : mask(mask), triggers(triggers), from(from), dir(dir), length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const PhysicsBody* b = BodyOf(r.m_hitCollisionObject);
        Collider* c = b != nullptr ? b->ColliderAt(PartIndex(r.m_localShapeInfo)) : nullptr;
        if (c == nullptr || !InMask(*c, mask)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        best = MakeHit(*c, ToGlm(r.m_hitPointLocal), ToGlm(n), r.m_hitFraction * length);
        found = true;
        return r.m_hitFraction;
    }

    uint32_t mask;
    QueryTriggers triggers;
    glm::vec3 from, dir;
    float length;
    bool found = false;
    RaycastHit best;
};

// Appends to the caller's list by reference, so that list must outlive the query. One collider can
// yield several contact points, hence the search before adding.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    OverlapQuery(const btCollisionObject* probe, uint32_t mask, QueryTriggers triggers, std::vector<Collider*>& out)
        : probe(probe), mask(mask), triggers(triggers), out(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && Queryable(o, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap: Bullet also reports points that are close but not
        // touching. Exactly 0 counts as an overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can arrive on either side, so the other object and its part index have to be
        // picked together.
        const bool first = w0->getCollisionObject() == probe;
        const PhysicsBody* b = BodyOf(first ? w1->getCollisionObject() : w0->getCollisionObject());
        Collider* c = b != nullptr ? b->ColliderAt(first ? index1 : index0) : nullptr;
        if (c != nullptr && InMask(*c, mask) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }

    const btCollisionObject* probe;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<Collider*>& out;
};

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask, QueryTriggers triggers) {
    glm::vec3 dir;
    float length = 0.0f;
    // Checked before the world is fetched, so a ray that cannot hit causes no flush. `hit` is
    // written on success alone and keeps its old contents otherwise.
    if (!PrepareRay(origin, direction, maxDistance, dir, length)) return false;
    btDiscreteDynamicsWorld* w = QueryWorld();
    if (w == nullptr) return false;
    RayQuery q(layerMask, triggers, false, origin, dir, length);
    w->rayTest(ToBullet(origin), ToBullet(origin + dir * length), q);
    if (!q.found) return false;
    hit = q.best;
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, maxDistance, ignored, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    glm::vec3 dir;
    float length = 0.0f;
    if (!PrepareRay(origin, direction, maxDistance, dir, length)) return {};
    btDiscreteDynamicsWorld* w = QueryWorld();
    if (w == nullptr) return {};
    RayQuery q(layerMask, triggers, true, origin, dir, length);
    w->rayTest(ToBullet(origin), ToBullet(origin + dir * length), q);
    // `hits` is a member of q, not a local variable, so without the move the list would be copied.
    return std::move(q.hits);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    glm::vec3 dir;
    float length = 0.0f;
    if (!PrepareRay(origin, direction, maxDistance, dir, length) || !(radius >= 0.0f)) return false;
    btDiscreteDynamicsWorld* w = QueryWorld();
    if (w == nullptr) return false;
    // A radius of 0 is accepted but swept as half a millimetre, so Bullet never gets a sphere
    // without size.
    btSphereShape sphere(std::max(radius, 0.0005f));
    SweepQuery q(layerMask, triggers, origin, dir, length);
    const btQuaternion none(0, 0, 0, 1);
    // Both ends have the same identity rotation, so the sphere moves without turning.
    w->convexSweepTest(&sphere, btTransform(none, ToBullet(origin)), btTransform(none, ToBullet(origin + dir * length)),
                       q);
    if (!q.found) return false;
    hit = q.best;
    return true;
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                           QueryTriggers triggers) {
    // Cleared ahead of the checks, so a rejected call leaves an empty list and not the previous
    // results.
    out.clear();
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(center.z))
        return 0;
    btDiscreteDynamicsWorld* w = QueryWorld();
    if (w == nullptr) return 0;
    btSphereShape sphere(std::max(radius, 0.0005f));
    // The probe is never added to the world. It keeps a bare pointer to the sphere, which
    // therefore has to live as long as the probe does.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBullet(center)));
    OverlapQuery q(&probe, layerMask, triggers, out);
    w->contactTest(&probe, q);
    // Bullet reports in broadphase order; placement order does not depend on it.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->link_.order < b->link_.order; });
    return static_cast<int>(out.size());
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayerArg(a, "SetLayerCollision") || !ValidLayerArg(b, "SetLayerCollision")) return;
    LayerMatrix& m = Matrix();
    // Kept for comparison after the edit: repeating a setting leaves the version alone and so
    // forces no needless re-pairing.
    const uint32_t before[2] = {m.rows[a], m.rows[b]};
    // Both rows are written to keep the matrix symmetric. Turning off 3 and 5 clears bit 5 of row
    // 3 and bit 3 of row 5; with a equal to b both writes hit the same bit.
    if (collide) {
        m.rows[a] |= 1u << b;
        m.rows[b] |= 1u << a;
    } else {
        m.rows[a] &= ~(1u << b);
        m.rows[b] &= ~(1u << a);
    }
    if (before[0] != m.rows[a] || before[1] != m.rows[b]) ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // A bad layer is logged and answered with false, "not ignored", which agrees with
    // LayersCollide returning true for it.
    if (!ValidLayerArg(a, "GetIgnoreLayerCollision") || !ValidLayerArg(b, "GetIgnoreLayerCollision")) return false;
    return !LayersCollide(a, b);
}

bool Physics::LayersCollide(int a, int b) {
    // Unlike the calls above, this accepts layers out of range without logging and lets them
    // collide.
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) return true;
    // One row is enough because SetLayerCollision keeps the two in step.
    return ((Matrix().rows[a] >> b) & 1u) != 0;
}

void Physics::ResetLayerCollisions() {
    LayerMatrix& m = Matrix();
    // Nothing to do when all rows are already full; returning here keeps the version unchanged.
    if (std::all_of(std::begin(m.rows), std::end(m.rows), [](uint32_t r) { return r == ALL_LAYERS; })) return;
    std::fill(std::begin(m.rows), std::end(m.rows), ALL_LAYERS);
    // Counts on from the current value instead of going back to 1, which a caller could mistake
    // for a version it has already handled.
    ++m.version;
}

uint32_t Physics::layerMatrixVersion() { return Matrix().version; }

glm::vec3 Physics::gravity() { return Gravity(); }
// Stores the vector and nothing more; the call itself does not touch the Bullet world.
void Physics::SetGravity(const glm::vec3& g) { Gravity() = g; }

}  // namespace engine
