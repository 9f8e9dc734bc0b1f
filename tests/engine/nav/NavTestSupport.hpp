#pragma once
// Shared pieces of the navigation tests: a fresh world with a NavSystem, and a small test city built in
// code: a 120 m ground slab (top at y = 0), a 20 m tower in the middle and a lower block to one side.
//
//        z
//        ^      +-----+
//        |      |Block|  (27..43, 22..38), 12 m high
//   +----+----+ +-----+
//   |  Tower  |          (-10..10, -10..10), 20 m high
//   +----+----+  --> x
//
// Streets are everything else; the ground ends at +-60 m.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/BoxCollider.hpp"

namespace navtest {

using engine::GameObject;

constexpr float TOWER_HALF = 10.0f;
constexpr float TOWER_HEIGHT = 20.0f;

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Time::SetTimeScale(1.0f);
        nav = engine::NavSystem::CreateInWorld();
    }
    void TearDown() override {
        nav.reset();
        engine::World::Reset();
        engine::Time::SetTimeScale(1.0f);
    }

    static engine::World& world() { return engine::World::Get(); }

    static GameObject* Create(const std::string& name, const glm::vec3& position = glm::vec3(0.0f)) {
        GameObject* go = world().activeScene().CreateObject(name);
        go->transform().SetLocalPosition(position);
        return go;
    }
    // A static box standing on the ground (its base at y = 0), centred on (x, z).
    static GameObject* Building(const std::string& name, float x, float z, const glm::vec3& size) {
        GameObject* go = Create(name, {x, size.y * 0.5f, z});
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    static void City() {
        Create("Ground", {0.0f, -0.5f, 0.0f})->AddComponent<engine::BoxCollider>()->size = {120.0f, 1.0f, 120.0f};
        Building("Tower", 0.0f, 0.0f, {2 * TOWER_HALF, TOWER_HEIGHT, 2 * TOWER_HALF});
        Building("Block", 35.0f, 30.0f, {16.0f, 12.0f, 16.0f});
    }
    // The city, a surface on "Navigation" and one frame, so the surface has baked in its Start.
    engine::NavMeshSurface* BakedCity(int tileSize = 0) {
        City();
        auto* surface = Create("Navigation")->AddComponent<engine::NavMeshSurface>();
        surface->tileSize = tileSize;
        {
            engine::LogCapture quiet;
            Frames(1);
        }
        EXPECT_TRUE(surface->baked());
        EXPECT_EQ(engine::NavMesh::Current(), &surface->navMesh());
        return surface;
    }
    static engine::NavMesh& Mesh() { return *engine::NavMesh::Current(); }

    static engine::NavMeshAgent* Agent(const std::string& name, const glm::vec3& position) {
        return Create(name, position)->AddComponent<engine::NavMeshAgent>();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step();
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Frames until the agent has no path (arrived) or `limit` game seconds; the game seconds taken.
    static float WalkUntilArrived(engine::NavMeshAgent& a, float limit) {
        const float start = engine::Time::time();
        Frames(2);  // the path search
        while (a.hasPath() && engine::Time::time() - start < limit) world().Step();
        return engine::Time::time() - start;
    }

    static bool InsideTower(const glm::vec3& p) {
        return std::abs(p.x) < TOWER_HALF && std::abs(p.z) < TOWER_HALF && p.y < TOWER_HEIGHT - 0.5f;
    }
    static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    std::unique_ptr<engine::NavSystem> nav;
};

}  // namespace navtest
