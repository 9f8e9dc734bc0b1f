// What the dinosaur wrecks: buildings that shake and collapse, props that score, vehicles that burn,
// people who flee and are trampled.

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/PoliceCar.hpp"
#include "game/city/ThingCollision.hpp"
#include "game/city/Vehicle.hpp"
#include "game/city/VehicleManager.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "tests/game/DinoFixture.hpp"

namespace {

using engine::GameObject;
using game::TypeMission;

// Puts buildings, vehicles, props and people into a started level and drives them mostly by
// calling their collision, trigger and hit methods by hand, not through real contacts. A test
// starts the level first, since the makers need its world and a collapse or blast needs the
// templates set there. The makers let one frame pass before handing an object over. After that,
// simulated time moves the cool-downs, sinking, respawns and removals along, and the results are
// read back from the score, the map's destroyed counts, the mission texts and the factory's pooled
// effects.
class CityTest : public gametest::DinoFixture {
protected:
    // The level has a car, a people and a building mission (in that order) unless told otherwise.
    void Start(std::vector<game::Mission> missions = {
                   {TypeMission::Car, 2}, {TypeMission::People, 2}, {TypeMission::Building, 2}}) {
        StartLevel(nullptr, false, missions);
        auto* data = game::DataManager::Get();
        // These templates are bare named objects. The name is what matters: a clone is called
        // after its template, which is how the collapse test finds "Rubble(Clone)".
        data->mediumExplosive = engine::Template(world().templateScene().CreateObject("Boom"));
        data->bigExplosive = engine::Template(world().templateScene().CreateObject("BigBoom"));
        data->houseBroken = engine::Template(world().templateScene().CreateObject("Rubble"));
    }
    // A touch by the dinosaur, as the physics reports it.
    engine::Collision Touch() const {
        // Only the other object is filled in, so whoever receives this touch has the dinosaur
        // itself to go by and no contact details.
        engine::Collision c;
        c.gameObject = dino;
        return c;
    }
    // Builds three levels: the unit, the tagged block with the component, and the model below it.
    // The returned component sits on the block, so tests reach the unit through parent(). The unit
    // is what gets switched off after a collapse, while the block sinks and the model shakes.
    game::BuildingContruction* Building(int health, float time = 2.0f, int points = 100) {
        GameObject* unit = world().activeScene().CreateObject("Building");
        unit->transform().SetPosition({30.0f, 0.0f, 0.0f});
        GameObject* block = AddObject(unit, "Block");
        block->tag = "House";
        AddObject(block, "Model");
        auto* b = block->AddComponent<game::BuildingContruction>();
        // Set before the frame below runs, so the building's first frame already sees the test's
        // values.
        b->health = health;
        b->time = time;
        b->score = points;
        Frames(1);
        return b;
    }
    // Assembles a vehicle of class T around a given tag and health. The tag decides which mission
    // count a kill goes to, so the same class can stand for a car, an army car or a tank.
    template <class T>
    T* MakeVehicle(const std::string& tag, float health) {
        GameObject* go = world().activeScene().CreateObject("Vehicle");
        // Kept inactive until tag, children, body and health are all in place, so that the
        // activation at the end meets a complete vehicle.
        go->SetActive(false);
        go->tag = tag;
        go->transform().SetPosition({0.0f, 0.0f, 40.0f});
        // The wreck has to be the first child and start switched off: the burning test reads it as
        // GetChild(0).
        AddObject(go, "Wreck", false);
        AddObject(go, "Model");
        auto* body = go->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so the vehicle stays where it was put until the code
        // under test releases it.
        body->isKinematic = true;
        body->useGravity = false;
        auto* v = go->AddComponent<T>();
        v->health = health;
        v->maxHp = health;
        v->starScore = 25;
        go->SetActive(true);
        Frames(1);
        return v;
    }
    // The body and the animator are added before PeopleManager, so both are on the object by the
    // time its first frame runs.
    game::PeopleManager* Person(const glm::vec3& at) {
        GameObject* go = world().activeScene().CreateObject("Person");
        go->tag = "People";
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        go->AddComponent<engine::Animator>();
        auto* p = go->AddComponent<game::PeopleManager>();
        Frames(1);
        return p;
    }
    // The index follows the order of the missions given to Start: by default 0 is the car, 1 the
    // people and 2 the building.
    std::string MissionText(int i) const { return hud->textMission[static_cast<size_t>(i)]->text; }
};

TEST_F(CityTest, ABuildingStandsAtZeroAndFallsOnTheNextHitOnce) {
    Start();
    auto* b = Building(100, 2.0f, 120);
    GameObject* unit = b->gameObject()->parent();
    // 100 - 100 leaves 0 and the building still stands; it takes a value below zero to fall. The
    // hit of 1 makes it -1, and the later 50 must leave it there instead of at -51. A car differs:
    // it dies at exactly 0.
    b->GetHit(100);
    EXPECT_FALSE(b->isDead);
    EXPECT_EQ(b->health, 0);
    b->GetHit(1);
    ASSERT_TRUE(b->isDead);
    b->GetHit(50);  // after the collapse: nothing
    EXPECT_EQ(b->health, -1);
    // Checked after the extra hit, so a collapse handled twice would show up here as a second
    // building in the count.
    EXPECT_EQ(score->curScore, 120);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Building), 1);
    EXPECT_EQ(MissionText(2), "Building: 1/2");
    // The big explosion is out and the rubble lies where the building stood, turned and small.
    ASSERT_EQ(factory->big->childCount(), 1);
    GameObject* rubble = world().activeScene().Find("Rubble(Clone)");
    ASSERT_NE(rubble, nullptr);
    EXPECT_EQ(rubble->transform().position(), unit->transform().position());
    EXPECT_GE(rubble->transform().localScale().x, 0.006f);
    EXPECT_LE(rubble->transform().localScale().x, 0.008f);

    // The two waits bracket the switch-off: still there at 0.9 s, gone at 1.1 s.
    RunSeconds(0.9f);  // time x 0.5 = 1 s
    EXPECT_TRUE(unit->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(unit->activeSelf());  // before the 3 s sinking has finished
}

