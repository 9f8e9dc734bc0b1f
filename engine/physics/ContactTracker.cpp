/*
 * Turns Bullet's contact points into enter, stay and exit calls for the colliders' components.
 * Gather flattens the manifolds into sorted points, groups them into pairs, and compares these
 * with the pairs of the last step to queue events; Dispatch then delivers them to both sides.
 * Leave ends the pairs of a collider that goes away between steps. previous_ is the shared state:
 * it must stay sorted by Before, and its entered flags record which side has been told of a
 * contact, so that only that side hears of its end.
 */
#include "engine/physics/ContactTracker.hpp"

#include <algorithm>

#include "engine/core/ComponentCast.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

namespace {

// Callbacks may disable colliders, so this is asked again before each delivery.
bool Live(const Collider& c) { return PhysicsLinks::Of(c).liveIndex >= 0; }

// The Rigid body a collider's body moves with (itself, or the owner of an attached trigger).
const PhysicsBody* RigidOf(const Collider& c) {
    const PhysicsBody* b = PhysicsLinks::Of(c).body;
    if (b == nullptr) return nullptr;
    if (b->kind == PhysicsBody::Kind::Rigid) return b;
    // An attached trigger has a body of its own but moves with its Rigidbody, so that one's body
    // counts.
    if (b->kind == PhysicsBody::Kind::Attached && b->rigidbody != nullptr) return PhysicsLinks::Of(*b->rigidbody).body;
    return nullptr;
}

// Scenery has no Rigid body and counts as standing still.
glm::vec3 VelocityOf(const Collider& c) {
    const PhysicsBody* b = RigidOf(c);
    if (b == nullptr) return glm::vec3(0.0f);
    // Dynamic bodies: as they came into the step; kinematic ones: the motion of this step.
    return b->kinematic ? ToGlm(b->rigid()->getLinearVelocity()) : b->stepStartVelocity;
}

// Orders by key, then solid before trigger: (5, solid) comes before (5, trigger), which comes
// before (6, solid). Sorting, merging and FindPrevious must all use this one order.
bool Before(uint64_t ka, bool ta, uint64_t kb, bool tb) { return ka != kb ? ka < kb : (!ta && tb); }

}  // namespace

