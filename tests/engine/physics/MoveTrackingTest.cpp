// The physics learns of moves from the Transforms and of edits from the counted settings, instead of
// looking at every body each step: what was moved, re-parented or edited must reach its body, and what
// nobody touched must not be looked at.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

using MoveTrackingTest = PhysicsTest;

glm::vec3 BoundsCentre(const engine::Collider& c) {
    glm::vec3 mn, mx;
    EXPECT_TRUE(c.GetBounds(mn, mx));
    return 0.5f * (mn + mx);
}

glm::vec3 BoundsSize(const engine::Collider& c) {
    glm::vec3 mn, mx;
    EXPECT_TRUE(c.GetBounds(mn, mx));
    return mx - mn;
}

void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " axis " << i;
}

TEST_F(MoveTrackingTest, BodiesNobodyTouchedAreNotLookedAt) {
    Ground();
    for (int i = 0; i < 5; ++i)
        Box("Block" + std::to_string(i), {10.0f * i, 1.0f, 10.0f}, glm::vec3(2.0f), Body::Static);
    GameObject* parked = Box("Parked", {0.0f, 1.0f, -10.0f}, glm::vec3(2.0f), Body::Kinematic);
    GameObject* crate = Box("Crate", {5.0f, 0.5f, -10.0f}, glm::vec3(1.0f), Body::Dynamic, false, true);
    // Long enough for the crate to settle and fall asleep and the parked car to sleep too.
    Steps(300);
    ASSERT_TRUE(crate->GetComponent<engine::Rigidbody>()->IsSleeping());
    EXPECT_EQ(physics->stats().synced, 0) << "a still world costs no visits";

    // One moved object is one visit, and it lands where it was put.
    auto* block = world().activeScene().Find("Block3");
    block->transform().SetLocalPosition({30.0f, 1.0f, 40.0f});
    Steps(1);
    EXPECT_EQ(physics->stats().synced, 1);
    ExpectNear(BoundsCentre(*block->GetComponent<engine::BoxCollider>()), {30.0f, 1.0f, 40.0f}, 1e-4f, "moved block");
    Steps(1);
    EXPECT_EQ(physics->stats().synced, 0);

    // MovePosition asks for a look too.
    parked->GetComponent<engine::Rigidbody>()->MovePosition({0.0f, 1.0f, -12.0f});
    Steps(1);
    EXPECT_EQ(physics->stats().synced, 1);
    EXPECT_NEAR(parked->transform().localPosition().z, -12.0f, 1e-5f);

    // An edited setting anywhere has every body compare its own, once.
    block->GetComponent<engine::BoxCollider>()->size = glm::vec3(4.0f);
    Steps(1);
    EXPECT_EQ(physics->stats().synced,
              physics->stats().staticColliders + physics->stats().kinematicBodies + physics->stats().dynamicBodies);
    ExpectNear(BoundsSize(*block->GetComponent<engine::BoxCollider>()), glm::vec3(4.0f), 0.02f, "resized block");
    Steps(1);
    EXPECT_EQ(physics->stats().synced, 0);
}

// Each case builds a collider (on `Thing`, under `Parent`), lets the physics place it, changes
// something, and says where the collider's bounds must be after the next step.
struct MoveCase {
    const char* name;
    Body body;
    std::function<void(GameObject& parent, GameObject& thing)> change;
    glm::vec3 centre;  // of the bounds, world
    glm::vec3 size;    // of the bounds
};