TEST_F(CityTest, ACollapsingBuildingSinksTenMetresIntoTheGround) {
    Start();
    // Time 8 x 0.5 gives 4 s, which leaves room to look at 1.5 s (on the way down), 3.1 s (sunk
    // but still active) and 4.1 s (switched off). With the default time of 2 the unit would vanish
    // before the sinking ended.
    auto* b = Building(10, 8.0f);  // switched off after 4 s, when the 3 s sinking is over
    GameObject* unit = b->gameObject()->parent();
    const glm::vec3 start = b->transform().localPosition();
    b->GetHit(11);
    ASSERT_TRUE(b->isDead);
    RunSeconds(1.5f);
    EXPECT_LT(b->transform().localPosition().y, start.y);
    EXPECT_GT(b->transform().localPosition().y, -10.0f);
    RunSeconds(1.6f);
    // The depth is the block's local height. Only y may change, hence the exact comparison of x
    // below.
    EXPECT_NEAR(b->transform().localPosition().y, -10.0f, 1e-4f);
    EXPECT_EQ(b->transform().localPosition().x, start.x);
    EXPECT_TRUE(unit->activeSelf());
    RunSeconds(1.0f);
    EXPECT_FALSE(unit->activeSelf());
}

TEST_F(CityTest, LeaningOnABuildingHitsItOnceASecond) {
    Start();
    auto* b = Building(1000);
    const auto touch = Touch();
    // Read from the player instead of written out, so the expected health follows whatever damage
    // the dinosaur deals.
    const int damage = dino->GetComponent<game::PlayerManager>()->damage;
    b->OnCollisionEnter(touch);
    b->OnCollisionStay(touch);
    // Enter, the first stay and these thirty frames all fall within one second, so together they
    // cost one hit. The further 0.6 s passes the second, and the next stay counts again.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        b->OnCollisionStay(touch);
    }
    EXPECT_EQ(b->health, 1000 - damage);
    RunSeconds(0.6f);
    b->OnCollisionStay(touch);
    EXPECT_EQ(b->health, 1000 - 2 * damage);
    b->GetHit(7);  // a weapon's hit is not refused
    EXPECT_EQ(b->health, 1000 - 2 * damage - 7);
}

