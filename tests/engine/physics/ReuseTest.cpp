// Bodies the physics keeps for reuse: an object taken out of play leaves its Bullet body parked, and
// the next body of the same kind is made from it. Whatever the parked body was, the new one must be
// exactly the new object: its shape, place, settings and velocity, and nothing of the old one may
// still be felt.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

using ReuseTest = PhysicsTest;

struct ReuseCase {
    const char* name;
    Body body;
};

class ReuseKindTest : public PhysicsTest, public ::testing::WithParamInterface<ReuseCase> {};

// A big moving box goes out of play; a small sphere of the same kind comes in elsewhere and takes its
// parked body. Rays find the sphere's own size at its own place and nothing where the box was; a
// dynamic sphere starts at rest and falls at g, whatever the box was doing.
TEST_P(ReuseKindTest, NextBodyOfTheKindIsTheNewObjectOnly) {
    const Body kind = GetParam().body;
    GameObject* box = Box("Box", {0.0f, 5.0f, 0.0f}, glm::vec3(4.0f), kind);
    auto* boxBody = box->GetComponent<engine::Rigidbody>();
    boxBody->drag = 5.0f;
    GameObject* ball = Create("Ball", {30.0f, 5.0f, 0.0f});
    ball->SetActive(false);
    auto* ballBody = AddBody(*ball, kind, true);
    ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    Steps(1);
    if (kind == Body::Dynamic) boxBody->SetVelocity({6.0f, 0.0f, 0.0f});
    Steps(3);
    box->SetActive(false);
    Steps(1);
    ball->SetActive(true);
    Steps(1);

    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast({box->transform().localPosition().x, 20.0f, 0.0f}, {0, -1, 0}, 40.0f, hit))
        << "the parked box is still hit";
    EXPECT_FALSE(engine::Physics::Raycast({31.0f, 20.0f, 0.0f}, {0, -1, 0}, 40.0f, hit))
        << "the ball has the box's size";
    const glm::vec3 at = ball->transform().localPosition();
    ASSERT_TRUE(engine::Physics::Raycast({30.0f, 20.0f, 0.0f}, {0, -1, 0}, 40.0f, hit));
    EXPECT_EQ(hit.gameObject, ball);
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 0.05f);

    if (kind == Body::Dynamic) {
        EXPECT_NEAR(ballBody->velocity().x, 0.0f, 1e-5f);
        EXPECT_NEAR(ballBody->velocity().y, -9.81f * 0.02f, 1e-3f);  // no drag left over from the box
        Steps(9);
        EXPECT_NEAR(ballBody->velocity().y, -9.81f * 0.2f, 1e-3f);
        EXPECT_NEAR(ball->transform().localPosition().x, 30.0f, 1e-4f);
    } else {
        // A kinematic ball follows its Transform and pushes a crate out of its way.
        GameObject* crate = Box("Crate", {33.0f, 5.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic);
        Steps(1);
        for (int i = 0; i < 20; ++i) {
            ball->transform().SetLocalPosition(ball->transform().localPosition() + glm::vec3(0.2f, 0.0f, 0.0f));
            Steps(1);
        }
        EXPECT_GT(crate->transform().localPosition().x, 33.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReuseKindTest,
                         ::testing::Values(ReuseCase{"Dynamic", Body::Dynamic},
                                           ReuseCase{"Kinematic", Body::Kinematic}),
                         [](const auto& info) { return std::string(info.param.name); });

// A crate resting on a kinematic platform falls once the platform goes out of play, gets its exit, and
// lands on the ground below instead of on the parked platform.
TEST_F(ReuseTest, ParkedBodyHoldsNothingUp) {
    Ground();
    GameObject* platform = Box("Platform", {0.0f, 3.0f, 0.0f}, {6.0f, 1.0f, 6.0f}, Body::Kinematic);
    GameObject* crate = Box("Crate", {0.0f, 4.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic, false, true);
    Listener* heard = Listen(*crate);
    Steps(60);
    ASSERT_NEAR(crate->transform().localPosition().y, 4.0f, 0.1f);
    heard->heard.clear();
    platform->SetActive(false);
    Steps(100);
    EXPECT_NEAR(crate->transform().localPosition().y, 0.5f, 0.1f);
    const std::vector<std::string> changes = heard->Changes();
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], "CollisionExit:Platform");
    EXPECT_EQ(changes[1], "CollisionEnter:Ground");
}

// Switching a body between kinematic and dynamic moves it between parked bodies many times; it must
// stay one body with its own shape (rays), and fall as dynamic and stand as kinematic each time.
TEST_F(ReuseTest, SwitchingKindBackAndForthKeepsOneBody) {
    GameObject* prop = Box("Prop", {0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Body::Kinematic, false, true);
    auto* rb = prop->GetComponent<engine::Rigidbody>();
    Steps(1);
    for (int round = 0; round < 4; ++round) {
        const float top = prop->transform().localPosition().y;
        rb->isKinematic = false;
        Steps(10);
        EXPECT_LT(prop->transform().localPosition().y, top - 0.05f) << "round " << round;
        rb->isKinematic = true;
        Steps(1);
        const float stood = prop->transform().localPosition().y;
        Steps(10);
        EXPECT_EQ(prop->transform().localPosition().y, stood) << "round " << round;
        EXPECT_EQ(engine::Physics::RaycastAll({0.0f, 50.0f, 0.0f}, {0, -1, 0}, 100.0f).size(), 1u);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({0.0f, 50.0f, 0.0f}, {0, -1, 0}, 100.0f, hit));
        EXPECT_NEAR(hit.point.y, stood + 1.0f, 0.05f);
    }
}

// Bodies made ready ahead for a pool of resting copies: the copies' first showing takes the parked
// shells (none is made then) and each behaves as a body made new: a dynamic one falls at g, its
// sphere and its riding trigger are where and as big as the copy says.
TEST_F(ReuseTest, ReservedShellsServeAPoolsFirstShowing) {
    GameObject* pool = Create("Pool");
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i) {
        GameObject* c = Create("Copy" + std::to_string(i), {10.0f * static_cast<float>(i), 20.0f, 0.0f}, pool);
        AddBody(*c, Body::Dynamic, true);
        c->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        GameObject* sense = Create("Sense", glm::vec3(0.0f), c);
        auto* s = sense->AddComponent<engine::SphereCollider>();
        s->radius = 2.0f;
        s->isTrigger = true;
        c->SetActive(false);
        copies.push_back(c);
    }
    Steps(1);
    const int dynamic = physics->spareShells(true, false);
    const int objects = physics->spareShells(false, false);
    physics->Reserve(*pool);
    EXPECT_EQ(physics->spareShells(true, false), dynamic + 3);
    EXPECT_EQ(physics->spareShells(false, false), objects + 3);

    for (GameObject* c : copies) c->SetActive(true);
    Steps(10);
    EXPECT_EQ(physics->spareShells(true, false), dynamic) << "a copy made a body of its own";
    EXPECT_EQ(physics->spareShells(false, false), objects) << "a trigger made a body of its own";
    for (size_t i = 0; i < copies.size(); ++i) {
        const auto* rb = copies[i]->GetComponent<engine::Rigidbody>();
        EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f) << "copy " << i;
        const float x = 10.0f * static_cast<float>(i);
        const glm::vec3 at = copies[i]->transform().localPosition();
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({x, 50.0f, 0.0f}, {0, -1, 0}, 100.0f, hit));
        EXPECT_EQ(hit.gameObject, copies[i]);
        EXPECT_NEAR(hit.point.y, at.y + 0.5f, 0.05f);
        // The trigger rides along, two metres round the copy.
        EXPECT_EQ(engine::Physics::OverlapSphere(at + glm::vec3(1.5f, 0.0f, 0.0f), 0.1f).size(), 1u) << "copy " << i;
    }
}

// A body that switches kind in play (a prop knocked flying and put back) gets a shell of its other
// kind at load, and the switch takes it.
TEST_F(ReuseTest, ReservedShellOfTheOtherKindServesASwitch) {
    GameObject* prop = Box("Prop", {0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Body::Kinematic, false, true);
    auto* rb = prop->GetComponent<engine::Rigidbody>();
    Steps(1);
    const int dynamic = physics->spareShells(true, false);
    const int kinematic = physics->spareShells(true, true);
    physics->Reserve(*prop, true);
    EXPECT_EQ(physics->spareShells(true, false), dynamic + 1);
    EXPECT_EQ(physics->spareShells(true, true), kinematic) << "its own body is in play already";
    rb->isKinematic = false;
    Steps(10);
    EXPECT_EQ(physics->spareShells(true, false), dynamic);
    EXPECT_EQ(physics->spareShells(true, true), kinematic + 1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
