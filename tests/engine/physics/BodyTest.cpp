// Rigidbodies over time: the fixed step, gravity and velocity, kinematic bodies the game moves, and a
// prop switched between kinematic and dynamic while the game runs.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

using BodyTest = PhysicsTest;

class StepCounter : public engine::Behaviour {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

TEST_F(BodyTest, PhysicsStepsEveryFixedStepOfGameTimeAndNotWhilePaused) {
    GameObject* faller = Box("Faller", {0.0f, 50.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic, false, true);
    auto* counter = faller->AddComponent<StepCounter>();
    auto* rb = faller->GetComponent<engine::Rigidbody>();

    world().Step(engine::Time::FIXED_STEP);
    EXPECT_EQ(physics->stats().steps, 1u);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);  // one step is 0.02 s
    EXPECT_EQ(counter->steps, 0);                          // FixedUpdate only from the frame after Start

    world().Step(0.04f);  // a long frame catches up with two steps
    EXPECT_EQ(physics->stats().steps, 3u);
    EXPECT_EQ(counter->steps, 2);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.06f, 1e-4f);

    engine::Time::SetTimeScale(0.0f);
    const glm::vec3 paused = faller->transform().localPosition();
    for (int i = 0; i < 10; ++i) world().Step(0.04f);
    EXPECT_EQ(physics->stats().steps, 3u);
    EXPECT_EQ(counter->steps, 2);
    EXPECT_EQ(faller->transform().localPosition(), paused);

    // A second of logic frames is fifty steps.
    engine::Time::SetTimeScale(1.0f);
    Frames(60);
    EXPECT_EQ(physics->stats().steps, 53u);
    EXPECT_EQ(counter->steps, 52);
}