TEST_F(MoveTrackingTest, WhatTheGameChangesReachesTheBody) {
    const std::vector<MoveCase> cases = {
        {"static moved",
         Body::Static,
         [](GameObject&, GameObject& t) {
             t.transform().SetLocalPosition({1, 2, 3});
         },
         {11, 2, 3},
         glm::vec3(1)},
        {"static's parent moved",
         Body::Static,
         [](GameObject& p, GameObject&) {
             p.transform().SetLocalPosition({20, 0, 5});
         },
         {20, 0, 5},
         glm::vec3(1)},
        {"static's parent scaled",
         Body::Static,
         [](GameObject& p, GameObject&) { p.transform().SetLocalScale(glm::vec3(3)); },
         {10, 0, 0},
         glm::vec3(3)},
        {"static's parent turned",
         Body::Static,
         [](GameObject& p, GameObject& t) {
             t.transform().SetLocalPosition({2, 0, 0});
             p.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
         },
         {10, 0, -2},
         glm::vec3(1)},
        {"kinematic moved",
         Body::Kinematic,
         [](GameObject&, GameObject& t) {
             t.transform().SetPosition({14, 1, 0});
         },
         {14, 1, 0},
         glm::vec3(1)},
        {"kinematic's parent moved",
         Body::Kinematic,
         [](GameObject& p, GameObject&) {
             p.transform().SetLocalPosition({13, 0, 0});
         },
         {13, 0, 0},
         glm::vec3(1)},
        {"dynamic placed",
         Body::Dynamic,
         [](GameObject&, GameObject& t) {
             t.transform().SetLocalPosition({0, 4, 0});
         },
         {10, 4, 0},
         glm::vec3(1)},
        {"size edited",
         Body::Static,
         [](GameObject&, GameObject& t) {
             t.GetComponent<engine::BoxCollider>()->size = {2, 4, 6};
         },
         {10, 0, 0},
         {2, 4, 6}},
        {"centre edited on a kinematic body",
         Body::Kinematic,
         [](GameObject&, GameObject& t) {
             t.GetComponent<engine::BoxCollider>()->center = {0, 3, 0};
         },
         {10, 3, 0},
         glm::vec3(1)},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = Create(std::string("Parent ") + c.name, {10, 0, 0});
        GameObject* thing = Create(std::string("Thing ") + c.name, {0, 0, 0}, parent);
        AddBody(*thing, c.body);
        thing->AddComponent<engine::BoxCollider>();
        Steps(2);
        c.change(*parent, *thing);
        Steps(1);
        const auto& box = *thing->GetComponent<engine::BoxCollider>();
        ExpectNear(BoundsCentre(box), c.centre, 1e-3f, "centre");
        ExpectNear(BoundsSize(box), c.size, 0.02f, "size");
        world().Destroy(parent);
        Frames(1);
    }
}

TEST_F(MoveTrackingTest, ARigidbodyTakesTheCollidersOfWhatIsMovedUnderItAndLetsThemGo) {
    GameObject* car = Box("Car", {0, 1, 0}, glm::vec3(2), Body::Kinematic);
    // Scenery a level deep: the collider's own object keeps its parent, its holder is what moves.
    GameObject* holder = Create("Holder", {20, 0, 0});
    GameObject* sign = Create("Sign", {0, 1, 0}, holder);
    auto* signBox = sign->AddComponent<engine::BoxCollider>();
    Steps(1);
    ASSERT_EQ(physics->stats().staticColliders, 1);

    holder->SetParent(car, false);
    Steps(1);
    EXPECT_EQ(physics->stats().staticColliders, 0) << "the sign is part of the car's body";
    EXPECT_EQ(signBox->attachedRigidbody(), car->GetComponent<engine::Rigidbody>());
    ExpectNear(BoundsCentre(*signBox), {20, 2, 0}, 1e-3f, "sign under the car");
    car->transform().SetLocalPosition({-5, 1, 0});
    Steps(1);
    ExpectNear(BoundsCentre(*signBox), {15, 2, 0}, 1e-3f, "sign rides with the car");

    // Out again, world place kept: scenery where it stood.
    holder->SetParent(nullptr, true);
    Steps(1);
    EXPECT_EQ(physics->stats().staticColliders, 1) << "the sign is scenery again";
    EXPECT_EQ(signBox->attachedRigidbody(), nullptr);
    car->transform().SetLocalPosition({-30, 1, 0});
    Steps(1);
    ExpectNear(BoundsCentre(*signBox), {15, 2, 0}, 1e-3f, "sign left behind");
    ExpectNear(BoundsCentre(*car->GetComponent<engine::BoxCollider>()), {-30, 1, 0}, 1e-3f, "car alone");
}

TEST_F(MoveTrackingTest, ALayerEditIsNoticedWithoutAMove) {
    const int ghost = 5;
    engine::Physics::IgnoreLayerCollision(0, ghost);
    GameObject* floor = Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, glm::vec3(1), Body::Dynamic, false, true);
    Steps(40);  // landed, not yet asleep
    ASSERT_NEAR(crate->transform().localPosition().y, 0.5f, 0.05f) << "resting on the floor";
    floor->layer = ghost;
    Steps(30);
    EXPECT_LT(crate->transform().localPosition().y, -0.5f) << "fell through the floor it no longer meets";
}

}  // namespace
}  // namespace physics_test
