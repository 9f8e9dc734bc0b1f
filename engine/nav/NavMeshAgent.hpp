#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class NavSystem;

// Moves its object over NavMesh::Current() as one agent of the NavSystem's crowd (DetourCrowd: path
// following, avoidance of other agents). Scene fields:
//   "speed"            m/s (3.5), top speed
//   "acceleration"     m/s² (8), how fast it speeds up and brakes
//   "angularSpeed"     degrees/s (120), how fast it turns its object to face its motion
//   "stoppingDistance" m (0), it stops this far (along the path) short of its destination
//   "radius", "height" m (0.5, 2), its size for avoidance; radius up to NavSystem::MAX_AGENT_RADIUS
//   "baseOffset"       m (0), height of the object's origin above the surface
//   "autoBraking"      (true) slows down to stop at the destination; false runs at full speed into it
//   "updateRotation"   (true) turns the object about the vertical to face its motion
//   "isStopped"        (false) stands still while set; the destination is kept and followed again after
//
// The NavSystem moves the object each frame on game time (nothing moves while the time scale is 0),
// after Update and the routines and before LateUpdate. The object's Transform is the truth between
// frames: an object moved by other code (more than WARP_THRESHOLD since the agent last wrote it) or
// re-activated (pooled people and vehicles) is placed in the crowd again where it now is, and carries on
// to its destination from there. Bad field values are reported once, naming the object and the field,
// and a usable value is taken meanwhile.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    bool autoBraking = true;
    bool updateRotation = true;
    bool isStopped = false;

    // A Transform moved further than this (m) since the agent wrote it was moved by other code.
    static constexpr float WARP_THRESHOLD = 0.05f;
    // How far (m) SetDestination and Warp look for the surface around the point given.
    static constexpr float SNAP_DISTANCE = 2.0f;
    // Arrival: within this (m) of the destination, or of the stopping distance, counts as there.
    static constexpr float ARRIVE_DISTANCE = 0.1f;

    NavMeshAgent() = default;
    // Copies the settings and the destination, not the crowd slot.
    NavMeshAgent(const NavMeshAgent& o);
    ~NavMeshAgent() override;

    // Heads for the point of the surface nearest `target` (within SNAP_DISTANCE). False, changing
    // nothing, when there is no such point, no surface or no NavSystem.
    bool SetDestination(const glm::vec3& target);
    // Where it is heading (on the surface), or was heading last; its position when never set.
    glm::vec3 destination() const;
    // Metres along the path to the destination (to the stopping point's far side: it reads about
    // stoppingDistance on arrival). 0 with no destination; +infinity while the path is still being
    // searched for or the agent is not on the surface.
    float remainingDistance() const;
    // True while it has a destination it has not reached and a path to it has been found.
    bool hasPath() const;
    // True while the path to a new destination is still being searched for (a frame or two).
    bool pathPending() const;
    // World velocity, m/s (zero while not in the crowd).
    glm::vec3 velocity() const;
    // Places it at the surface point nearest `position` at once (the object follows), keeping the
    // destination.
    void Warp(const glm::vec3& position);
    // Forgets the destination; it brakes to a stop.
    void ResetPath();
    // True while it stands on the surface in the crowd.
    bool isOnNavMesh() const;

    // "/Parent/Child" of the owner, for messages.
    std::string ObjectPath() const;

    static void Describe(TypeBuilder<NavMeshAgent>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;

    // The NavSystem's bookkeeping; a copy starts without any.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
        int32_t liveIndex = -1;       // in the list of live agents; -1 while not live
        int32_t crowdIndex = -1;      // DetourCrowd slot; -1 while not placed
        uint64_t meshGeneration = 0;  // NavMesh::Generation() it was placed with
        glm::vec3 written{0.0f};      // object position the agent last wrote or placed from
        bool requested = false;       // the destination was handed to the crowd
        bool stoppedApplied = false;  // isStopped as last applied to the crowd
        bool finalApproach = false;   // autoBraking off: heading straight in by velocity
        bool offMeshReported = false;
        std::string reported;  // last field problem logged, so each is logged once
    };
    Link link_;
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool arrived_ = false;
};

}  // namespace engine
