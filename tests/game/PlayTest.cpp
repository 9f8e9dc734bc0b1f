// Play that holds together on the real city level: what a hit shakes shoves nobody, and whatever falls
// under the map comes back onto it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Vehicle.hpp"
#include "game/core/Boot.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/DeadZone.hpp"
#include "game/level/MapController.hpp"
#include "tests/game/ContentSession.hpp"

namespace {

using engine::GameObject;

class RealLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SessionSetup setup = gametest::ContentSetup(5);
        setup.physics = true;
        session = gametest::OpenContent(std::move(setup));
        ASSERT_NE(session, nullptr);
        session->BootManagers();
    }
    void TearDown() override { session.reset(); }
    // The level with its dinosaur, the briefing still open.
    void Open(int scene) {
        std::string error;
        ASSERT_TRUE(session->OpenScene(scene, error)) << error;
        Frames(2);
        player = game::PlayerController::Get();
        ASSERT_NE(player, nullptr);
        dino = player->gameObject();
        body = dino->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
    }
    void Frames(int n) { session->Frames(n); }
    // Puts the dinosaur against the side of `box` (on +x, 2 cm off it), facing along z, and lets it settle.
    void LeanOn(const GameObject& go, const engine::BoxCollider& box) {
        const auto* own = dino->GetComponent<engine::BoxCollider>();
        ASSERT_NE(own, nullptr);
        const glm::quat turn = go.transform().rotation();
        const glm::vec3 centre = go.transform().position() + turn * box.center;
        // The box's reach along world x, whichever way it is turned.
        const glm::vec3 half = box.size * go.transform().lossyScale() / 2.0f;
        const glm::mat3 axes = glm::mat3_cast(turn);
        const float side = std::abs(axes[0].x) * half.x + std::abs(axes[1].x) * half.y + std::abs(axes[2].x) * half.z;
        dino->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        dino->transform().SetPosition(
            {centre.x + side + own->size.get().x / 2 + 0.02f, 0.2f, centre.z - own->center.get().z});
        body->SetVelocity(glm::vec3(0.0f));
        Frames(30);
    }
    // Stands the dinosaur on top of `box`, and lets it settle.
    void StandOn(const GameObject& go, const engine::BoxCollider& box) {
        const glm::vec3 centre = go.transform().position() + go.transform().rotation() * box.center;
        const float top = centre.y + box.size.get().y * go.transform().lossyScale().y / 2;
        const auto* own = dino->GetComponent<engine::BoxCollider>();
        dino->transform().SetPosition({centre.x, top + 0.01f, centre.z - own->center.get().z});
        body->SetVelocity(glm::vec3(0.0f));
        Frames(30);
    }
    // The dinosaur's fastest speed over `frames` frames, `hit` struck before each.
    float FastestWhile(int frames, const std::function<void(int)>& hit) {
        float fastest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            hit(i);
            Frames(1);
            fastest = std::max(fastest, glm::length(body->velocity()));
        }
        return fastest;
    }

    std::unique_ptr<game::GameSession> session;
    game::PlayerController* player = nullptr;
    GameObject* dino = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(RealLevelTest, ACarHitWhileTheDinosaurLeansOnItLeavesItStill) {
    Open(1);
    GameObject* traffic = engine::World::Get().activeScene().Find("Traffic");
    ASSERT_NE(traffic, nullptr);
    game::Vehicle* car = traffic->GetComponentInChildren<game::Vehicle>();
    ASSERT_NE(car, nullptr);
    car->health = car->maxHp = 1e6f;  // it shakes at every hit and never dies
    const auto* box = car->gameObject()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    LeanOn(*car->gameObject(), *box);
    const float fastest = FastestWhile(60, [car](int i) {
        if (i % 15 == 0) car->GetHit(1.0f);
    });
    EXPECT_LT(fastest, 1.0f);
}

TEST_F(RealLevelTest, ABuildingShakenUnderTheDinosaurLeavesItStill) {
    Open(1);
    GameObject* buildings = engine::World::Get().activeScene().Find("Buildings");
    ASSERT_NE(buildings, nullptr);
    auto* b = buildings->GetComponentInChildren<game::BuildingContruction>();
    ASSERT_NE(b, nullptr);
    b->health = 1000000;
    const auto* box = b->gameObject()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    StandOn(*b->gameObject(), *box);
    const float fastest = FastestWhile(60, [b](int i) {
        if (i % 12 == 0) b->GetHit(1);
    });
    EXPECT_LT(fastest, 1.0f);
}

