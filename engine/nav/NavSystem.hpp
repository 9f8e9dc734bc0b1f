#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.hpp"

class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class NavMesh;
class NavMeshAgent;

// The crowd (DetourCrowd) that moves every live NavMeshAgent over NavMesh::Current(), as an engine
// System. It updates once per frame in AfterRoutines, so agents move after Update and the routines
// (a destination set in Update is taken the same frame) and before LateUpdate (cameras see where they
// are). The update runs on game time: with a time scale of 0 nothing moves.
//
// The app (or a test) owns one and adds it to the World:
//
//   auto nav = engine::NavSystem::CreateInWorld();
//
// World::Reset makes a world without systems, so add it again after a reset. Agents live before the
// system exists are taken in at its first update; without a system agents stand still (logged once).
// Only one system moves agents at a time: while one exists, another logs an error and stays idle. When
// the current mesh changes (a rebake, another level) every agent is placed again where its object is.
class NavSystem : public System {
public:
    static constexpr int DEFAULT_MAX_AGENTS = 1024;
    // The largest agent radius (m) the crowd plans for (a tank is 3.6 m wide); larger ones are clamped.
    static constexpr float MAX_AGENT_RADIUS = 3.0f;

    explicit NavSystem(int maxAgents = DEFAULT_MAX_AGENTS);
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The system moving the agents, or null.
    static NavSystem* Current();
    static std::unique_ptr<NavSystem> CreateInWorld(int maxAgents = DEFAULT_MAX_AGENTS);

    void AfterRoutines() override;
    // One crowd update of `dt` game seconds (AfterRoutines passes the frame time; benchmarks call it).
    void Update(float dt);

    bool active() const { return crowd_ != nullptr; }
    int maxAgents() const { return maxAgents_; }
    // Agents placed in the crowd now.
    int placedAgents() const { return placed_; }

private:
    friend class NavMeshAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };
    // Cleaned field values of an agent for this frame.
    struct Settings;

    // Called by agents as they become live or stop being live (any system or none).
    static void Attach(NavMeshAgent& a);
    static void Detach(NavMeshAgent& a);

    // Makes sure the crowd runs on the current mesh (baking a surface still waiting for its bake on
    // load); false when there is no mesh.
    bool EnsureCrowd();
    bool Placed(const NavMeshAgent& a) const;
    // Adds the agent where its object stands; false when the crowd is full.
    bool Place(NavMeshAgent& a);
    void Remove(NavMeshAgent& a);
    // Hands the destination to the crowd.
    void Request(NavMeshAgent& a);
    void Halt(NavMeshAgent& a);
    const dtCrowdAgent* AgentOf(const NavMeshAgent& a) const;
    float RemainingDistance(const NavMeshAgent& a) const;

    void PreUpdate(NavMeshAgent& a);
    void PostUpdate(NavMeshAgent& a, float dt);
    void Clean(NavMeshAgent& a, Settings& out);

    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    std::vector<NavMeshAgent*> slots_;  // owner of each crowd slot
    std::vector<Settings> settings_;    // per crowd slot, cleaned at the start of each update
    NavMesh* mesh_ = nullptr;           // the mesh the crowd was built on
    uint64_t generation_ = 0;           // NavMesh::Generation() then
    bool ready_ = false;
    int maxAgents_ = DEFAULT_MAX_AGENTS;
    int placed_ = 0;
};

}  // namespace engine