// A hit shakes the model child; the object with the collider stays where it stood, so the shake shoves
// nothing, and the model ends where it was.
TEST_F(CityTest, AHitShakesTheModelAndNotTheCollider) {
    Start();
    auto* b = Building(1000);
    auto* car = MakeVehicle<game::Car>("Car", 1000.0f);
    struct Case {
        const char* what;
        GameObject* go;
        std::function<void()> hit;
        // How long to wait after the ten sampled frames, so that the shake is over before the
        // model's rest position is compared.
        float seconds;
    } cases[] = {{"building", b->gameObject(), [b] { b->GetHit(10); }, 0.4f},
                 {"car", car->gameObject(), [car] { car->GetHit(10.0f); }, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* model = c.go->FindChild("Model");
        ASSERT_NE(model, nullptr);
        const glm::vec3 at = c.go->transform().position();
        const glm::vec3 modelAt = model->transform().localPosition();
        c.hit();
        float moved = 0.0f;
        // Takes the largest offset over ten frames, because a single frame could catch the model
        // close to its rest position. The parent is checked in each of them, as even a brief shift
        // would shove its neighbours.
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            moved = std::max(moved, glm::length(model->transform().localPosition() - modelAt));
            EXPECT_EQ(c.go->transform().position(), at);
        }
        EXPECT_GT(moved, 0.0f);
        RunSeconds(c.seconds);
        // Compared exactly: a shake that left a small remainder would let the model creep away
        // from its collider hit by hit.
        EXPECT_EQ(model->transform().localPosition(), modelAt);
        EXPECT_EQ(c.go->transform().position(), at);
    }
}

// A hit crashes: one shared channel (a vehicle's past the level's own seven) plays one of the crash clips,
// never the explosion's first clip, at a crash's volume. A level whose list holds the explosion alone
// stays silent.
TEST_F(CityTest, AHitCrashesOnOneSharedChannelWithACrashClip) {
    Start();
    // With 1000 health the two hits of 10 leave 980, so no collapse adds its own sound to the
    // count.
    auto* b = Building(1000);
    auto* car = MakeVehicle<game::Car>("Car", 1000.0f);
    struct Case {
        const char* what;
        std::function<void()> hit;
        // The lowest channel allowed: a building may use any from 0 on, a vehicle only those from
        // 7 on.
        int firstChannel;
    } cases[] = {{"building", [b] { b->GetHit(10); }, 0}, {"car", [car] { car->GetHit(10.0f); }, 7}};
    for (const Case& c : cases) {
        for (const bool crashClips : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (crashClips ? " with crash clips" : " without"));
            // The first entry is the explosion's clip and the rest are crashes. With "boom" alone
            // nothing is left to choose from, so the hit must not fall back to it.
            sound->explose =
                crashClips ? std::vector<std::string>{"boom", "crash1", "crash2"} : std::vector<std::string>{"boom"};
            // Clears what the previous pass played, so the scan below finds only this hit's sound.
            sound->MuteAll();
            c.hit();
            std::vector<int> sounding;
            for (int i = 0; i < sound->totalVolume; ++i)
                if (sound->Channel(i)->oneShotCount() > 0) sounding.push_back(i);
            if (!crashClips) {
                EXPECT_TRUE(sounding.empty());
                continue;
            }
            ASSERT_EQ(sounding.size(), 1u);
            EXPECT_GE(sounding[0], c.firstChannel);
            const float volume = sound->Channel(sounding[0])->volume;
            EXPECT_GE(volume, 0.12f);
            EXPECT_LE(volume, 0.23f);
        }
    }
}

TEST_F(CityTest, WithoutABuildingMissionACollapseStillScoresAndCounts) {
    Start({{TypeMission::Car, 2}});
    // Health 0 is still standing, so a single hit of 1 brings the building down.
    auto* b = Building(0, 2.0f, 80);
    b->GetHit(1);
    EXPECT_EQ(score->curScore, 80);
    // The map counts the collapse even though no mission asks for it, while the car mission's text
    // must stay untouched.
    EXPECT_EQ(map->Destroyed(game::TypeMission::Building), 1);
    EXPECT_EQ(MissionText(0), "Car: 0/2");
}

