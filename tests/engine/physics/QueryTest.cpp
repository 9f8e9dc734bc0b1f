// Scene queries (Raycast, RaycastAll, OverlapSphere), the layer matrix for contacts and queries, and
// static triangle-mesh scenery.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

using engine::Physics;
using engine::QueryTriggers;
using engine::RaycastHit;

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->name());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Names(const std::vector<engine::Collider*>& colliders) {
    std::vector<std::string> out;
    for (const engine::Collider* c : colliders) out.push_back(c->name());
    return out;
}

// A row of things along +x from the origin: scenery, a trigger, a kinematic car and a floating crate.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Building", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Static);
        Box("Spell", {7.0f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Static, true);
        Box("Car", {10.0f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Kinematic);
        crate = Box("Crate", {15.0f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic);
        Steps(1);
    }
    GameObject* crate = nullptr;
};

TEST_F(QueryTest, RaycastFindsTheNearestSolidHit) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 100.0f, hit));  // not unit length
    EXPECT_EQ(hit.collider->name(), "Building");
    EXPECT_EQ(hit.gameObject->name, "Building");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 0.05f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.05f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

    // From beyond the building the next one is the car (the trigger is not seen unless asked for).
    ASSERT_TRUE(Physics::Raycast({6.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, hit));
    EXPECT_EQ(hit.collider->name(), "Car");
    EXPECT_NE(hit.rigidbody, nullptr);
    ASSERT_TRUE(Physics::Raycast({6.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, hit, Physics::ALL_LAYERS,
                                 QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->name(), "Spell");

    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f));    // falls short
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f));  // no direction
    EXPECT_FALSE(Physics::Raycast({0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f));  // passes above
}

TEST_F(QueryTest, RaycastAllReportsEveryColliderOnceWithItsOwnDistance) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Building", "Car", "Crate"}));
    for (const RaycastHit& h : hits) {
        const float nearFace = h.collider->transform().localPosition().x - 0.5f;
        EXPECT_NEAR(h.distance, nearFace, 0.05f) << h.collider->name();
        EXPECT_NEAR(h.point.x, nearFace, 0.05f) << h.collider->name();
    }
    EXPECT_EQ(Names(Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, Physics::ALL_LAYERS,
                                        QueryTriggers::Collide)),
              (std::vector<std::string>{"Building", "Car", "Crate", "Spell"}));
    EXPECT_EQ(Names(Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 12.0f)),
              (std::vector<std::string>{"Building", "Car"}));
    EXPECT_TRUE(Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 100.0f).empty());
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesIt) {
    // Within 6 m of x = 8: the building, the spell, the car; the crate's near face is at 14.5.
    EXPECT_EQ(Names(Physics::OverlapSphere({8.0f, 0.0f, 0.0f}, 6.0f)),
              (std::vector<std::string>{"Building", "Spell", "Car"}));  // the order they were placed in
    EXPECT_EQ(Names(Physics::OverlapSphere({8.0f, 0.0f, 0.0f}, 6.0f, Physics::ALL_LAYERS, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Building", "Car"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({8.0f, 0.0f, 0.0f}, 7.0f)),
              (std::vector<std::string>{"Building", "Spell", "Car", "Crate"}));
    EXPECT_TRUE(Physics::OverlapSphere({8.0f, 10.0f, 0.0f}, 2.0f).empty());

    // The list kept by the caller is refilled, not appended to.
    std::vector<engine::Collider*> reused;
    EXPECT_EQ(Physics::OverlapSphere({15.0f, 0.0f, 0.0f}, 1.0f, reused), 1);
    EXPECT_EQ(Physics::OverlapSphere({15.0f, 0.0f, 0.0f}, 1.0f, reused), 1);
    EXPECT_EQ(Names(reused), (std::vector<std::string>{"Crate"}));

    // A body moved by the physics is found where the last step left it.
    crate->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 50.0f, 0.0f});
    Steps(1);
    EXPECT_TRUE(Physics::OverlapSphere({15.0f, 0.0f, 0.0f}, 0.2f).empty());
}

TEST_F(QueryTest, LayerMasksChooseWhatQueriesSee) {
    constexpr int PEOPLE = 9;
    world().activeScene().Find("Building")->layer = PEOPLE;
    Steps(1);  // a layer change is picked up with the step

    RaycastHit hit;
    const uint32_t notPeople = Physics::ALL_LAYERS & ~(1u << PEOPLE);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, hit, notPeople));
    EXPECT_EQ(hit.collider->name(), "Car");
    EXPECT_EQ(Names(Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, 1u << PEOPLE)),
              (std::vector<std::string>{"Building"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({8.0f, 0.0f, 0.0f}, 6.0f, notPeople)),
              (std::vector<std::string>{"Spell", "Car"}));
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichBodiesMeet) {
    constexpr int DEBRIS = 8, PEOPLE = 9;
    GameObject* a = Box("Debris", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic);
    GameObject* b = Box("Person", {0.6f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic);
    GameObject* zone = Box("Zone", {-0.6f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Static, true);
    a->layer = DEBRIS;
    b->layer = PEOPLE;
    zone->layer = PEOPLE;
    Listener* onA = Listen(*a);
    Physics::IgnoreLayerCollision(DEBRIS, PEOPLE);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(PEOPLE, DEBRIS));  // symmetric

    Steps(3);
    EXPECT_TRUE(onA->heard.empty());
    // They pass through each other instead of being pushed apart.
    EXPECT_NEAR(a->transform().localPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(b->transform().localPosition().x, 0.6f, 1e-5f);

    // Allowed again, they meet at the next step.
    Physics::SetLayerCollision(DEBRIS, PEOPLE, true);
    Steps(1);
    EXPECT_EQ(onA->Changes(), (std::vector<std::string>{"CollisionEnter:Person", "TriggerEnter:Zone"}));
}

TEST_F(PhysicsTest, StaticMeshColliderCarriesBodiesAndAnswersRays) {
    // Two triangles: a 20 m square at y = 0, facing up.
    GameObject* street = Create("Street");
    auto* mesh = street->AddComponent<engine::MeshCollider>();
    mesh->SetTriangles({{-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, 10.0f}, {-10.0f, 0.0f, 10.0f}},
                       {0, 2, 1, 0, 3, 2});
    GameObject* ball = Create("Ball", {0.0f, 2.0f, 0.0f});
    AddBody(*ball, Body::Dynamic, true);
    ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    Listener* onBall = Listen(*ball);

    Frames(120);
    EXPECT_NEAR(ball->transform().localPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(onBall->Changes(), (std::vector<std::string>{"CollisionEnter:Street"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({11.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f));  // off the edge
}

TEST_F(PhysicsTest, MeshColliderUnderARigidbodyIsReportedAndLeftOut) {
    engine::LogCapture log;
    GameObject* wreck = Create("Wreck", {0.0f, 5.0f, 0.0f});
    AddBody(*wreck, Body::Dynamic);
    wreck->AddComponent<engine::MeshCollider>()->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    Steps(2);
    EXPECT_TRUE(log.Contains("/Wreck", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("MeshCollider", engine::LogLevel::Error));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);  // once, not every step
    EXPECT_FALSE(Physics::Raycast({0.2f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, 100.0f));
}

}  // namespace
}  // namespace physics_test