void ContactTracker::Gather(btCollisionDispatcher& dispatcher, PhysicsStats& stats) {
    points_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsBody* a = BodyOf(m->getBody0());
        const PhysicsBody* b = BodyOf(m->getBody1());
        if (a == nullptr || b == nullptr) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet keeps points whose shapes are still a little apart; beyond this distance they
            // do not count as touching.
            if (p.getDistance() > CONTACT_OFFSET) continue;
            Collider* ca = a->ColliderAt(p.m_index0);
            Collider* cb = b->ColliderAt(p.m_index1);
            if (ca == nullptr || cb == nullptr || ca == cb) continue;
            // The collider placed earlier becomes lo, whichever way round Bullet lists the two, so
            // a pair has the same key in each step.
            const bool aLo = ca->link_.order < cb->link_.order;
            // Bullet's normal points from body 1 towards body 0.
            const glm::vec3 n = ToGlm(p.m_normalWorldOnB);
            Point pt;
            pt.lo = aLo ? ca : cb;
            pt.hi = aLo ? cb : ca;
            // The lo order fills the upper 32 bits and the hi order the lower: orders 3 and 7 give
            // 3 * 2^32 + 7. Sorting by key thus sorts by lo first, then by hi.
            pt.key = (static_cast<uint64_t>(pt.lo->link_.order) << 32) | pt.hi->link_.order;
            pt.position = 0.5f * (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB()));
            // When ca is lo the normal already points to lo; otherwise it is turned round, so
            // later code need not know Bullet's order.
            pt.normalToLo = aLo ? n : -n;
            pt.separation = p.getDistance();
            pt.impulse = p.getAppliedImpulse();
            pt.seq = static_cast<uint32_t>(points_.size());
            points_.push_back(pt);
        }
    }
    // The points of a pair keep Bullet's order (by their sequence number: std::stable_sort would take
    // a heap buffer every step); the pair order is the placement order, which makes delivery the same in
    // every run.
    std::sort(points_.begin(), points_.end(),
              [](const Point& x, const Point& y) { return x.key != y.key ? x.key < y.key : x.seq < y.seq; });

    current_.clear();
    // Points with equal keys now lie together, even when they came from several manifolds. Keys A,
    // A, B give pair A with first 0 and count 2, then pair B with first 2 and count 1.
    for (size_t i = 0; i < points_.size();) {
        size_t end = i + 1;
        while (end < points_.size() && points_[end].key == points_[i].key) ++end;
        Collider* lo = points_[i].lo;
        Collider* hi = points_[i].hi;
        const PhysicsBody* bl = lo->link_.body;
        const PhysicsBody* bh = hi->link_.body;
        // One trigger side is enough to make the whole pair an overlap rather than a collision.
        const bool trigger = bl->trigger || bh->trigger;
        const PhysicsBody* rl = RigidOf(*lo);
        const PhysicsBody* rh = RigidOf(*hi);
        // The usual rules: triggers need a Rigidbody on one side; solid contacts a dynamic one.
        const bool reported = trigger ? (rl != nullptr || rh != nullptr)
                                      : ((rl != nullptr && !rl->kinematic) || (rh != nullptr && !rh->kinematic));
        if (reported)
            current_.push_back({points_[i].key, trigger, lo, hi, static_cast<uint32_t>(i),
                                static_cast<uint32_t>(end - i), false, false});
        i = end;
    }
    std::sort(current_.begin(), current_.end(),
              [](const Pair& x, const Pair& y) { return Before(x.key, x.trigger, y.key, y.trigger); });

    events_.clear();
    int enters = 0, stays = 0, exits = 0;
    size_t c = 0, p = 0;
    // Walks the two sorted lists side by side. With previous pairs 1, 2 and current pairs 2, 3,
    // pair 1 exits, pair 2 stays and pair 3 enters.
    while (c < current_.size() || p < previous_.size()) {
        // The end of previous_ is tested first, so previous_[p] is not read past the end; once
        // current_ is used up this is false and the remaining old pairs exit.
        const bool takeCurrent = p == previous_.size() ||
                                 (c < current_.size() &&
                                  Before(current_[c].key, current_[c].trigger, previous_[p].key, previous_[p].trigger));
        const bool same = c < current_.size() && p < previous_.size() && current_[c].key == previous_[p].key &&
                          current_[c].trigger == previous_[p].trigger;
        if (same) {
            Pair& pair = current_[c];
            // The pair was built afresh with both flags false; without this copy, Leave would send
            // no exit for a contact that began in an earlier step.
            pair.loEntered = previous_[p].loEntered;
            pair.hiEntered = previous_[p].hiEntered;
            const PhysicsBody* rl = RigidOf(*pair.lo);
            const PhysicsBody* rh = RigidOf(*pair.hi);
            // As in the usual engines, resting pairs whose bodies all sleep get no stay calls.
            if ((rl != nullptr && rl->Awake()) || (rh != nullptr && rh->Awake())) {
                AddEvent(pair.trigger ? EventType::TriggerStay : EventType::CollisionStay, pair);
                ++stays;
            }
            // A sleeping pair moves on too: it gets no stay call but remains in the list, so
            // falling asleep does not look like an exit.
            ++c;
            ++p;
        } else if (takeCurrent) {
            AddEvent(current_[c].trigger ? EventType::TriggerEnter : EventType::CollisionEnter, current_[c]);
            ++enters;
            ++c;
        } else {
            Pair gone = previous_[p];
            // first and count index the points of an earlier step, which have been overwritten, so
            // an exit carries none.
            gone.first = gone.count = 0;
            AddEvent(gone.trigger ? EventType::TriggerExit : EventType::CollisionExit, gone);
            ++exits;
            ++p;
        }
    }
    // This step's pairs become the ones to compare with next time, and the old buffer is reused
    // for the next Gather.
    previous_.swap(current_);

    stats.manifolds = manifolds;
    stats.touchingPairs = static_cast<int>(previous_.size());
    stats.enters = enters;
    stats.stays = stays;
    stats.exits = exits;
}

void ContactTracker::AddEvent(EventType type, const Pair& p) {
    Event e;
    e.type = type;
    // Handles rather than pointers, because an earlier callback may destroy a collider before its
    // event is delivered.
    e.lo = Handle<Collider>(p.lo);
    e.hi = Handle<Collider>(p.hi);
    e.first = p.first;
    e.count = p.count;
    // Velocities are stored now, since callbacks may change the bodies before this event's turn.
    e.velocityLo = VelocityOf(*p.lo);
    e.velocityHi = VelocityOf(*p.hi);
    e.impulseOnLo = glm::vec3(0.0f);
    for (uint32_t i = 0; i < p.count; ++i) {
        const Point& pt = points_[p.first + i];
        // Adds up the push along the normals as lo feels it; hi gets the opposite. Four points of
        // 2.5 N s with normals straight up give (0, 10, 0).
        e.impulseOnLo += pt.impulse * pt.normalToLo;
    }
    events_.push_back(e);
}

