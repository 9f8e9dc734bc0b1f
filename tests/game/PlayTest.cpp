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
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/TreeFall.hpp"
#include "game/city/Vehicle.hpp"
#include "game/core/Boot.hpp"
#include "game/core/Layers.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/level/DeadZone.hpp"
#include "game/level/MapController.hpp"
#include "tests/game/ContentSession.hpp"

namespace {

using engine::GameObject;

class RealLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = gametest::OpenPlayable(5);
        ASSERT_NE(session, nullptr);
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
    // The level's first building, made tough enough that nothing the test does brings it down.
    game::BuildingContruction* ToughBuilding() {
        GameObject* buildings = engine::World::Get().activeScene().Find("Buildings");
        EXPECT_NE(buildings, nullptr);
        auto* b = buildings != nullptr ? buildings->GetComponentInChildren<game::BuildingContruction>() : nullptr;
        if (b != nullptr) b->health = 1000000;
        return b;
    }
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

    void WalkInto(const GameObject& thing, float side, float gap, float stick, int frames);

    std::unique_ptr<game::GameSession> session;
    game::PlayerController* player = nullptr;
    GameObject* dino = nullptr;
    engine::Rigidbody* body = nullptr;
    float highest = 0.0f;  // of the thing walked into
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
    game::BuildingContruction* b = ToughBuilding();
    ASSERT_NE(b, nullptr);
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

// Where `p` lies in the dinosaur's box, in box half-sizes along its own axes: inside while every
// component is within 1.
glm::vec3 InDinosaurBox(const GameObject& dino, const glm::vec3& p) {
    const auto* box = dino.GetComponent<engine::BoxCollider>();
    return (dino.transform().InverseTransformPoint(p) - box->center) / (box->size * 0.5f);
}

// The dinosaur walks at `stick` into a thing `side` metres off its centre line, from `gap` metres
// short of the front of its box (negative: already that deep into it).
void RealLevelTest::WalkInto(const GameObject& thing, float side, float gap, float stick, int frames) {
    game::MapController::Get()->isPause = false;  // past the briefing
    const auto* own = dino->GetComponent<engine::BoxCollider>();
    glm::vec3 from = thing.transform().position();
    from.x -= side;
    from.z -= own->center.get().z + own->size.get().z / 2 + gap;
    from.y = 0.05f;
    dino->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    dino->transform().SetPosition(from);
    body->SetVelocity(glm::vec3(0.0f));
    engine::Input::Get().SetPadAxis(engine::PadAxis::LeftY, -stick);
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        highest = std::max(highest, thing.transform().position().y);
    }
    engine::Input::Get().SetPadAxis(engine::PadAxis::LeftY, 0.0f);
}