TEST_F(CityTest, AboutOneCollapseInFiveDropsAWeaponTwoMetresUp) {
    Start();
    GameObject* gun = world().templateScene().CreateObject("weapon_0");
    // With one gun in the list each drop is the same weapon, so all drops gather under the factory
    // parent named "weapon_0".
    world().activeScene().CreateObject("SpawnGun")->AddComponent<game::SpawnGun>()->guns = {engine::Template(gun)};
    int drops = 0;
    for (int i = 0; i < 100; ++i) {
        auto* b = Building(0);
        b->GetHit(1);
        const auto it = factory->dictParent.find("weapon_0");
        // That parent does not exist until the first weapon has dropped.
        if (it == factory->dictParent.end()) continue;
        for (int k = 0; k < it->second->childCount(); ++k) {
            GameObject* w = it->second->GetChild(k);
            if (!w->activeSelf()) continue;
            EXPECT_EQ(w->transform().position(), b->transform().position() + glm::vec3(0, 2, 0));
            // Switched off once counted, so the next round sees only its own drop and the pool may
            // hand this one out again.
            w->SetActive(false);
            ++drops;
        }
    }
    // At one in five, 100 collapses give about 20 drops with a standard deviation of 4. The limits
    // lie 3 or more deviations away, so chance alone rarely fails the test.
    EXPECT_GE(drops, 8);
    EXPECT_LE(drops, 35);
}

struct PropCase {
    const char* tag;
    int points;
};

class PropScoreTest : public CityTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropScoreTest, APropScoresOnceUntilItReturns) {
    Start();
    GameObject* go = world().activeScene().CreateObject("Prop");
    go->tag = GetParam().tag;
    go->transform().SetPosition({5.0f, 0.0f, 5.0f});
    auto* prop = go->AddComponent<game::ThingCollision>();
    prop->isRespawn = true;
    prop->timeRespawn = 3.0f;
    Frames(1);
    // The touch scores; the shot that follows while the prop is away must add nothing.
    prop->OnCollisionEnter(Touch());
    go->transform().SetPosition({20.0f, 0.0f, 9.0f});  // knocked away
    prop->GetAttack();                                 // and shot before it is back
    EXPECT_EQ(score->curScore, GetParam().points);
    // Only the case whose points equal POINTS_GAS expects a blast; the other tags expect an empty
    // pool.
    const int explosions = GetParam().points == game::ThingCollision::POINTS_GAS ? 1 : 0;
    EXPECT_EQ(factory->medium->childCount(), explosions);
    // Just past the 3 s respawn. Banking the combo also clears the current score, so the next hit
    // shows the prop's points alone: 50 again for gas, not 100.
    RunSeconds(3.1f);  // back in place, and the combo banked meanwhile
    EXPECT_EQ(go->transform().position(), glm::vec3(5.0f, 0.0f, 5.0f));
    if (explosions == 1) {
        ASSERT_FALSE(factory->medium->GetChild(0)->activeSelf()) << "the first blast is over";
    }
    prop->GetAttack();
    EXPECT_EQ(score->curScore, GetParam().points);
    // Still one child: the second blast reuses the finished one instead of adding another.
    EXPECT_EQ(factory->medium->childCount(), explosions == 1 ? 1 : 0);  // the first explosion is free again
    // A gas tank back in place explodes again: the pooled blast goes off once more.
    if (explosions == 1) {
        EXPECT_TRUE(factory->medium->GetChild(0)->activeSelf());
    }
}