void ContactTracker::Dispatch() {
    // A Dispatch called from within a callback returns at once; the outer loop delivers the rest.
    if (dispatching_ || events_.empty()) return;
    dispatching_ = true;
    // The loop reads its own buffers, so a callback that leads to Clear does not empty the list
    // being walked. The points must move along with the events that index them.
    delivering_.swap(events_);
    deliveringPoints_.swap(points_);
    for (const Event& e : delivering_) {
        Collider* lo = e.lo.Get();
        Collider* hi = e.hi.Get();
        // A collider that went away since Gather was handled by Leave, so its queued events are
        // dropped.
        if (lo == nullptr || hi == nullptr || !Live(*lo) || !Live(*hi)) continue;
        const bool enter = e.type == EventType::CollisionEnter || e.type == EventType::TriggerEnter;
        const bool trigger =
            e.type == EventType::TriggerEnter || e.type == EventType::TriggerStay || e.type == EventType::TriggerExit;
        const uint64_t key = (static_cast<uint64_t>(lo->link_.order) << 32) | hi->link_.order;
        // The flag is set before the call: if lo's callback disables hi, Leave then finds
        // loEntered true and sends lo its exit, while hi, not yet told, would get none.
        if (enter)
            if (Pair* pair = FindPrevious(key, trigger)) pair->loEntered = true;
        Deliver(e, *lo, *hi, true);
        // The first side's callbacks may have removed either collider.
        if (!Live(*lo) || !Live(*hi)) continue;
        // Looked up afresh, because those callbacks may have shifted or removed entries of
        // previous_; null means the pair has ended.
        if (enter)
            if (Pair* pair = FindPrevious(key, trigger)) pair->hiEntered = true;
        Deliver(e, *hi, *lo, false);
    }
    delivering_.clear();
    deliveringPoints_.clear();
    dispatching_ = false;
}

// Calls the components on the collider's own object first, then those on its Rigidbody's object if
// that is another one. A box on a child of a prop thus reaches handlers on both the child and the
// prop.
void ContactTracker::Deliver(const Event& e, Collider& self, Collider& other, bool selfIsLo) {
    GameObject* receivers[2] = {self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb != nullptr && rb->gameObject() != self.gameObject())
        receivers[1] = rb->gameObject();
    const bool collision =
        e.type == EventType::CollisionEnter || e.type == EventType::CollisionStay || e.type == EventType::CollisionExit;
    bool filled = false;
    for (GameObject* go : receivers) {
        // Index loop: a callback may add components to the object.
        for (size_t i = 0; go != nullptr && i < go->components().size(); ++i) {
            // Checked for each component, so no further handler hears of a contact that an earlier
            // one ended.
            if (!Live(self) || !Live(other)) return;
            Component* comp = go->components()[i].get();
            if (collision) {
                auto* h = ComponentCast<ICollisionHandler>(comp);
                if (h == nullptr) continue;
                // Filled at the first collision handler found, then shared by the rest; objects
                // without handlers cost no contact copies.
                if (!filled) {
                    FillCollision(e, self, other, selfIsLo);
                    filled = true;
                }
                if (e.type == EventType::CollisionEnter)
                    h->OnCollisionEnter(scratch_);
                else if (e.type == EventType::CollisionStay)
                    h->OnCollisionStay(scratch_);
                else
                    h->OnCollisionExit(scratch_);
            } else {
                auto* h = ComponentCast<ITriggerHandler>(comp);
                if (h == nullptr) continue;
                if (e.type == EventType::TriggerEnter)
                    h->OnTriggerEnter(other);
                else if (e.type == EventType::TriggerStay)
                    h->OnTriggerStay(other);
                else
                    h->OnTriggerExit(other);
            }
        }
    }
}

void ContactTracker::FillCollision(const Event& e, Collider& self, Collider& other, bool selfIsLo) {
    scratch_.collider = &other;
    scratch_.rigidbody = other.attachedRigidbody();
    scratch_.gameObject = scratch_.rigidbody != nullptr ? scratch_.rigidbody->gameObject() : other.gameObject();
    scratch_.contacts.clear();
    // Points and impulses are stored as seen from lo, so the hi side needs their signs turned.
    const float side = selfIsLo ? 1.0f : -1.0f;
    for (uint32_t i = 0; i < e.count; ++i) {
        // Dispatch has swapped the points into this buffer, so the event's indices refer to it and
        // not to points_.
        const Point& pt = deliveringPoints_[e.first + i];
        scratch_.contacts.push_back({pt.position, side * pt.normalToLo, pt.separation, &self, &other});
    }
    const glm::vec3 selfVelocity = selfIsLo ? e.velocityLo : e.velocityHi;
    const glm::vec3 otherVelocity = selfIsLo ? e.velocityHi : e.velocityLo;
    // If this side falls at (0, -5, 0) onto scenery, the result is (0, 5, 0), an impact speed of 5
    // m/s.
    scratch_.relativeVelocity = otherVelocity - selfVelocity;
    scratch_.impulse = side * e.impulseOnLo;
}

