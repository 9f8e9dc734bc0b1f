/*
 * Connects a game object to the shared Detour crowd: it keeps where the agent wants to go, while
 * NavSystem owns the crowd and the agent's place in it. A destination is snapped to the current
 * mesh and stored first, then requested from the crowd if the agent can be placed. The status
 * getters combine the stored flags with the live crowd agent and fall back to fixed answers when
 * there is none. link_ ties the two sides together, and attaching and detaching follow enable and
 * disable.
 */
#include "engine/nav/NavMeshAgent.hpp"

#include <DetourCrowd.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// link_ is left out of the list on purpose of ownership: the copy starts with a fresh link instead
// of sharing the source's crowd slot, yet keeps its destination.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      baseOffset(o.baseOffset),
      autoBraking(o.autoBraking),
      updateRotation(o.updateRotation),
      isStopped(o.isStopped),
      destination_(o.destination_),
      hasDestination_(o.hasDestination_),
      arrived_(o.arrived_) {}

NavMeshAgent::~NavMeshAgent() {
    // Freed without being disabled (a fixture, a template store): must not stay listed.
    if (link_.liveIndex >= 0) NavSystem::Detach(*this);
}

void NavMeshAgent::OnEnable() { NavSystem::Attach(*this); }
void NavMeshAgent::OnDisable() { NavSystem::Detach(*this); }

// Prepends names while climbing to the root, so "Guard" under "Squad" gives "/Squad/Guard".
std::string NavMeshAgent::ObjectPath() const {
    std::string path;
    for (const GameObject* g = gameObject(); g != nullptr; g = g->parent()) path = "/" + g->name + path;
    return path.empty() ? "(no object)" : path;
}

// On false the previous destination stays in force. True means only that the target snapped to the
// mesh: a stopped, disabled or unplaced agent stores it with link_.requested still false.
// EnsureCrowd must succeed first, as NavMesh::Current() is dereferenced unchecked.
bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    NavSystem* sys = NavSystem::Current();
    if (sys == nullptr || !sys->EnsureCrowd()) return false;
    glm::vec3 onMesh;
    if (!NavMesh::Current()->SamplePosition(target, SNAP_DISTANCE, onMesh)) return false;
    destination_ = onMesh;
    hasDestination_ = true;
    arrived_ = false;
    link_.requested = false;
    link_.finalApproach = false;
    // Asked at once when possible, so the search starts with this frame's crowd update.
    if (isActiveAndEnabled() && !isStopped && sys->Place(*this)) sys->Request(*this);
    return true;
}

glm::vec3 NavMeshAgent::destination() const {
    if (hasDestination_) return destination_;
    return gameObject() != nullptr ? transform().position() : glm::vec3(0.0f);
}

// Zero without a destination, so a caller testing for arrival cannot tell that from having
// arrived; infinity without a system, which never passes a "close enough" test.
float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0.0f;
    const NavSystem* sys = NavSystem::Current();
    return sys != nullptr ? sys->RemainingDistance(*this) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::hasPath() const {
    if (!hasDestination_ || arrived_) return false;
    const NavSystem* sys = NavSystem::Current();
    const dtCrowdAgent* ca = sys != nullptr ? sys->AgentOf(*this) : nullptr;
    if (ca == nullptr || ca->state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (!link_.requested) return isStopped;  // a stopped agent keeps its path
    return ca->targetState == DT_CROWDAGENT_TARGET_VALID || ca->targetState == DT_CROWDAGENT_TARGET_VELOCITY;
}

// Not yet placed or requested counts as pending. When the crowd reports a failed target, both this
// and hasPath are false.
bool NavMeshAgent::pathPending() const {
    if (!hasDestination_ || arrived_ || isStopped) return false;
    const NavSystem* sys = NavSystem::Current();
    const dtCrowdAgent* ca = sys != nullptr ? sys->AgentOf(*this) : nullptr;
    if (ca == nullptr || !link_.requested) return true;
    return ca->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

glm::vec3 NavMeshAgent::velocity() const {
    const NavSystem* sys = NavSystem::Current();
    const dtCrowdAgent* ca = sys != nullptr ? sys->AgentOf(*this) : nullptr;
    return ca != nullptr ? glm::vec3(ca->vel[0], ca->vel[1], ca->vel[2]) : glm::vec3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const {
    const NavSystem* sys = NavSystem::Current();
    const dtCrowdAgent* ca = sys != nullptr ? sys->AgentOf(*this) : nullptr;
    return ca != nullptr && ca->state == DT_CROWDAGENT_STATE_WALKING;
}

// A point on the mesh at height 3 with baseOffset 0.5 puts the transform at 3.5; a non-finite
// offset counts as 0. With no mesh in reach, the raw position is used without the offset.
void NavMeshAgent::Warp(const glm::vec3& position) {
    if (gameObject() == nullptr) return;
    NavSystem* sys = NavSystem::Current();
    glm::vec3 at = position;
    if (sys != nullptr && sys->EnsureCrowd()) {
        glm::vec3 onMesh;
        if (NavMesh::Current()->SamplePosition(position, SNAP_DISTANCE, onMesh))
            at = onMesh + glm::vec3(0.0f, std::isfinite(baseOffset) ? baseOffset : 0.0f, 0.0f);
    }
    transform().SetPosition(at);
    link_.finalApproach = false;
    if (sys == nullptr || !isActiveAndEnabled()) return;
    // Done after the transform has moved. The destination survives a warp, so an agent still on
    // its way requests it again from the new spot.
    sys->Remove(*this);
    if (sys->Place(*this) && hasDestination_ && !arrived_ && !isStopped) sys->Request(*this);
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    link_.finalApproach = false;
    NavSystem* sys = NavSystem::Current();
    // Cleared before the early return, so an unplaced agent forgets its request too.
    link_.requested = false;
    if (sys == nullptr || !sys->Placed(*this)) return;
    // Brakes rather than halting: the crowd eases the velocity down with the acceleration.
    sys->crowd_->resetMoveTarget(link_.crowdIndex);
}

// The trip's state (destination, arrival, link_) is not registered, only the tuning values and
// isStopped.
void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped);
}

}  // namespace engine
