/*
 * Keeps a Detour crowd in step with the live agents: each update gives them crowd slots, hands
 * over their settings and destinations, steps the crowd, and writes the resulting positions and
 * headings back to their objects. The list of live agents is shared and outlives any one system,
 * while slots_ and settings_ belong to a system and are both indexed by crowd slot. One system at
 * a time is current; a further one stays idle. EnsureCrowd has to run before slots are used in an
 * update, because a new or rebaked mesh empties them all, and agents are then placed again with
 * their destinations kept.
 */
#include "engine/nav/NavSystem.hpp"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"

namespace engine {

// The checked values of one agent, one set per crowd slot. The agent's own fields are left as they
// were written, even when a fallback is used here.
struct NavSystem::Settings {
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
};

namespace {

// The system that moves the agents: set by the first constructor, cleared by that system's
// destructor.
NavSystem* current = nullptr;
// Everything live (enabled, on an active object), whether or not a system exists, so that a system made
// later takes it all in. Swap-removal; the order does not matter to the crowd.
std::vector<NavMeshAgent*> liveAgents;
// Keeps the warning in Attach to one until a system is made, which arms it again.
bool warnedNoSystem = false;

constexpr float INF = std::numeric_limits<float>::infinity();
// Below this speed (m/s) an agent keeps its heading rather than turning to face jitter.
constexpr float TURN_MIN_SPEED = 0.1f;
// autoBraking off: the last stretch (in agent radii) is driven straight at full speed, since the crowd
// itself always slows down over its last two radii.
constexpr float FINAL_APPROACH_RADII = 2.5f;

// The three states between asking for a target and having a path. A valid, failed or absent target
// is not pending, nor is movement by velocity.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

glm::vec3 Vec(const float* v) { return glm::vec3(v[0], v[1], v[2]); }

// Metres along the corners the crowd steers by, from the agent's position.
float CornerDistance(const dtCrowdAgent& ca) {
    // Adds the legs from corner to corner: from (0,0,0) over (3,0,0) to (3,0,4) it is 3 + 4 = 7.
    // The crowd keeps just the next few corners, so this is the distance to the end of the path
    // only when EndInSight is true.
    float sum = 0.0f;
    glm::vec3 at = Vec(ca.npos);
    for (int i = 0; i < ca.ncorners; ++i) {
        const glm::vec3 c = Vec(&ca.cornerVerts[i * 3]);
        sum += glm::distance(at, c);
        at = c;
    }
    return sum;
}

bool EndInSight(const dtCrowdAgent& ca) {
    // The count is tested first, since with no corners the index would be -1.
    return ca.ncorners > 0 && (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
}

// Clears the actual velocity along with the desired ones; otherwise the crowd would brake the rest
// off over the following frames and the agent would slide on.
void ZeroVelocity(dtCrowdAgent& ca) {
    for (int i = 0; i < 3; ++i) ca.vel[i] = ca.dvel[i] = ca.nvel[i] = 0.0f;
    ca.desiredSpeed = 0.0f;
}

// Brings an angle into -pi to pi so that a turn takes the short way: from -170 to 170 degrees the
// difference is 340, which becomes -20. The input must be finite, as an infinite angle would never
// leave the loop.
float WrapAngle(float a) {
    while (a > glm::pi<float>()) a -= glm::two_pi<float>();
    while (a < -glm::pi<float>()) a += glm::two_pi<float>();
    return a;
}

}  // namespace

// Detour allocates the crowd with its own allocator, so it has to be freed through Detour and not
// with delete.
void NavSystem::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

// The count is held between 1 and 16384.
NavSystem::NavSystem(int maxAgents) : maxAgents_(std::clamp(maxAgents, 1, 1 << 14)) {
    if (current != nullptr) {
        Log::Error("NavSystem: another NavSystem already moves the agents; this one stays idle");
        // Returning here leaves crowd_ empty, so EnsureCrowd fails and each Update of this system
        // does nothing.
        return;
    }
    current = this;
    warnedNoSystem = false;
    crowd_.reset(dtAllocCrowd());
    slots_.assign(static_cast<size_t>(maxAgents_), nullptr);
    settings_.assign(static_cast<size_t>(maxAgents_), Settings{});
    // Agents already live are placed at the first update: their mesh generation (0) never matches.
}

// Leaves the world first. An idle system stops after that, as the agents' links belong to the
// current one.
NavSystem::~NavSystem() {
    World::Get().RemoveSystem(this);
    if (current != this) return;
    // Agents can outlive the system. Their slot numbers mean nothing once the crowd is gone, and a
    // later system must see them as not placed.
    for (NavMeshAgent* a : liveAgents) {
        a->link_.crowdIndex = -1;
        a->link_.requested = false;
    }
    crowd_.reset();
    current = nullptr;
}

NavSystem* NavSystem::Current() { return current; }

// The caller owns the system; the world is given a plain pointer, which the destructor takes back.
// Dropping the result ends the system at once.
std::unique_ptr<NavSystem> NavSystem::CreateInWorld(int maxAgents) {
    auto s = std::make_unique<NavSystem>(maxAgents);
    World::Get().AddSystem(s.get());
    return s;
}

// Only lists the agent, and does nothing if it is listed already. Its crowd slot comes with the
// next update that runs.
void NavSystem::Attach(NavMeshAgent& a) {
    if (a.link_.liveIndex >= 0) return;
    a.link_.liveIndex = static_cast<int32_t>(liveAgents.size());
    liveAgents.push_back(&a);
    if (current == nullptr && !warnedNoSystem) {
        warnedNoSystem = true;
        Log::Warning(
            "NavMeshAgent on '{}': there is no NavSystem in the world, so agents stand still (the app "
            "adds one with NavSystem::CreateInWorld)",
            a.ObjectPath());
    }
}

void NavSystem::Detach(NavMeshAgent& a) {
    // The crowd slot is released first, whether or not the agent is still in the live list.
    if (current != nullptr) current->Remove(a);
    const int32_t i = a.link_.liveIndex;
    if (i < 0) return;
    // The last agent takes the freed place: removing A from A, B, C leaves C, B with C at index 0.
    // Setting this agent's index to -1 comes last because it may itself be the last one, and then
    // the line above it has just given it i.
    NavMeshAgent* last = liveAgents.back();
    liveAgents[static_cast<size_t>(i)] = last;
    last->link_.liveIndex = i;
    liveAgents.pop_back();
    a.link_.liveIndex = -1;
}

// Brings the crowd up to date with the current mesh and tells whether it can be used.
bool NavSystem::EnsureCrowd() {
    if (!crowd_) return false;
    // An agent may need the mesh before its surface has had its Start, so bakes still waiting are
    // run now.
    if (NavMesh::Current() == nullptr) NavMeshSurface::BakePending();
    NavMesh* mesh = NavMesh::Current();
    // The remembered answer also covers failure: a mesh the crowd could not be set up with is not
    // tried again each frame, but after the mesh or its generation changes.
    if (mesh == mesh_ && NavMesh::Generation() == generation_) return ready_;

    // A new mesh (or a rebake): every slot points at polygons that are gone.
    for (NavMeshAgent*& owner : slots_)
        if (owner != nullptr) {
            // Slots are dropped without removeAgent, as init sets the whole crowd up anew.
            // Clearing `requested` makes PreUpdate ask again for a destination the agent still
            // has.
            owner->link_.crowdIndex = -1;
            owner->link_.requested = false;
            owner = nullptr;
        }
    placed_ = 0;
    mesh_ = mesh;
    generation_ = NavMesh::Generation();
    // MAX_AGENT_RADIUS is the largest radius the crowd is set up for, which is why Clean caps the
    // agents' radius at it.
    ready_ = mesh != nullptr && mesh->valid() && crowd_->init(maxAgents_, MAX_AGENT_RADIUS, mesh->detour());
    if (!ready_) return false;
    // The crowd plans with its own filter; copying the mesh's flags makes it accept and refuse the
    // same polygons as direct queries on the mesh.
    crowd_->getEditableFilter(0)->setIncludeFlags(mesh->filter().getIncludeFlags());
    crowd_->getEditableFilter(0)->setExcludeFlags(mesh->filter().getExcludeFlags());
    // Avoidance tuned for hundreds of agents: a coarse adaptive search (5 directions, 2 rings, 1 level).
    dtObstacleAvoidanceParams p;
    std::memset(&p, 0, sizeof(p));
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    // Has to come after init, which fills the avoidance settings with defaults. Index 0 is the set
    // that Place selects through obstacleAvoidanceType.
    crowd_->setObstacleAvoidanceParams(0, &p);
    return true;
}

bool NavSystem::Placed(const NavMeshAgent& a) const {
    // A slot number counts only for the mesh it was given on. The last two tests catch a mesh that
    // was replaced since the last EnsureCrowd, when slots_ has not been emptied yet.
    return crowd_ && ready_ && a.link_.crowdIndex >= 0 && a.link_.meshGeneration == generation_ &&
           mesh_ == NavMesh::Current() && generation_ == NavMesh::Generation();
}

const dtCrowdAgent* NavSystem::AgentOf(const NavMeshAgent& a) const {
    return Placed(a) ? crowd_->getAgent(a.link_.crowdIndex) : nullptr;
}

// Fills `s` with usable values and gathers all broken fields into one message.
void NavSystem::Clean(NavMeshAgent& a, Settings& s) {
    std::string problem;  // stays empty (no allocation) while every field is good
    // The finite test comes on top of `ok` because baseOffset takes any number and passes true.
    auto take = [&](const char* field, float value, bool ok, const char* rule, float fallback, float& out) {
        if (std::isfinite(value) && ok) {
            out = value;
            return;
        }
        out = fallback;
        if (!problem.empty()) problem += "; ";
        problem += fmt::format("field \"{}\" is {}; it must be {}; using {}", field, value, rule, fallback);
    };
    take("speed", a.speed, a.speed >= 0.0f, "0 m/s or more", 3.5f, s.speed);
    take("acceleration", a.acceleration, a.acceleration > 0.0f, "above 0 m/s²", 8.0f, s.acceleration);
    take("angularSpeed", a.angularSpeed, a.angularSpeed >= 0.0f, "0 degrees/s or more", 120.0f, s.angularSpeed);
    take("stoppingDistance", a.stoppingDistance, a.stoppingDistance >= 0.0f, "0 m or more", 0.0f, s.stoppingDistance);
    // A radius that is merely too large is cut to the maximum, while a negative, zero or
    // non-finite one becomes 0.5. The text names the limit as a number and must be kept in step
    // with MAX_AGENT_RADIUS.
    take("radius", a.radius, a.radius > 0.0f && a.radius <= MAX_AGENT_RADIUS, "above 0 m and at most 3 m",
         std::isfinite(a.radius) && a.radius > MAX_AGENT_RADIUS ? MAX_AGENT_RADIUS : 0.5f, s.radius);
    take("height", a.height, a.height > 0.0f, "above 0 m", 2.0f, s.height);
    take("baseOffset", a.baseOffset, true, "a number", 0.0f, s.baseOffset);
    // Compared as a whole, so an unchanged message is not repeated. When all fields are good again
    // the stored text becomes empty, and the same fault would be logged anew.
    if (problem == a.link_.reported) return;
    a.link_.reported = problem;
    if (!problem.empty()) Log::Error("NavMeshAgent on '{}': {}", a.ObjectPath(), problem);
}

// Returns true when the agent holds a crowd slot, which it also does when it is off the mesh;
// callers that need it on the surface check its state.
bool NavSystem::Place(NavMeshAgent& a) {
    if (!EnsureCrowd()) return false;
    if (Placed(a)) return true;
    Settings s;
    Clean(a, s);
    const glm::vec3 at = a.transform().position();
    // The crowd works with the point on the ground: an origin at height 5 with a baseOffset of 1
    // gives 4. PostUpdate adds the offset back.
    const glm::vec3 feet = at - glm::vec3(0.0f, s.baseOffset, 0.0f);
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = s.speed;
    // Neighbours and walls within 8 radii are avoided. Visibility shortcuts (DT_CROWD_OPTIMIZE_VIS) are
    // left out: a raycast per agent per frame was a fifth of the update in bench_nav, and the corners the
    // agent steers by are string-pulled either way.
    p.collisionQueryRange = s.radius * 8.0f;
    p.pathOptimizationRange = s.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &a;
    // Finds the surface near the feet itself and returns -1 when no slot is free.
    const int idx = crowd_->addAgent(&feet.x, &p);
    if (idx < 0) {
        const std::string problem = fmt::format("the crowd is full ({} agents); this one stands still", maxAgents_);
        if (a.link_.reported != problem) {
            a.link_.reported = problem;
            Log::Error("NavMeshAgent on '{}': {}", a.ObjectPath(), problem);
        }
        return false;
    }
    slots_[static_cast<size_t>(idx)] = &a;
    settings_[static_cast<size_t>(idx)] = s;
    ++placed_;
    a.link_.crowdIndex = idx;
    a.link_.meshGeneration = generation_;
    // Stores the object's position and not the snapped one, so that the warp test in the next
    // PreUpdate compares the Transform with itself and sees no move.
    a.link_.written = at;
    // A new slot has no target and has not been halted, so these go back to false and PreUpdate
    // applies the destination or the stop again.
    a.link_.requested = false;
    a.link_.stoppedApplied = false;
    a.link_.finalApproach = false;
    const dtCrowdAgent* ca = crowd_->getAgent(idx);
    // Detour marks an agent that found no polygon nearby as not walking. It keeps its slot, and
    // moving the object beyond WARP_THRESHOLD makes PreUpdate place it afresh.
    if (ca->state != DT_CROWDAGENT_STATE_WALKING) {
        if (!a.link_.offMeshReported) {
            a.link_.offMeshReported = true;
            Log::Warning(
                "NavMeshAgent on '{}': ({:.1f}, {:.1f}, {:.1f}) is not near the navigation mesh; it stands "
                "still until moved near it",
                a.ObjectPath(), feet.x, feet.y, feet.z);
        }
    } else {
        a.link_.offMeshReported = false;
    }
    return true;
}

// Undoes Place. The object, the destination and the place in the live list are untouched.
void NavSystem::Remove(NavMeshAgent& a) {
    const int32_t idx = a.link_.crowdIndex;
    a.link_.crowdIndex = -1;
    a.link_.requested = false;
    a.link_.finalApproach = false;
    // The slot must still name this agent; an old index could otherwise free a slot that has gone
    // to another one.
    if (idx < 0 || static_cast<size_t>(idx) >= slots_.size() || slots_[static_cast<size_t>(idx)] != &a) return;
    slots_[static_cast<size_t>(idx)] = nullptr;
    --placed_;
    if (crowd_ && ready_) crowd_->removeAgent(idx);
}

// Hands the destination to the crowd. On an early return `requested` stays false, and PreUpdate
// tries again in the next frame.
void NavSystem::Request(NavMeshAgent& a) {
    if (!Placed(a)) return;
    const dtCrowdAgent* ca = crowd_->getAgent(a.link_.crowdIndex);
    if (ca->state != DT_CROWDAGENT_STATE_WALKING) return;
    const glm::vec3 half(NavMeshAgent::SNAP_DISTANCE);
    dtPolyRef ref = 0;
    float nearest[3];
    // The polygon is looked up at each request instead of being remembered, because polygon
    // references hold only for the mesh they came from.
    mesh_->query()->findNearestPoly(&a.destination_.x, &half.x, &mesh_->filter(), &ref, nearest);
    if (ref == 0) return;  // the mesh changed under the destination; tried again next frame
    // This only queues the search; the path is found in later crowd updates, and Pending is true
    // until then.
    crowd_->requestMoveTarget(a.link_.crowdIndex, ref, nearest);
    a.link_.requested = true;
    a.link_.finalApproach = false;
}

// Stops the agent on the spot and drops the crowd's target. hasDestination_ and arrived_ are left
// to the caller, which is how isStopped can keep the destination.
void NavSystem::Halt(NavMeshAgent& a) {
    a.link_.requested = false;
    a.link_.finalApproach = false;
    if (!Placed(a)) return;
    crowd_->resetMoveTarget(a.link_.crowdIndex);
    ZeroVelocity(*crowd_->getEditableAgent(a.link_.crowdIndex));
}

void NavSystem::AfterRoutines() { Update(Time::deltaTime()); }

void NavSystem::Update(float dt) {
    // Paused game time: nothing moves, nothing is re-placed (objects moved meanwhile are noticed later).
    if (!(dt > 0.0f) || !EnsureCrowd()) return;
    // All agents are prepared before the single crowd step, since avoidance looks at the
    // neighbours' settings and targets as well.
    for (size_t i = 0; i < liveAgents.size(); ++i) PreUpdate(*liveAgents[i]);
    crowd_->update(dt, nullptr);
    // Checked again because an agent may have found no free slot in the first pass.
    for (size_t i = 0; i < liveAgents.size(); ++i)
        if (Placed(*liveAgents[i])) PostUpdate(*liveAgents[i], dt);
}

// Makes sure the agent has a slot where its object now is, then passes on its current fields and
// its stop or destination.
void NavSystem::PreUpdate(NavMeshAgent& a) {
    if (!Placed(a)) {
        if (!Place(a)) return;
    } else if (glm::distance(a.transform().position(), a.link_.written) > NavMeshAgent::WARP_THRESHOLD) {
        // Moved by other code: carry on from where the object is now.
        Remove(a);
        if (!Place(a)) return;
    }
    // Read after the placing above, which may have given the agent a different slot.
    const int idx = a.link_.crowdIndex;
    dtCrowdAgent& ca = *crowd_->getEditableAgent(idx);
    if (ca.state != DT_CROWDAGENT_STATE_WALKING) return;
    Settings& s = settings_[static_cast<size_t>(idx)];
    Clean(a, s);

    // Starts from the crowd's own copy, so the flags, the user data and the types set by Place
    // survive the update.
    dtCrowdAgentParams p = ca.params;
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = s.speed;
    p.collisionQueryRange = s.radius * 8.0f;
    p.pathOptimizationRange = s.radius * 30.0f;
    // Brake to stop at the stopping distance: no faster than what the acceleration can still take off.
    if (a.autoBraking && s.stoppingDistance > 0.0f && a.link_.requested && EndInSight(ca)) {
        // The speed that can still be braked off within a distance is sqrt(2 * acceleration *
        // distance). With 2.25 m left, a stopping distance of 2 and an acceleration of 8 that is
        // sqrt(4) = 2 m/s. The floor of 0.25 keeps the agent creeping on, as the limit would
        // otherwise fall towards zero before it arrives.
        const float room = std::max(0.0f, CornerDistance(ca) - s.stoppingDistance);
        p.maxSpeed = std::min(p.maxSpeed, std::max(std::sqrt(2.0f * s.acceleration * room), 0.25f));
    }
    crowd_->updateAgentParameters(idx, &p);

    if (a.isStopped) {
        // Halting is done once, when the stop begins. Halt clears `requested`, so the destination
        // is asked for again as soon as isStopped is off.
        if (!a.link_.stoppedApplied) {
            Halt(a);
            a.link_.stoppedApplied = true;
        }
        return;
    }
    a.link_.stoppedApplied = false;
    if (a.hasDestination_ && !a.arrived_ && !a.link_.requested) Request(a);
}

// Decides whether the agent has arrived, then copies the crowd's position and heading to the
// object.
void NavSystem::PostUpdate(NavMeshAgent& a, float dt) {
    const int idx = a.link_.crowdIndex;
    dtCrowdAgent& ca = *crowd_->getEditableAgent(idx);
    if (ca.state != DT_CROWDAGENT_STATE_WALKING) return;
    const Settings& s = settings_[static_cast<size_t>(idx)];
    const glm::vec3 feet = Vec(ca.npos);

    if (a.hasDestination_ && !a.arrived_ && a.link_.requested && !a.isStopped) {
        if (ca.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            // No path at all (the destination's piece went away): give up as if arrived.
            a.arrived_ = true;
            Halt(a);
        } else if (a.link_.finalApproach || (ca.targetState == DT_CROWDAGENT_TARGET_VALID && EndInSight(ca))) {
            // Once the agent is driven by velocity the crowd no longer keeps corners towards the
            // target, so the end stored in destination_ and the straight distance to it are used
            // instead.
            const glm::vec3 end = a.link_.finalApproach ? a.destination_ : Vec(&ca.cornerVerts[(ca.ncorners - 1) * 3]);
            const float left = a.link_.finalApproach ? glm::distance(feet, end) : CornerDistance(ca);
            // Running in at full speed, a step may jump past the arrival band.
            const float band = s.stoppingDistance + NavMeshAgent::ARRIVE_DISTANCE +
                               (a.link_.finalApproach ? glm::length(Vec(ca.vel)) * dt : 0.0f);
            // At 10 m/s and a step of 0.016 s the final approach widens the band from 0.1 to 0.26
            // m, so the agent cannot step across it unnoticed.
            if (left <= band) {
                a.arrived_ = true;
                Halt(a);
            } else if (!a.autoBraking && (a.link_.finalApproach || left < FINAL_APPROACH_RADII * s.radius)) {
                // Begins within 2.5 radii of the end, 1.25 m for a radius of 0.5. The end is saved
                // now, while the corners still hold it.
                a.link_.finalApproach = true;
                a.destination_ = end;
                glm::vec3 dir = end - feet;
                dir.y = 0.0f;
                const float len = glm::length(dir);
                // Almost on top of the end the direction has no usable length; standing still
                // avoids a division by zero.
                const glm::vec3 v = len > 1e-4f ? dir * (s.speed / len) : glm::vec3(0.0f);
                // Replaces the crowd's path target by a plain velocity. It is sent again each
                // frame because the direction to the end changes.
                crowd_->requestMoveVelocity(idx, &v.x);
            }
        }
    }

    Transform& t = a.transform();
    t.SetPosition(feet + glm::vec3(0.0f, s.baseOffset, 0.0f));
    // Read back from the Transform and not taken from the value set: under a parent the conversion
    // rounds, and the next warp test must not see that as a move. Without a parent the local
    // position is the world position.
    a.link_.written = t.gameObject()->parent() != nullptr ? t.position() : t.localPosition();

    // The second component holds z, which is why flat.y is used as z below.
    const glm::vec2 flat(ca.vel[0], ca.vel[2]);
    if (a.updateRotation && glm::length(flat) > TURN_MIN_SPEED) {
        const glm::vec3 f = t.forward();
        const float have = std::atan2(f.x, f.z);
        const float want = std::atan2(flat.x, flat.y);
        const float turn = WrapAngle(want - have);
        // The largest turn for this step: 120 degrees/s over 0.016 s is 1.92 degrees.
        const float most = glm::radians(s.angularSpeed) * dt;
        const float yaw = have + std::clamp(turn, -most, most);
        // Sets a pure turn about the vertical, so any tilt the object had is lost.
        t.SetRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

float NavSystem::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0.0f;
    const dtCrowdAgent* ca = AgentOf(a);
    if (ca == nullptr || ca->state != DT_CROWDAGENT_STATE_WALKING) return INF;
    const glm::vec3 feet = Vec(ca->npos);
    // In both cases the crowd has no path target left to measure along, so the straight distance
    // is given.
    if (a.arrived_ || a.link_.finalApproach) return glm::distance(feet, a.destination_);
    if (!a.link_.requested) {
        // Stopped (or about to ask again): measure a fresh path.
        std::vector<glm::vec3> corners;
        // This searches a path at each call, which costs far more than the other branches.
        return mesh_->FindPath(feet, a.destination_, corners) ? NavMesh::PathLength(corners) : INF;
    }
    if (Pending(ca->targetState) || ca->targetState == DT_CROWDAGENT_TARGET_FAILED) return INF;
    if (EndInSight(*ca)) return CornerDistance(*ca);
    // The end is beyond the corners the crowd keeps: straighten the whole corridor.
    const dtPathCorridor& corridor = ca->corridor;
    // Three floats per corner, sized for the same maximum that is passed to the query.
    std::vector<float> straight(static_cast<size_t>(NavMesh::MAX_PATH_POLYS) * 3);
    int n = 0;
    mesh_->query()->findStraightPath(ca->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                                     straight.data(), nullptr, nullptr, &n, NavMesh::MAX_PATH_POLYS);
    float sum = 0.0f;
    glm::vec3 at = feet;
    for (int i = 0; i < n; ++i) {
        // The first point is the start itself and adds next to nothing; the rest are the corners
        // up to the target.
        const glm::vec3 c = Vec(&straight[static_cast<size_t>(i) * 3]);
        sum += glm::distance(at, c);
        at = c;
    }
    return sum;
}

}  // namespace engine