// A binary search, which relies on previous_ being sorted. The pointer holds only until previous_
// next changes, so callers use it at once and do not keep it across a callback.
ContactTracker::Pair* ContactTracker::FindPrevious(uint64_t key, bool trigger) {
    auto it = std::lower_bound(
        previous_.begin(), previous_.end(), std::make_pair(key, trigger),
        [](const Pair& p, const std::pair<uint64_t, bool>& k) { return Before(p.key, p.trigger, k.first, k.second); });
    return it != previous_.end() && it->key == key && it->trigger == trigger ? &*it : nullptr;
}

void ContactTracker::Leave(Collider& c, bool notify) {
    // Taken out of the list before any call: an exit callback may end further pairs, and then takes the
    // next buffer of leaveScratch_ (kept, so that leaving allocates nothing once they have grown).
    if (leaveDepth_ == leaveScratch_.size()) leaveScratch_.emplace_back();
    std::vector<Pair>& ended = leaveScratch_[leaveDepth_];
    ended.clear();
    // Counts the nesting and steps back on every way out, so each nested Leave uses a buffer that
    // no outer loop is reading.
    struct Depth {
        size_t& d;
        explicit Depth(size_t& d) : d(d) { ++d; }
        ~Depth() { --d; }
    } depth(leaveDepth_);
    // Kept pairs close up in order (std::stable_partition would take a temporary buffer each time).
    size_t keep = 0;
    // Writing in place works because keep is never ahead of the entry being read.
    for (const Pair& p : previous_) {
        if (p.lo != &c && p.hi != &c)
            previous_[keep++] = p;
        else
            ended.push_back(p);
    }
    if (ended.empty()) return;
    // Done before the callbacks, so that a nested Leave or FindPrevious sees a complete, sorted
    // list.
    previous_.resize(keep);
    if (!notify) return;
    for (const Pair& p : ended) {
        const bool otherIsLo = p.hi == &c;
        // An exit callback for one pair may destroy the collider of a later one, hence a handle
        // here too.
        Handle<Collider> other(otherIsLo ? p.lo : p.hi);
        // A side that was not told of the enter gets no exit, as when the contact ends between
        // Gather and Dispatch.
        if (!(otherIsLo ? p.loEntered : p.hiEntered)) continue;
        // Only the side that remains is called; c itself gets no exit for its own leaving.
        if (Collider* o = other.Get(); o != nullptr && Live(*o)) DeliverLeave(p.trigger, *o, c);
    }
}

// Reaches the same objects in the same order as Deliver, but at once rather than through the event
// queue.
void ContactTracker::DeliverLeave(bool trigger, Collider& self, Collider& gone) {
    GameObject* receivers[2] = {self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb != nullptr && rb->gameObject() != self.gameObject())
        receivers[1] = rb->gameObject();
    // Its own record: this call may come from inside another callback, which still reads scratch_.
    Collision collision;
    // Contacts, relative velocity and impulse keep their empty defaults, as for other exits.
    collision.collider = &gone;
    collision.rigidbody = gone.attachedRigidbody();
    collision.gameObject = collision.rigidbody != nullptr ? collision.rigidbody->gameObject() : gone.gameObject();
    for (GameObject* go : receivers) {
        for (size_t i = 0; go != nullptr && i < go->components().size(); ++i) {
            // Only the receiving side is tested, since gone is the one being taken out.
            if (!Live(self)) return;
            Component* comp = go->components()[i].get();
            if (trigger) {
                if (auto* h = ComponentCast<ITriggerHandler>(comp)) h->OnTriggerExit(gone);
            } else if (auto* h = ComponentCast<ICollisionHandler>(comp)) {
                h->OnCollisionExit(collision);
            }
        }
    }
}

// Forgets all pairs without exit calls, so a pair still touching at the next Gather is reported as
// a new enter. The buffers of a running Dispatch are left alone.
void ContactTracker::Clear() {
    points_.clear();
    current_.clear();
    previous_.clear();
    events_.clear();
}

}  // namespace engine
