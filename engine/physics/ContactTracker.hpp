#pragma once
// Internal to engine/physics: turns Bullet's contact manifolds into enter, stay and exit events and
// delivers them to the behaviours.
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/physics/Collision.hpp"

class btCollisionDispatcher;

namespace engine {

class Collider;
struct PhysicsStats;

class ContactTracker {
public:
    // Points further apart than this (m) do not count as touching; Bullet keeps points a little beyond
    // contact so that resting bodies do not flicker in and out.
    static constexpr float CONTACT_OFFSET = 0.01f;

    // Reads the manifolds after a step and works out the step's events.
    void Gather(btCollisionDispatcher& dispatcher, PhysicsStats& stats);
    // Delivers the events of the last Gather. Callbacks may deactivate, destroy, add forces or query:
    // the list is a copy, and an event is only delivered while both colliders are still live.
    void Dispatch();
    // Ends every pair with `c`, which has just stopped being live (disabled, deactivated, destroyed).
    // The other side, while it stays live, gets its exit at once, so a counter kept from enter and exit
    // calls stays true; `c`'s own side gets nothing. An exit only goes to a side that was told of the
    // enter. With `notify` false the pairs are dropped silently (a collider freed without being
    // disabled, as in a template store, must not call out from its destructor).
    void Leave(Collider& c, bool notify);
    void Clear();

private:
    enum class EventType : uint8_t {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerStay,
        TriggerExit
    };

    // Pairs are keyed by the placement order of their two colliders, lower first.
    struct Point {
        uint64_t key;
        Collider* lo;
        Collider* hi;
        glm::vec3 position;
        glm::vec3 normalToLo;
        float separation;
        float impulse;
        uint32_t seq;  // position in Bullet's report, to keep that order within a pair
    };
    struct Pair {
        uint64_t key;
        bool trigger;
        Collider* lo;
        Collider* hi;
        uint32_t first;  // into points_
        uint32_t count;
        // Whether each side has been handed the enter call (set as it is delivered, kept over stays).
        bool loEntered = false;
        bool hiEntered = false;
    };
    struct Event {
        EventType type;
        Handle<Collider> lo, hi;
        uint32_t first, count;
        glm::vec3 velocityLo, velocityHi;
        glm::vec3 impulseOnLo;
    };

    void AddEvent(EventType type, const Pair& p);
    Pair* FindPrevious(uint64_t key, bool trigger);
    void DeliverLeave(bool trigger, Collider& self, Collider& gone);
    void Deliver(const Event& e, Collider& self, Collider& other, bool selfIsLo);
    void FillCollision(const Event& e, Collider& self, Collider& other, bool selfIsLo);

    std::vector<Point> points_;
    std::vector<Pair> current_, previous_;
    std::deque<std::vector<Pair>> leaveScratch_;  // one buffer per nested Leave
    size_t leaveDepth_ = 0;
    std::vector<Event> events_;
    // The copies being delivered.
    std::vector<Event> delivering_;
    std::vector<Point> deliveringPoints_;
    bool dispatching_ = false;
    Collision scratch_;
};

}  // namespace engine