// Running straight out of town ends at the edge: the dinosaur stays on the ground inside the map.
TEST_F(RealLevelTest, RunningOutOfTownStopsAtTheEdge) {
    Open(1);
    game::MapController::Get()->isPause = false;  // past the briefing
    const GameObject* ground = engine::World::Get().activeScene().Find("GroundCollider");
    ASSERT_NE(ground, nullptr);
    const float edge = ground->GetComponent<engine::BoxCollider>()->size.get().x / 2;
    engine::Input::Get().SetPadAxis(engine::PadAxis::LeftY, -1.0f);  // full stick ahead
    float highest = 0.0f;
    for (int i = 0; i < 60 * 40; ++i) {
        Frames(1);
        highest = std::max(highest, dino->transform().position().y);
    }
    const glm::vec3 at = dino->transform().position();
    EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), edge - 20.0f);
    EXPECT_GT(at.y, -0.5f);
    EXPECT_LT(highest, 3.0f);
}

// A trampled pedestrian is flung, falls back and lies on the ground until it is removed; the others
// run away on the ground.
TEST_F(RealLevelTest, ATrampledPersonIsFlungAndLiesOnTheGround) {
    Open(1);
    game::MapController::Get()->isPause = false;
    GameObject* people = engine::World::Get().activeScene().Find("People");
    ASSERT_NE(people, nullptr);
    auto* person = people->GetComponentInChildren<game::PeopleManager>();
    ASSERT_NE(person, nullptr);
    GameObject* go = person->gameObject();
    const float ground = go->transform().position().y;
    // The dinosaur 12 m off, facing the person.
    glm::vec3 from = go->transform().position() - glm::vec3(0.0f, 0.0f, 12.0f);
    from.y = ground + 0.05f;
    dino->transform().SetPosition(from);
    dino->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine::Input::Get().SetPadAxis(engine::PadAxis::LeftY, -1.0f);
    // It keeps walking, over the corpse.
    for (int i = 0; i < 180 && !person->dead(); ++i) Frames(1);
    ASSERT_TRUE(person->dead());
    const glm::vec3 struck = go->transform().position();
    float highest = -1e9f, lowest = 1e9f;
    for (int i = 0; i < 100; ++i) {  // its 2 s are not over yet
        Frames(1);
        highest = std::max(highest, go->transform().position().y);
        lowest = std::min(lowest, go->transform().position().y);
    }
    glm::vec3 flown = go->transform().position() - struck;
    flown.y = 0.0f;
    EXPECT_GT(glm::length(flown), 0.5f);  // flung away
    EXPECT_LT(highest, ground + 1.0f);
    EXPECT_GT(lowest, ground - 0.3f);
    EXPECT_NEAR(go->transform().position().y, ground, 0.1f);  // and down again
}

// A bare physics world with a dead zone under (12, -3, 40).
class DeadZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SessionSetup setup = gametest::ContentSetup(1);
        setup.content = false;
        setup.physics = true;
        session = gametest::OpenContent(std::move(setup));
        ASSERT_NE(session, nullptr);
        GameObject* zone = engine::World::Get().activeScene().CreateObject("DeadZone");
        zone->transform().SetPosition({12.0f, -3.0f, 40.0f});
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {20.0f, 2.0f, 20.0f};
        zone->AddComponent<game::DeadZone>();
    }
    void TearDown() override { session.reset(); }
    std::unique_ptr<game::GameSession> session;
};

TEST_F(DeadZoneTest, WhatFallsInIsPutBackAtHeightOneWhereItFell) {
    // The body's collider sits on a child: the body's own object is what comes back.
    GameObject* ball = engine::World::Get().activeScene().CreateObject("Ball");
    ball->transform().SetPosition({12.0f, -1.0f, 40.0f});
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    GameObject* shell = engine::World::Get().activeScene().CreateObject("Shell");
    shell->SetParent(ball, false);
    shell->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    float lowest = 1e9f;
    bool back = false;
    for (int i = 0; i < 120 && !back; ++i) {
        const float before = ball->transform().position().y;
        session->Step();
        const glm::vec3 at = ball->transform().position();
        lowest = std::min(lowest, at.y);
        if (at.y > before + 0.5f) {
            back = true;
            EXPECT_FLOAT_EQ(at.y, 1.0f);
            EXPECT_FLOAT_EQ(at.x, 12.0f);
            EXPECT_FLOAT_EQ(at.z, 40.0f);
            EXPECT_GE(rb->velocity().y, 0.0f);  // it lands instead of falling on at full speed
        }
    }
    EXPECT_TRUE(back) << "lowest " << lowest;
}

}  // namespace