TEST_F(BodyTest, GravityFlagAndVelocity) {
    GameObject* faller = Box("Faller", {0.0f, 100.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic, false, true);
    GameObject* floater = Box("Floater", {10.0f, 100.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic, false, false);
    auto* fall = faller->GetComponent<engine::Rigidbody>();
    auto* flo = floater->GetComponent<engine::Rigidbody>();
    flo->SetVelocity({3.0f, 0.0f, 0.0f});  // before the first step: kept for it

    Steps(50);
    EXPECT_NEAR(fall->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(faller->transform().localPosition().y, 100.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(flo->velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(flo->velocity().y, 0.0f, 1e-6f);
    EXPECT_NEAR(floater->transform().localPosition().x, 13.0f, 1e-3f);
    EXPECT_NEAR(floater->transform().localPosition().y, 100.0f, 1e-4f);

    // Switched at run time: the faller keeps its speed, the floater starts to fall.
    fall->useGravity = false;
    flo->useGravity = true;
    Steps(10);
    EXPECT_NEAR(fall->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(flo->velocity().y, -9.81f * 0.2f, 1e-3f);

    // World gravity applies to every body that uses it, sleeping or not.
    engine::Physics::SetGravity({0.0f, 0.0f, 0.0f});
    Steps(10);
    EXPECT_NEAR(flo->velocity().y, -9.81f * 0.2f, 1e-3f);
}

// A car is a kinematic body the game drives through its Transform: it goes where it is put, pushes
// loose dynamic things aside, and passes through scenery without a word.
TEST_F(BodyTest, KinematicCarFollowsItsTransformAndPushesDynamicCrates) {
    GameObject* car = Box("Car", {-12.0f, 0.75f, 0.0f}, {4.5f, 1.5f, 1.9f}, Body::Kinematic);
    GameObject* crate = Box("Crate", {0.0f, 0.75f, 0.0f}, glm::vec3(1.0f), Body::Dynamic);
    GameObject* wall = Box("Wall", {-7.0f, 0.75f, 0.0f}, {1.0f, 3.0f, 3.0f}, Body::Static);
    Listener* onCar = Listen(*car);
    Listener* onWall = Listen(*wall);

    for (int i = 0; i < 90; ++i) {
        car->transform().SetLocalPosition(car->transform().localPosition() + glm::vec3(0.15f, 0.0f, 0.0f));  // 9 m/s
        Frames(1);
        EXPECT_NEAR(car->transform().localPosition().x, -12.0f + 0.15f * static_cast<float>(i + 1), 1e-4f);
    }
    EXPECT_GT(crate->transform().localPosition().x, 2.0f);  // shoved ahead
    EXPECT_GE(onCar->Count("CollisionEnter"), 1);
    const Heard* hit = onCar->First("CollisionEnter");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->other, "Crate");
    // On its way the car drove through the wall; scenery never hears from kinematic bodies.
    EXPECT_GT(car->transform().localPosition().x, -5.0f);
    for (const Heard& h : onCar->heard) EXPECT_NE(h.other, "Wall");
    for (const Heard& h : onWall->heard) EXPECT_NE(h.other, "Car");
    // Its velocity is the motion the game gave it over the last step: 9 m/s on average, but a step
    // covers one logic frame or two (60 frames against 50 steps a second).
    const float vx = car->GetComponent<engine::Rigidbody>()->velocity().x;
    EXPECT_TRUE(std::abs(vx - 7.5f) < 0.01f || std::abs(vx - 15.0f) < 0.01f) << vx;
}

// The game's loose props: kinematic until the dinosaur touches one, then dynamic and pushed away with
// an impulse, then kinematic again two seconds after the contact has ended.
class PropKnocker : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr float IMPULSE = 12.0f;  // N s, on a prop of 1 kg
    int knocks = 0;
    int settled = 0;

    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.gameObject == nullptr || c.gameObject->tag != "Prop") return;
        auto* body = c.gameObject->GetComponent<engine::Rigidbody>();
        if (body == nullptr) return;
        body->isKinematic = false;
        const glm::vec3 away =
            c.gameObject->transform().position() + glm::vec3(0.0f, 3.0f, 0.0f) - transform().position();
        body->AddForce(glm::normalize(away) * IMPULSE, engine::ForceMode::Impulse);
        ++knocks;
    }
    void OnCollisionExit(const engine::Collision& c) override {
        if (c.gameObject == nullptr || c.gameObject->tag != "Prop") return;
        if (auto* body = c.gameObject->GetComponent<engine::Rigidbody>())
            StartRoutine(StopPhysic(engine::Handle<engine::Rigidbody>(body)));
    }

private:
    engine::Routine StopPhysic(engine::Handle<engine::Rigidbody> body) {
        co_await engine::Wait(2.0f);
        if (engine::Rigidbody* b = body.Get()) {
            b->isKinematic = true;
            ++settled;
        }
    }
};

TEST_F(BodyTest, TouchedPropTurnsDynamicFliesOffAndSettlesAsKinematic) {
    Ground();
    GameObject* dino = Create("Dino", {0.0f, 0.0f, -6.0f});
    auto* dinoBody = AddBody(*dino, Body::Dynamic, true);
    dinoBody->freezeRotation = true;
    dinoBody->mass = 5000.0f;
    auto* box = dino->AddComponent<engine::BoxCollider>();
    box->size = {4.0f, 10.0f, 4.0f};
    box->center = {0.0f, 5.05f, 0.0f};
    auto* knocker = dino->AddComponent<PropKnocker>();

    GameObject* prop = Box("Bench", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), Body::Kinematic);
    prop->tag = "Prop";
    auto* propBody = prop->GetComponent<engine::Rigidbody>();
    propBody->useGravity = true;

    // Untouched, a kinematic prop stays where it was put.
    Frames(30);
    EXPECT_EQ(prop->transform().localPosition(), glm::vec3(0.0f, 0.5f, 0.0f));

    int frames = 0;
    while (knocker->knocks == 0 && frames < 120) {
        dino->transform().SetLocalPosition(dino->transform().localPosition() + glm::vec3(0.0f, 0.0f, 0.15f));
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(knocker->knocks, 1);
    EXPECT_FALSE(propBody->isKinematic);

    // The impulse acts at once: the prop leaves fast, forwards and up.
    Steps(1);
    EXPECT_GT(propBody->velocity().z, 3.0f);
    EXPECT_GT(propBody->velocity().y, 0.0f);
    Steps(25);
    EXPECT_GT(prop->transform().localPosition().z, 2.0f);

    // Two seconds after the contact ended it is kinematic again, and stays where it came to rest.
    Frames(60 * 3);
    EXPECT_EQ(knocker->settled, 1);
    EXPECT_TRUE(propBody->isKinematic);
    const glm::vec3 rest = prop->transform().localPosition();
    Frames(60);
    EXPECT_EQ(prop->transform().localPosition(), rest);
    EXPECT_EQ(knocker->knocks, 1);

    // The dinosaur stood upright on the ground all along.
    EXPECT_NEAR(std::abs(dino->transform().localRotation().w), 1.0f, 1e-5f);
    EXPECT_NEAR(dino->transform().localPosition().y, 0.0f, 0.1f);
}

}  // namespace
}  // namespace physics_test