// The tags double as test names, so a new case needs a unique tag made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(City, PropScoreTest,
                         ::testing::Values(PropCase{"CanDestroy", 10}, PropCase{"Candestroy5Point", 5},
                                           PropCase{"Gas", 50}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(CityTest, APropThatDoesNotReturnScoresOncePerLevel) {
    Start();
    GameObject* go = world().activeScene().CreateObject("Bench");
    go->tag = "CanDestroy";
    auto* prop = go->AddComponent<game::ThingCollision>();
    Frames(1);
    prop->GetAttack();
    EXPECT_EQ(score->curScore, 10);
    // Once the combo is banked the current score is 0 again, so any points from the second attack
    // would be visible.
    RunSeconds(20.0f);  // the combo is banked meanwhile
    prop->GetAttack();
    EXPECT_EQ(score->curScore, 0);
}

TEST_F(CityTest, ACarDiesAtZeroCountsAndBurnsOut) {
    Start();
    auto* car = MakeVehicle<game::Car>("Car", 100.0f);
    GameObject* go = car->gameObject();
    car->OnCollisionEnter(Touch());
    car->OnCollisionEnter(Touch());  // within the second: refused
    const int damage = dino->GetComponent<game::PlayerManager>()->damage;
    EXPECT_FLOAT_EQ(car->health, 100.0f - damage);
    RunSeconds(1.05f);
    car->OnCollisionEnter(Touch());  // more than a second later: a hit again
    EXPECT_FLOAT_EQ(car->health, 100.0f - 2 * damage);
    // Hits for precisely what is left, whatever the dinosaur's damage is, to show that reaching 0
    // is enough.
    car->GetHit(100.0f - 2 * damage);  // exactly to 0: destroyed
    ASSERT_TRUE(car->dead());
    EXPECT_EQ(score->curScore, 25);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Car), 1);
    EXPECT_EQ(MissionText(0), "Car: 1/2");
    // The wreck is not shown at the moment of death; it appears with the blast, which the next
    // wait covers.
    EXPECT_FALSE(go->GetChild(0)->activeSelf());
    RunSeconds(1.15f);
    EXPECT_EQ(factory->medium->childCount(), 1);
    EXPECT_TRUE(go->GetChild(0)->activeSelf());  // the wreck burns
    EXPECT_FALSE(go->GetComponent<engine::Rigidbody>()->isKinematic);
    RunSeconds(3.0f);
    EXPECT_FALSE(go->activeSelf());

    // Taken again (a pool's reuse): whole and alive.
    go->SetActive(true);
    EXPECT_FALSE(car->dead());
    EXPECT_FLOAT_EQ(car->health, 100.0f);
    EXPECT_FALSE(go->GetChild(0)->activeSelf());
    // The full health has to be shot away again, and the same object then counts as a second kill.
    car->GetHit(100.0f);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Car), 2);
}

TEST_F(CityTest, AThirdWaveVehicleCountsForTheReArm) {
    Start();
    auto* a = MakeVehicle<game::Car>("ArmyCar", 10.0f);
    auto* b = MakeVehicle<game::Car>("Tank", 10.0f);
    // Only this one belongs to wave 3. Both kills count for the mission of their own tag, but only
    // this one may raise the wave count.
    a->wave = 3;
    a->GetHit(10.0f);
    b->GetHit(10.0f);
    EXPECT_EQ(player->CountArmyWave3(), 1);
    EXPECT_EQ(map->Destroyed(game::TypeMission::ArmyCar), 1);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Tank), 1);
}