// A parked car in the giant's path is shoved out from under it, over on its side and on the ground,
// whether it walks or runs into it; the car takes its one contact hit as before, and the giant walks on.
TEST_F(RealLevelTest, ACarInTheWayIsShovedClearOfTheDinosaurAndTakesItsHit) {
    struct Case {
        const char* name;
        float side;   // metres off the giant's centre line
        float stick;  // 0.4 walks, 1 runs
    };
    for (const Case c : {Case{"dead ahead, walking", 0.0f, 0.4f}, Case{"off its flank, running", 2.5f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        Open(1);
        GameObject* traffic = engine::World::Get().activeScene().Find("Traffic");
        ASSERT_NE(traffic, nullptr);
        auto* car = traffic->GetComponentInChildren<game::Car>();
        ASSERT_NE(car, nullptr);
        car->health = car->maxHp = 1000.0f;  // it stays whole, so the death's throw is not in the figures
        GameObject* go = car->gameObject();
        const glm::vec3 stood = go->transform().position();
        const float before = car->health;
        highest = stood.y;
        WalkInto(*go, c.side, 2.0f, c.stick, 150);

        const glm::vec3 at = go->transform().position();
        const glm::vec3 in = InDinosaurBox(*dino, at + go->transform().rotation() * glm::vec3(0.0f, 0.75f, 0.0f));
        EXPECT_GT(std::abs(in.x), 1.0f) << "the car is inside the dinosaur";
        EXPECT_GT(dino->transform().position().z, stood.z - 17.0f) << "the dinosaur was stopped at the car";
        EXPECT_FALSE(car->tumbling());
        EXPECT_TRUE(go->GetComponent<engine::Rigidbody>()->isKinematic) << "frozen again where it came to rest";
        EXPECT_LT(std::abs(go->transform().up().y), 0.1f) << "over on its side";
        EXPECT_LT(highest, stood.y + 2.0f) << "thrown into the air";
        EXPECT_NEAR(at.y, stood.y + 0.95f, 0.05f) << "lying on the ground on its side";
        EXPECT_FLOAT_EQ(car->health, before - dino->GetComponent<game::PlayerManager>()->damage);
    }
}

// A car with a wall on the side the giant would shove it to goes out under the giant to its other
// flank; boxed in on both sides it stays, and the giant walks over it instead of stopping at it.
TEST_F(RealLevelTest, ACarAgainstAWallGoesOutTheOtherSideOrIsWalkedOver) {
    constexpr float SIDE = 2.0f;  // the car stands this far to the giant's +x
    for (const bool boxedIn : {false, true}) {
        SCOPED_TRACE(boxedIn ? "walls on both sides" : "a wall on its side");
        Open(1);
        auto* car = engine::World::Get().activeScene().Find("Traffic")->GetComponentInChildren<game::Car>();
        ASSERT_NE(car, nullptr);
        car->health = car->maxHp = 1000.0f;
        GameObject* go = car->gameObject();
        const glm::vec3 stood = go->transform().position();
        const float flank = dino->GetComponent<engine::BoxCollider>()->size.get().x / 2;
        auto wall = [&](float x) {
            GameObject* w = engine::World::Get().activeScene().CreateObject("Wall");
            w->transform().SetPosition({x, stood.y + 2.0f, stood.z});
            w->AddComponent<engine::BoxCollider>()->size = {1.0f, 4.0f, 30.0f};
        };
        wall(stood.x + 1.6f);
        if (boxedIn) wall(stood.x - SIDE - flank - 0.8f);
        highest = stood.y;
        WalkInto(*go, SIDE, 2.0f, 0.4f, 150);

        const glm::vec3 at = go->transform().position();
        EXPECT_GT(dino->transform().position().z, stood.z - 17.0f) << "the dinosaur was stopped at the car";
        EXPECT_LT(highest, stood.y + 2.0f);
        if (boxedIn) {
            EXPECT_EQ(go->layer, game::CORPSE_LAYER);
            EXPECT_NEAR(at.x, stood.x, 0.01f) << "boxed in, yet it moved";
        } else {
            EXPECT_LT(at.x, dino->transform().position().x - flank) << "not out on the giant's other flank";
            EXPECT_NE(go->layer, game::CORPSE_LAYER);
        }
    }
}

// A tree the giant walks into falls away from it, crown outside its body, and throws out its debris.
TEST_F(RealLevelTest, ATreeInTheWayFallsAwayFromTheDinosaur) {
    Open(1);
    GameObject* trees = engine::World::Get().activeScene().Find("Trees");
    ASSERT_NE(trees, nullptr);
    auto* tree = trees->GetComponentInChildren<game::TreeFall>();
    ASSERT_NE(tree, nullptr);
    GameObject* go = tree->gameObject();
    const GameObject* debris = go->FindChild("Debris");
    ASSERT_NE(debris, nullptr);
    EXPECT_FALSE(debris->activeSelf());
    WalkInto(*go, 1.5f, -4.0f, 0.0f, 90);  // standing in its front quarter, still

    EXPECT_TRUE(tree->fallen());
    EXPECT_TRUE(debris->activeSelf());
    const glm::vec3 up = go->transform().up();
    EXPECT_LT(up.y, 0.2f) << "still standing";
    EXPECT_GT(up.x, 0.0f) << "fallen the wrong way: the giant stands on its -x side";
    const glm::vec3 crown = go->transform().TransformPoint(glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_GT(std::abs(InDinosaurBox(*dino, crown).x), 1.0f) << "its crown lies inside the dinosaur";
}

// The chunks a worn building sheds come to rest on its roof, or on the street past its edge, never
// inside it.
TEST_F(RealLevelTest, AWornBuildingsChunksLandOnItsRoof) {
    Open(1);
    game::BuildingContruction* b = ToughBuilding();
    ASSERT_NE(b, nullptr);
    const GameObject& block = *b->gameObject();
    const auto* box = block.GetComponent<engine::BoxCollider>();
    const float foot = block.transform().position().y;
    const float roof = foot + (box->center.get().y + box->size.get().y / 2) * block.transform().lossyScale().y;
    b->GetHit(1);
    Frames(90);  // 1.5 s: shorter than the chunks' lives, long enough for them to land
    std::vector<engine::ParticleSystem*> systems;
    block.parent()->GetComponentsInChildren(systems);
    const auto chunks =
        std::find_if(systems.begin(), systems.end(), [](const auto* ps) { return ps->gameObject()->name == "Chunks"; });
    ASSERT_NE(chunks, systems.end());
    const engine::ParticleSystem& ps = **chunks;
    ASSERT_GT(ps.aliveCount(), 0);
    int onRoof = 0;
    for (int i = 0; i < ps.aliveCount(); ++i) {
        const engine::Particle& p = ps.particles()[i];
        const float half = 0.5f * ps.SizeOf(p);
        const bool rests = std::abs(p.position.y - (roof + half)) < 1e-3f;
        onRoof += rests ? 1 : 0;
        // Through the roof, into the building, is the one place a chunk may not be (past its edge it
        // may still be falling).
        const glm::vec3 in = block.transform().InverseTransformPoint(p.position) - box->center;
        const bool over = std::abs(in.x) < box->size.get().x / 2 && std::abs(in.z) < box->size.get().z / 2;
        EXPECT_FALSE(over && p.position.y < roof + half - 1e-3f)
            << "a chunk at " << p.position.y << " between the street at " << foot << " and the roof at " << roof;
    }
    EXPECT_GT(onRoof, ps.aliveCount() / 2);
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
