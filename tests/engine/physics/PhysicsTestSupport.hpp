#pragma once
// Shared pieces of the physics tests: a fixture with a real PhysicsSystem in a fresh World, builders
// for the bodies the game uses (scenery, kinematic and dynamic bodies, triggers), and a behaviour that
// writes down every contact and trigger call it receives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace physics_test {

using engine::GameObject;

// One callback as a behaviour saw it. `other` is the other collider's object name; for collisions the
// fields below it copy what the Collision carried.
struct Heard {
    std::string call;  // "CollisionEnter", "TriggerStay", ...
    std::string other;
    std::string otherObject;  // Collision::gameObject's name ("" when null)
    const engine::Rigidbody* otherBody = nullptr;
    int contacts = 0;
    glm::vec3 point{0.0f};   // first contact point
    glm::vec3 normal{0.0f};  // and its normal
    glm::vec3 relativeVelocity{0.0f};
};

// Writes down every contact and trigger callback it gets.
class Listener : public engine::Behaviour, public engine::ICollisionHandler, public engine::ITriggerHandler {
public:
    std::vector<Heard> heard;

    void OnCollisionEnter(const engine::Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(engine::Collider& other) override { NoteTrigger("TriggerEnter", other); }
    void OnTriggerStay(engine::Collider& other) override { NoteTrigger("TriggerStay", other); }
    void OnTriggerExit(engine::Collider& other) override { NoteTrigger("TriggerExit", other); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const Heard& h : heard) n += h.call == call ? 1 : 0;
        return n;
    }
    // The first call of that kind, or null.
    const Heard* First(const std::string& call) const {
        for (const Heard& h : heard)
            if (h.call == call) return &h;
        return nullptr;
    }
    // The calls without their stays, in order: "CollisionEnter:Ground", ...
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.call.find("Stay") == std::string::npos) out.push_back(h.call + ":" + h.other);
        return out;
    }

private:
    void NoteTrigger(const char* call, const engine::Collider& other) {
        Heard h;
        h.call = call;
        h.other = other.name();
        heard.push_back(h);
    }
    void Note(const char* call, const engine::Collision& c) {
        Heard h;
        h.call = call;
        h.other = c.collider != nullptr ? c.collider->name() : "";
        h.otherObject = c.gameObject != nullptr ? c.gameObject->name : "";
        h.otherBody = c.rigidbody;
        h.contacts = c.contactCount();
        if (!c.contacts.empty()) {
            h.point = c.contacts[0].point;
            h.normal = c.contacts[0].normal;
        }
        h.relativeVelocity = c.relativeVelocity;
        heard.push_back(h);
    }
};

enum class Body { Static, Kinematic, Dynamic };

inline const char* BodyName(Body b) {
    return b == Body::Static ? "Static" : b == Body::Kinematic ? "Kinematic" : "Dynamic";
}

// Starts each test from an empty world with a running physics system, default gravity, every layer
// pair colliding and time scale 1.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Physics::ResetLayerCollisions();
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        engine::Time::SetTimeScale(1.0f);
        physics = engine::PhysicsSystem::CreateInWorld();
    }
    void TearDown() override {
        physics.reset();
        engine::World::Reset();
        engine::Physics::ResetLayerCollisions();
        engine::Time::SetTimeScale(1.0f);
    }

    static engine::World& world() { return engine::World::Get(); }

    static GameObject* Create(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                              GameObject* parent = nullptr) {
        GameObject* go = world().activeScene().CreateObject(name);
        if (parent != nullptr) go->SetParent(parent, false);
        go->transform().SetLocalPosition(position);
        return go;
    }

    // A Rigidbody for `body` (none for scenery); dynamic bodies float unless `gravity`.
    static engine::Rigidbody* AddBody(GameObject& go, Body body, bool gravity = false) {
        if (body == Body::Static) return nullptr;
        auto* rb = go.AddComponent<engine::Rigidbody>();
        rb->isKinematic = body == Body::Kinematic;
        rb->useGravity = gravity;
        return rb;
    }

    static GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, Body body,
                           bool trigger = false, bool gravity = false) {
        GameObject* go = Create(name, position);
        AddBody(*go, body, gravity);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }

    // A static slab whose top face is at y = 0.
    static GameObject* Ground(const std::string& name = "Ground") {
        return Box(name, {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, Body::Static);
    }

    static Listener* Listen(GameObject& go) { return go.AddComponent<Listener>(); }

    // Game frames at the logic rate (1/60 s; a physics step every 0.02 s of game time).
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step();
    }
    // Exactly `n` physics steps: frames of one fixed step each.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) world().Step(engine::Time::FIXED_STEP);
    }

    std::unique_ptr<engine::PhysicsSystem> physics;
};

}  // namespace physics_test