TEST_F(CityTest, AVehicleManagerTakesEveryTouchAndGoesTwoSecondsAfter) {
    Start();
    GameObject* go = world().activeScene().CreateObject("Truck");
    auto* truck = go->AddComponent<game::VehicleManager>();
    truck->health = 100.0f;
    Frames(1);
    const int damage = dino->GetComponent<game::PlayerManager>()->damage;
    // Two touches in the same instant both cost health, unlike the car, which refuses the second
    // within a second.
    for (int i = 0; i < 2; ++i) truck->OnCollisionEnter(Touch());
    EXPECT_FLOAT_EQ(truck->health, 100.0f - 2.0f * damage);
    truck->GetHit(1000.0f);
    EXPECT_EQ(score->curScore, game::VehicleManager::POINTS);
    EXPECT_EQ(factory->medium->childCount(), 1);
    // The kill brings points and a blast, but no mission progress.
    EXPECT_EQ(map->Destroyed(game::TypeMission::Car), 0);
    RunSeconds(2.1f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(CityTest, APoliceCarStopsWithinThirtyMetresAndFacesTheDinosaurFartherOff) {
    Start();
    auto* police = MakeVehicle<game::PoliceCar>("Car", 100.0f);
    GameObject* go = police->gameObject();
    // Added after the police car's first frame, so the car has to pick the agent up later than
    // that.
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    go->transform().SetPosition(dino->transform().position() + glm::vec3(50.0f, 0.0f, 0.0f));
    RunSeconds(5.05f);  // the first decision: far, so it turns towards the dinosaur
    // The car stands 50 m along +x, so facing the dinosaur means -x. A dot product above 0.99
    // allows about 8 degrees of error.
    EXPECT_GT(glm::dot(go->transform().forward(), glm::vec3(-1.0f, 0.0f, 0.0f)), 0.99f);
    EXPECT_FALSE(agent->isStopped);
    // 20 m is inside the limit of 30. The far case comes first, so the agent is seen running
    // before it is seen stopped.
    go->transform().SetPosition(dino->transform().position() + glm::vec3(0.0f, 0.0f, 20.0f));
    RunSeconds(1.2f);  // re-checked a second later: near, so it stops
    EXPECT_TRUE(agent->isStopped);
}

TEST_F(CityTest, PeopleFleeTheFearRangeAndStopWhenItLeaves) {
    Start();
    auto* person = Person(dino->transform().position() + glm::vec3(10.0f, 0.0f, 0.0f));
    GameObject* range = AddObject(dino, "Range");
    range->tag = "Range";
    auto* rangeCol = range->AddComponent<engine::SphereCollider>();
    // Called by hand with a collider tagged "Range" under the dinosaur. The person stands 10 m
    // along +x, so fleeing means facing +x.
    person->OnTriggerEnter(*rangeCol);
    auto* anim = person->gameObject()->GetComponent<engine::Animator>();
    EXPECT_TRUE(person->running());
    EXPECT_TRUE(anim->GetBool("run"));
    EXPECT_FALSE(person->gameObject()->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_GT(glm::dot(person->transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.99f);
    EXPECT_TRUE(sound->Channel(game::PeopleManager::SCREAM_CHANNEL) != nullptr);

    // It keeps its heading for two seconds, then re-aims away from where the dinosaur is now, level
    // however much higher the dinosaur stands.
    dino->transform().SetPosition(person->transform().position() + glm::vec3(0.0f, 6.0f, -10.0f));
    // Looks at 1.5 s and 2.1 s, either side of the two-second re-aim. The dinosaur now stands 10 m
    // behind in z and 6 m higher, so the new heading is +z with no downward tilt.
    RunSeconds(1.5f);
    EXPECT_GT(glm::dot(person->transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.99f);
    RunSeconds(0.6f);
    EXPECT_GT(glm::dot(person->transform().forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.99f);
    EXPECT_NEAR(person->transform().forward().y, 0.0f, 1e-5f);

    person->OnTriggerExit(*rangeCol);
    EXPECT_FALSE(anim->GetBool("run"));
    EXPECT_TRUE(person->gameObject()->GetComponent<engine::Rigidbody>()->isKinematic);
}

TEST_F(CityTest, ATrampledPersonCountsOnceWithoutPointsAndIsGoneTwoSecondsLater) {
    Start();
    auto* person = Person(dino->transform().position() + glm::vec3(0.0f, 0.0f, 3.0f));
    // The person is destroyed by the end, which leaves the plain pointer dangling. The handle
    // turns false instead and can still be asked.
    engine::Handle<GameObject> go(person->gameObject());
    person->Dead();  // a weapon kill first: no count
    EXPECT_EQ(map->Destroyed(game::TypeMission::People), 0);
    auto* body = person->gameObject()->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body->isKinematic);     // it never saw the fear range
    // The earlier weapon kill must not block the count, yet the second touch must not raise it to
    // 2.
    person->OnCollisionEnter(Touch());  // trampled while dying: counts
    person->OnCollisionEnter(Touch());
    // Flung all the same, 5 units of impulse on its 1 kg, away and upwards.
    EXPECT_FALSE(body->isKinematic);
    // The velocity is read a frame after the impulse was given, once the physics has stepped.
    Frames(1);
    EXPECT_NEAR(glm::length(body->velocity()), game::PeopleManager::FLING_IMPULSE, 0.05f);
    EXPECT_GT(body->velocity().y, 0.0f);
    // The fear range leaving the corpse does not freeze it where it flies.
    GameObject* range = AddObject(dino, "Range");
    range->tag = "Range";
    person->OnTriggerExit(*range->AddComponent<engine::SphereCollider>());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(map->Destroyed(game::TypeMission::People), 1);
    EXPECT_EQ(score->curScore, 0);
    EXPECT_EQ(MissionText(1), "People: 1/2");
    EXPECT_TRUE(person->gameObject()->GetComponent<engine::Animator>()->IsTriggerSet("die"));
    RunSeconds(2.1f);
    EXPECT_FALSE(go);
}

}  // namespace
