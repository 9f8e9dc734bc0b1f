// The army: the factory's pools, the three waves, soldiers, army vehicles, the helicopter and enemy
// bullets, on a level laid out in code. Units are built from small templates with only the parts the
// rules look at; there is no physics or navigation system, so agents keep their flags and bodies keep
// their impulses.
#include <map>

#include "GameFixture.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/army/ArmyVehicle.hpp"
#include "game/army/ArmyVehicleManager.hpp"
#include "game/army/BulletController.hpp"
#include "game/army/HelicopterManager.hpp"
#include "game/army/TankVehicle.hpp"
#include "game/city/PoliceCar.hpp"
#include "game/city/Vehicle.hpp"
#include "game/level/ArmyFactory.hpp"

namespace {

using engine::GameObject;
using game::ArmyFactory;
using game::ArmyManager;
using game::ArmyStats;
using game::ArmyType;
using game::TypeMission;

// The length of one step. Time tolerances below are multiples of it, because an event can be seen
// only at the end of a step.
constexpr float FRAME = 1.0f / 60.0f;

// SetUp prepares the templates but starts no level. A test changes the templates first if it needs
// to, then calls StartLevel, which sets factory and player; Unit, Health and HitTimes can't be
// used before that.
class ArmyTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        data = MakeDataManager();
        dinoTemplate->tag = "Player";
        // Set on the template, so the level's dinosaur starts with it. It is far more than the
        // timed tests take away (three tank shots cost 1500), so a death doesn't cut them short.
        dinoTemplate->GetComponent<game::PlayerController>()->health = 100000.0f;
        MakeTemplates();
    }

    // A level started with its briefing closed, the army's pools at the origin and arrivals at
    // (200, 0, 0) and (0, 0, 200), far from the dinosaur at the origin.
    void StartLevel(const gametest::LevelSpec& plan = {.seconds = 300, .army = {1000, 3000, 5000}}) {
        MakeLevel(plan);
        map->pos[0]->transform().SetLocalPosition({200, 0, 0});
        map->pos[1]->transform().SetLocalPosition({0, 0, 200});
        auto* pools = world().activeScene().CreateObject("ArmyPools");
        // Kept inactive until the ten holders are bound, so the factory doesn't come alive with
        // empty handles.
        pools->SetActive(false);
        factory = pools->AddComponent<ArmyFactory>();
        // Listed in the order of ArmyType, since the loop below binds pool i to entry i and tests
        // look pools up by type.
        engine::Handle<GameObject>* holders[] = {&factory->helicopter, &factory->tank,       &factory->armyCar,
                                                 &factory->policeCar,  &factory->ambulance,  &factory->armyRPG,
                                                 &factory->armyRife,   &factory->armySniper, &factory->armySubmachine,
                                                 &factory->armyShotgun};
        for (int i = 0; i < game::ARMY_TYPE_COUNT; ++i) *holders[i] = AddObject(pools, "Pool" + std::to_string(i));
        pools->SetActive(true);
        // Notes the units in the order they are handed out, with the game time. The raw pointers
        // stay usable after a unit's death, because it goes back to its pool instead of being
        // destroyed.
        factory->onSpawn = [this](ArmyType t, GameObject& go) { spawned.push_back({t, engine::Time::time(), &go}); };
        Frames(1);
        hud->BackToGame(1);
        player = game::PlayerController::Get();
    }

    // Inactive unless asked otherwise, so that a copy sleeps until it has been placed.
    GameObject* Template(const std::string& name, bool active = false) {
        GameObject* t = world().templateScene().CreateObject(name);
        t->SetActive(active);
        return t;
    }
    void MakeTemplates() {
        for (auto* field :
             {&data->armyRPG, &data->armyRife, &data->armySniper, &data->armySubmachine, &data->armyShotgun}) {
            GameObject* t = Template("soldier");
            t->tag = "People";
            t->AddComponent<engine::Animator>();
            t->AddComponent<engine::NavMeshAgent>();
            t->AddComponent<ArmyManager>();
            *field = engine::Template(t);
        }
        // The last argument is a null pointer that is not read; it carries the component type into
        // the lambda. Passing static_cast<game::TankVehicle*>(nullptr) makes V TankVehicle.
        auto vehicle = [this](const std::string& name, const std::string& tag, auto* kind) {
            using V = std::remove_pointer_t<decltype(kind)>;
            GameObject* t = Template(name);
            t->tag = tag;
            AddObjectTo(t, "Wreck", false);
            t->AddComponent<engine::Animator>();
            t->AddComponent<engine::NavMeshAgent>();
            V* v = t->AddComponent<V>();
            // The destruction tests count on this number: one GetHit(100.0f) destroys the vehicle,
            // and a reused one must be back at 100.
            v->health = v->maxHp = 100.0f;
            return engine::Template(t);
        };
        data->policeCar = vehicle("police", "Car", static_cast<game::PoliceCar*>(nullptr));
        data->ambulance = vehicle("ambulance", "Car", static_cast<game::PoliceCar*>(nullptr));
        data->armyCar = vehicle("armyCar", "ArmyCar", static_cast<game::ArmyVehicle*>(nullptr));
        data->tank = vehicle("tank", "Tank", static_cast<game::TankVehicle*>(nullptr));
        GameObject* heli = Template("helicopter");
        heli->tag = "Flight";
        // Without bullets here; HelicopterTest adds three to this template before its level
        // starts.
        heli->AddComponent<game::HelicopterManager>();
        data->helicopter = engine::Template(heli);
    }
    // A child made in the template store (AddObject makes scene objects).
    GameObject* AddObjectTo(GameObject* parent, const std::string& name, bool active = true) {
        // A child is made in the store its parent belongs to, so a part of a template doesn't end
        // up in the live scene.
        GameObject* go = parent->scene() == &world().templateScene() ? world().templateScene().CreateObject(name)
                                                                     : world().activeScene().CreateObject(name);
        go->SetParent(parent, false);
        go->SetActive(active);
        return go;
    }

    // A unit of `type` placed at `at` (bypassing the scatter) and active.
    GameObject* Unit(ArmyType type, const glm::vec3& at) {
        // GetArmy neither places nor activates. The position is set while the unit sleeps, so its
        // first frame already measures the right distance. It must also be activated before the
        // next request, or the pool would hand out the same unit again.
        GameObject* go = factory->GetArmy(type);
        go->transform().SetLocalPosition(at);
        go->SetActive(true);
        return go;
    }
    // The dinosaur's touch, as the physics would deliver it.
    static void Touch(engine::ICollisionHandler& h, GameObject& dino) {
        // Only the object that touched is filled in; the handlers tested here are given no contact
        // points.
        engine::Collision c;
        c.gameObject = &dino;
        h.OnCollisionEnter(c);
    }
    float Health() const { return player->health; }
    // Game times (from now) at which the dinosaur's health went down while `seconds` passed.
    std::vector<float> HitTimes(float seconds) {
        // Compares the health on both sides of a step, so two hits in one frame give a single
        // time; tests check the total loss as well to catch that. Adding 0.5 rounds to the nearest
        // frame: 3.7 s is 222 steps even if the product falls slightly short.
        std::vector<float> at;
        const float start = engine::Time::time();
        for (int f = 0; f < static_cast<int>(seconds * 60.0f + 0.5f); ++f) {
            const float before = Health();
            world().Step();
            if (Health() < before) at.push_back(engine::Time::time() - start);
        }
        return at;
    }

    struct Spawn {
        ArmyType type;
        float time;
        GameObject* unit;
    };
    game::DataManager* data = nullptr;
    ArmyFactory* factory = nullptr;
    game::PlayerController* player = nullptr;
    std::vector<Spawn> spawned;
};

// --- the factory -----------------------------------------------------------------------------------

TEST_F(ArmyTest, PoolReusesTheLowestFreeChildAndGrowsWhenNoneIsFree) {
    StartLevel();
    GameObject* holder = factory->Holder(ArmyType::armyRife);
    std::vector<GameObject*> made;
    for (int i = 0; i < 5; ++i) made.push_back(factory->SpawnArmy(ArmyType::armyRife, {0, 0, 0}));
    ASSERT_EQ(holder->childCount(), 5);
    // Freed in the order 3, 1 but expected back as 1, 3: the position in the pool decides, not how
    // long a unit has been free.
    made[3]->SetActive(false);
    made[1]->SetActive(false);
    // GetArmy leaves the unit inactive, so child 1 is still free and the SpawnArmy below gets it
    // again. Nothing was made for this request, and count stays at 5.
    EXPECT_EQ(factory->GetArmy(ArmyType::armyRife), made[1]);
    EXPECT_EQ(factory->count, 5);
    EXPECT_EQ(factory->SpawnArmy(ArmyType::armyRife, {0, 0, 0}), made[1]);
    EXPECT_EQ(factory->SpawnArmy(ArmyType::armyRife, {0, 0, 0}), made[3]);
    GameObject* sixth = factory->SpawnArmy(ArmyType::armyRife, {0, 0, 0});
    EXPECT_EQ(holder->childCount(), 6);
    EXPECT_EQ(sixth, holder->GetChild(5));
    // A new unit is handed out as its template has it: inactive, until SpawnArmy places and activates it.
    GameObject* fresh = factory->GetArmy(ArmyType::armyRife);
    EXPECT_FALSE(fresh->activeSelf());
    EXPECT_EQ(holder->childCount(), 7);
    // Another type has a pool of its own.
    EXPECT_EQ(factory->Holder(ArmyType::armySniper)->childCount(), 0);
}

TEST_F(ArmyTest, ArrivalsScatterOverWholeMetresFromMinusTenToNine) {
    StartLevel();
    const glm::vec3 point(50.0f, 3.0f, -20.0f);
    std::map<int, int> seenX, seenZ;
    // Enough draws to see all 20 values on both axes. If they are evenly spread, the chance that
    // some value is missing is about 20 × 0.95^400 per axis, roughly 1 in 40 million.
    for (int i = 0; i < 400; ++i) {
        GameObject* u = factory->SpawnArmy(ArmyType::armyShotgun, point);
        const glm::vec3 d = u->transform().localPosition() - point;
        // The positions are small whole numbers, which floats hold exactly, so plain equality
        // works after the subtraction.
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_EQ(d.x, std::round(d.x));
        EXPECT_GE(d.x, -10.0f);
        EXPECT_LE(d.x, 9.0f);
        EXPECT_GE(d.z, -10.0f);
        EXPECT_LE(d.z, 9.0f);
        seenX[static_cast<int>(d.x)]++;
        seenZ[static_cast<int>(d.z)]++;
        EXPECT_TRUE(u->activeSelf());
    }
    EXPECT_EQ(seenX.size(), 20u);
    EXPECT_EQ(seenZ.size(), 20u);
}

TEST_F(ArmyTest, MissingHolderOrTemplateGivesNoUnitAndSaysWhich) {
    StartLevel();
    // Cleared while the sniper pool is still empty, so the factory has no unit to reuse and must
    // turn to the template.
    data->armySniper = engine::Template();
    factory->armyRPG = nullptr;
    engine::LogCapture log;
    EXPECT_EQ(factory->SpawnArmy(ArmyType::armySniper, {0, 0, 0}), nullptr);
    EXPECT_EQ(factory->SpawnArmy(ArmyType::armyRPG, {0, 0, 0}), nullptr);
    // Asked a second time on purpose, for the line count at the end.
    EXPECT_EQ(factory->SpawnArmy(ArmyType::armyRPG, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Contains("no template for army type armySniper"));
    EXPECT_TRUE(log.Contains("no pool holder for army type armyRPG"));
    // Two failed requests must leave one line that names armyRPG, so a missing holder doesn't fill
    // the log as waves keep asking.
    int rpg = 0;
    for (const auto& line : log.lines()) rpg += line.text.find("armyRPG") != std::string::npos ? 1 : 0;
    EXPECT_EQ(rpg, 1);
}

// --- the waves -------------------------------------------------------------------------------------

TEST_F(ArmyTest, WaveOneBringsFourteenUnitsInFiveBatchesInTheListedOrder) {
    StartLevel();
    score->totalScore = 1000;
    // Covers the wait for the score check, which comes within a second, and the last batch 0.8 s
    // after the first.
    RunSeconds(2.5f);
    using enum ArmyType;
    // One row per batch; row b is due b × 0.2 s after the first. The rows hold 4 + 3 + 3 + 2 + 2 =
    // 14 units, and the order inside a row is checked too.
    const std::vector<std::vector<ArmyType>> batches = {{ambulance, policeCar, armySubmachine, armyRife},
                                                        {policeCar, armySubmachine, armyRife},
                                                        {policeCar, armySubmachine, armyRife},
                                                        {armySubmachine, armyRife},
                                                        {armySubmachine, armyRife}};
    ASSERT_EQ(spawned.size(), 14u);
    size_t k = 0;
    // Times are taken from the first unit, so the moment at which the score was looked at doesn't
    // matter.
    const float first = spawned[0].time;
    for (size_t b = 0; b < batches.size(); ++b)
        for (ArmyType t : batches[b]) {
            EXPECT_EQ(spawned[k].type, t) << "unit " << k;
            // A gap of 0.2 s is 12 frames; with half a frame of tolerance a batch that comes one
            // frame early or late fails.
            EXPECT_NEAR(spawned[k].time - first, 0.2f * static_cast<float>(b), 0.5f * FRAME) << "unit " << k;
            const glm::vec3 p = spawned[k].unit->transform().position();
            // A unit may come in at either of the two arrival points. The box of 10 m covers the
            // scatter of -10 to 9, and with no navigation system these units still stand where
            // they were placed.
            const bool nearA = std::abs(p.x - 200.0f) <= 10.0f && std::abs(p.z) <= 10.0f;
            const bool nearB = std::abs(p.x) <= 10.0f && std::abs(p.z - 200.0f) <= 10.0f;
            EXPECT_TRUE(nearA || nearB) << "unit " << k;
            ++k;
        }
    EXPECT_EQ(ArmyStats::Get().waves, std::vector<int>{1});
    RunSeconds(5.0f);
    EXPECT_EQ(spawned.size(), 14u);  // a wave comes once
}

TEST_F(ArmyTest, ThresholdsCrossedTogetherStartTheirWavesInTheSameSecondWithTheirWarnings) {
    StartLevel();
    // Below the first threshold of 1000. The later 3100 passes 1000 and 3000 together but stays
    // under 5000, so wave 3 keeps out.
    score->totalScore = 900;
    RunSeconds(1.0f);
    EXPECT_TRUE(spawned.empty());
    score->totalScore = 3100;
    RunSeconds(1.0f);
    EXPECT_EQ(ArmyStats::Get().waves, (std::vector<int>{1, 2}));
    EXPECT_TRUE(hud->warningTable->activeSelf());
    // Both first batches come out in the same frame: wave 1's then wave 2's.
    ASSERT_EQ(spawned.size(), 4u + 5u);
    EXPECT_EQ(spawned[0].type, ArmyType::ambulance);
    EXPECT_EQ(spawned[4].type, ArmyType::ambulance);
    EXPECT_EQ(spawned[4].time, spawned[0].time);
    RunSeconds(2.0f);
    std::map<ArmyType, int> n;
    for (const Spawn& s : spawned) n[s.type]++;
    // Sums of both waves: one ambulance and three police cars from each, all army cars and snipers
    // from wave 2, and all riflemen from wave 1. Submachine gunners come from both, 5 and 8.
    EXPECT_EQ(n[ArmyType::ambulance], 2);
    EXPECT_EQ(n[ArmyType::policeCar], 6);
    EXPECT_EQ(n[ArmyType::armyCar], 3);
    EXPECT_EQ(n[ArmyType::armySubmachine], 5 + 8);
    EXPECT_EQ(n[ArmyType::armyRife], 5);
    EXPECT_EQ(n[ArmyType::armySniper], 8);
    RunSeconds(2.0f);
    // Five seconds after the score jumped, the warning has closed again.
    EXPECT_FALSE(hud->warningTable->activeSelf());
}

TEST_F(ArmyTest, WaveThreeMarksEveryUnitButTheHelicopterAndReuseClearsTheMark) {
    StartLevel();
    // Exactly the third threshold: reaching it is enough. It passes the other two as well, so
    // units of all three waves are in the list.
    score->totalScore = 5000;
    RunSeconds(6.0f);
    std::map<ArmyType, int> n;
    for (const Spawn& s : spawned) {
        n[s.type]++;
        if (s.type == ArmyType::helicopter) {
            EXPECT_EQ(s.unit->GetComponent<game::Vehicle>(), nullptr);
            EXPECT_EQ(s.unit->GetComponent<ArmyManager>(), nullptr);
            continue;
        }
        // Waves 1 and 2 came first (the score passed all three): only wave 3's units carry the mark.
        const auto* soldier = s.unit->GetComponent<ArmyManager>();
        const auto* vehicle = s.unit->GetComponent<game::Vehicle>();
        // The helicopter was skipped above, so a unit without ArmyManager has a Vehicle and the
        // pointer can be followed.
        const int wave = soldier != nullptr ? soldier->wave : vehicle->wave;
        EXPECT_TRUE(wave == 0 || wave == 3);
    }
    // Wave 3 on its own: 1 ambulance, 1 helicopter, 2 tanks, 3 police cars, 3 army cars, 40 soldiers.
    EXPECT_EQ(n[ArmyType::helicopter], 1);
    EXPECT_EQ(n[ArmyType::tank], 2);
    EXPECT_EQ(n[ArmyType::armyRPG], 10);
    int marked = 0;
    for (const Spawn& s : spawned) {
        if (const auto* soldier = s.unit->GetComponent<ArmyManager>()) marked += soldier->wave == 3;
        if (const auto* vehicle = s.unit->GetComponent<game::Vehicle>()) marked += vehicle->wave == 3;
    }
    // 49 units. The helicopter belongs to wave 3 too, but has neither component and so no place
    // for the mark.
    EXPECT_EQ(marked, 1 + 2 + 3 + 3 + 40);

    // A marked soldier that goes back to its pool comes out of it unmarked.
    GameObject* soldier = spawned.back().unit;
    soldier->SetActive(false);
    EXPECT_EQ(factory->SpawnArmy(ArmyType::armyRPG, {0, 0, 0}), soldier);
    EXPECT_EQ(soldier->GetComponent<ArmyManager>()->wave, 0);
}

// --- soldiers ---------------------------------------------------------------------------------------

TEST_F(ArmyTest, SoldierShootsFromExactlyTwentyMetresEveryTimeToReloadWithItsReloadBeat) {
    StartLevel();
    GameObject* near = Unit(ArmyType::armyRife, {20.0f, 0, 0});
    // One centimetre out of range, on another axis than the first soldier, to show that 20 is the
    // limit and is itself included.
    GameObject* far = Unit(ArmyType::armySniper, {0, 0, 20.01f});
    auto* farSoldier = far->GetComponent<ArmyManager>();
    Frames(1);
    ASSERT_FLOAT_EQ(near->GetComponent<ArmyManager>()->reloadSeconds(), 1.2f);
    const float start = Health();
    // Three reloads of 1.2 s end at 3.6 s and the fourth shot would come at 4.8 s, so the watch
    // holds exactly three hits.
    const std::vector<float> hits = HitTimes(3.7f);
    // Only the one at 20 shoots: 40 each at 1.2, 2.4 and 3.6 s.
    ASSERT_EQ(hits.size(), 3u);
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i], 1.2f * static_cast<float>(i + 1), 2 * FRAME);
    // A shot from the far sniper in the same frame as a hit would not add a time to the list, but
    // it would show in this sum.
    EXPECT_FLOAT_EQ(start - Health(), 3 * 40.0f);
    EXPECT_EQ(ArmyStats::Get().shots, 3);
    EXPECT_EQ(ArmyStats::Get().hitsOnPlayer, 3);
    EXPECT_TRUE(near->GetComponent<engine::NavMeshAgent>()->isStopped);
    EXPECT_FALSE(far->GetComponent<engine::NavMeshAgent>()->isStopped);
    EXPECT_FALSE(far->GetComponent<engine::Animator>()->GetBool("shoot"));
    (void)farSoldier;

    // The reload animation: on 0.6 s after a shot, off 0.3 s later.
    auto* anim = near->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->GetBool("shoot"));
    RunSeconds(0.05f);  // 3.75 s: a shot at 3.6 s
    EXPECT_FALSE(anim->GetBool("reload"));
    RunSeconds(0.5f);  // 4.25: 0.65 s after the shot
    EXPECT_TRUE(anim->GetBool("reload"));
    RunSeconds(0.3f);  // 4.55: 0.95 s after
    EXPECT_FALSE(anim->GetBool("reload"));
}

TEST_F(ArmyTest, AWaveIsMetWhenOneOfItsUnitsHitsTheDinosaur) {
    StartLevel();
    // A unit no wave called hits without meeting anything.
    GameObject* stray = Unit(ArmyType::armyRife, {20.0f, 0, 0});
    // Just past one reload of 1.2 s, so the unit has fired once.
    RunSeconds(1.3f);
    ASSERT_EQ(ArmyStats::Get().hitsOnPlayer, 1);
    EXPECT_TRUE(ArmyStats::Get().met.empty());
    // It goes back to its pool, where it is the one child. Wave 1's first rifleman is then this
    // same unit, now called by a wave.
    stray->SetActive(false);

    score->totalScore = 1000;
    RunSeconds(2.5f);
    ASSERT_EQ(ArmyStats::Get().waves, std::vector<int>{1});
    EXPECT_TRUE(ArmyStats::Get().met.empty()) << "called is not met: wave 1 is still 200 m away";
    // One of wave 1's riflemen walks up and fires; the others stay far.
    GameObject* rifle = nullptr;
    for (const Spawn& u : spawned)
        if (u.type == ArmyType::armyRife && rifle == nullptr) rifle = u.unit;
    ASSERT_NE(rifle, nullptr);
    // Exactly 20 m from the dinosaur, so it is in range without having to walk; nothing moves
    // agents in this fixture.
    rifle->transform().SetLocalPosition({0, 0, -20.0f});
    // Longer than one reload, so at least one shot lands.
    RunSeconds(1.5f);
    EXPECT_EQ(ArmyStats::Get().met, std::vector<int>{1});
}

TEST_F(ArmyTest, SoldierChasesAgainWhenTheDinosaurWalksOff) {
    StartLevel();
    GameObject* s = Unit(ArmyType::armyRife, {15.0f, 0, 0});
    auto* agent = s->GetComponent<engine::NavMeshAgent>();
    RunSeconds(1.3f);
    EXPECT_TRUE(agent->isStopped);
    // The soldier still stands at x = 15, so the gap grows to 45 m, well beyond its range of 20.
    player->transform().SetLocalPosition({-30.0f, 0, 0});
    // It is given another full reload time to notice; the agent's flag is looked at after that,
    // not straight after the move.
    RunSeconds(1.2f);
    EXPECT_FALSE(agent->isStopped);
    EXPECT_FALSE(s->GetComponent<engine::Animator>()->GetBool("shoot"));
}

TEST_F(ArmyTest, TrampledSoldierScoresAndCountsOnceAndOnlyAWaveThreeOneFeedsTheWaveCounter) {
    // The thresholds are far above what trampling scores, so no wave joins in. The mission asks
    // for 5 soldiers, so the two kills below are counted without completing it.
    StartLevel({.seconds = 300, .missions = {{TypeMission::Soldier, 5}}, .army = {100000, 200000, 300000}});
    GameObject* dino = player->gameObject();
    // Both stand 100 m off, where they can't shoot; the touches are delivered by hand and need no
    // nearness.
    GameObject* a = Unit(ArmyType::armyRife, {100, 0, 0});
    GameObject* b = Unit(ArmyType::armyRife, {100, 0, 5});
    b->GetComponent<ArmyManager>()->wave = 3;
    Frames(1);
    Touch(*a->GetComponent<ArmyManager>(), *dino);
    Touch(*a->GetComponent<ArmyManager>(), *dino);  // a second touch is ignored
    EXPECT_EQ(score->curScore, 10);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Soldier), 1);
    EXPECT_EQ(player->CountArmyWave3(), 0);
    Touch(*b->GetComponent<ArmyManager>(), *dino);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Soldier), 2);
    EXPECT_EQ(player->CountArmyWave3(), 1);
    EXPECT_EQ(a->GetComponent<engine::Animator>()->triggerHistory().back(), "die");
    // A trampled soldier lies for 2 s: still there at 1.9 s, back in its pool at 2.1 s.
    RunSeconds(1.9f);
    EXPECT_TRUE(a->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

// A dead dinosaur's body tramples nobody and dents no army vehicle.
TEST_F(ArmyTest, ADeadDinosaursTouchCountsForNothing) {
    StartLevel({.seconds = 300, .missions = {{TypeMission::Soldier, 5}}, .army = {100000, 200000, 300000}});
    GameObject* dino = player->gameObject();
    GameObject* soldier = Unit(ArmyType::armyRife, {100, 0, 0});
    Frames(1);
    // Takes away all the health that is left, so the large value from the template doesn't matter.
    player->GetHit(player->health);
    ASSERT_TRUE(player->isDead);
    Touch(*soldier->GetComponent<ArmyManager>(), *dino);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Soldier), 0);
    EXPECT_EQ(score->curScore, 0);
    EXPECT_TRUE(soldier->activeSelf());
}

TEST_F(ArmyTest, WeaponKillGivesNothingAndATouchAfterItCountsOnce) {
    StartLevel({.seconds = 300, .missions = {{TypeMission::Soldier, 5}}, .army = {100000, 200000, 300000}});
    GameObject* s = Unit(ArmyType::armySubmachine, {100, 0, 0});
    auto* soldier = s->GetComponent<ArmyManager>();
    Frames(1);
    // The way a weapon kills: the soldier starts dying, but neither the score nor the mission
    // hears of it until the dinosaur touches the body.
    soldier->Dead();
    EXPECT_EQ(score->curScore, 0);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Soldier), 0);
    EXPECT_TRUE(soldier->dying());
    RunSeconds(1.0f);
    Touch(*soldier, *player->gameObject());
    Touch(*soldier, *player->gameObject());
    EXPECT_EQ(score->curScore, 10);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Soldier), 1);
    // 2.1 s after Dead() but only 1.1 s after the touch, so this also shows that the touch doesn't
    // restart the body's 2 s.
    RunSeconds(1.1f);
    EXPECT_FALSE(s->activeSelf());
}

TEST_F(ArmyTest, SoldierTakenAgainAfterItsDeathIsAliveAndShoots) {
    StartLevel();
    GameObject* s = Unit(ArmyType::armyRife, {10, 0, 0});
    auto* soldier = s->GetComponent<ArmyManager>();
    Frames(1);
    Touch(*soldier, *player->gameObject());
    RunSeconds(2.1f);
    ASSERT_FALSE(s->activeSelf());
    // The pool's one child is free again, so this must be the same object. Anything left over from
    // its first life, such as the stopped agent, would show in the checks below.
    ASSERT_EQ(Unit(ArmyType::armyRife, {12, 0, 0}), s);
    EXPECT_FALSE(soldier->dead());
    EXPECT_FALSE(soldier->dying());
    EXPECT_FALSE(s->GetComponent<engine::NavMeshAgent>()->isStopped);
    const float before = Health();
    // One reload of 1.2 s and a little more: a single shot of 40.
    RunSeconds(1.25f);
    EXPECT_FLOAT_EQ(before - Health(), 40.0f);
}

// --- army vehicles -----------------------------------------------------------------------------------

TEST_F(ArmyTest, ArmyCarBurstDealsItsDamageInFourPartsAndComesAgainFiveSecondsLater) {
    StartLevel();
    GameObject* car = Unit(ArmyType::armyCar, {30.0f, 0, 0});
    Frames(1);
    ASSERT_FLOAT_EQ(car->GetComponent<game::ArmyVehicle>()->burstDamage(), 100.0f);
    const float before = Health();
    // Stops between the first part of the second burst at 10 s and its second part at 10.5 s. Five
    // parts of 100 / 4 = 25 make the 125 checked below.
    const std::vector<float> hits = HitTimes(10.3f);
    // The first decision after 5 s: parts at 5, 5.5, 6 and 7 s, then the next burst at 10 s.
    const std::vector<float> expected = {5.0f, 5.5f, 6.0f, 7.0f, 10.0f};
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i], expected[i], 3 * FRAME) << i;
    EXPECT_FLOAT_EQ(before - Health(), 5 * 25.0f);
    EXPECT_TRUE(car->GetComponent<engine::NavMeshAgent>()->isStopped);
}

TEST_F(ArmyTest, ArmyCarOutOfRangeChasesAndDealsNothing) {
    StartLevel();
    GameObject* car = Unit(ArmyType::armyCar, {30.5f, 0, 0});
    Frames(1);
    // Eight seconds cover the first decision at 5 s and a whole burst, whose last part would land
    // at 7 s.
    EXPECT_TRUE(HitTimes(8.0f).empty());
    EXPECT_FALSE(car->GetComponent<engine::NavMeshAgent>()->isStopped);
}

TEST_F(ArmyTest, TankFiresFromExactlyFiftyEveryEightSecondsAndStopsWhenDestroyed) {
    StartLevel();
    GameObject* tank = Unit(ArmyType::tank, {0, 0, 50.0f});
    // Half a metre out of range, on the other side. If it fired, the sum of three shots at 500
    // each would be exceeded.
    GameObject* far = Unit(ArmyType::tank, {0, 0, -50.5f});
    Frames(1);
    const float before = Health();
    // The first shot comes with the decision at 5 s, the next ones 8 s apart: 5, 13 and 21 s.
    const std::vector<float> hits = HitTimes(21.5f);
    const std::vector<float> expected = {5.0f, 13.0f, 21.0f};
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i], expected[i], 3 * FRAME) << i;
    EXPECT_FLOAT_EQ(before - Health(), 3 * 500.0f);
    EXPECT_FLOAT_EQ(far->GetComponent<engine::NavMeshAgent>()->stoppingDistance, 50.0f);
    // Destroyed, it fires no more.
    tank->GetComponent<game::TankVehicle>()->GetHit(1000.0f);
    // The next shot was due at 29 s. This watch runs from 21.5 to 30.5 s, so a tank that still
    // fired would be caught.
    EXPECT_TRUE(HitTimes(9.0f).empty());
}

TEST_F(ArmyTest, MarkedVehicleDestroyedFeedsTheWaveCounterAndComesBackWhole) {
    StartLevel({.seconds = 300, .missions = {{TypeMission::Tank, 2}}, .army = {100000, 200000, 300000}});
    // Twice the tank's range of 50, so it deals no damage before it is destroyed.
    GameObject* tank = Unit(ArmyType::tank, {0, 0, 100});
    auto* v = tank->GetComponent<game::TankVehicle>();
    // Set by hand, as a wave would mark it; it has to be there before the hit, since the
    // destruction is what feeds the counter.
    v->wave = 3;
    Frames(1);
    v->GetHit(100.0f);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Tank), 1);
    EXPECT_EQ(player->CountArmyWave3(), 1);
    RunSeconds(4.3f);
    ASSERT_FALSE(tank->activeSelf());
    // Taken again, now at the edge of its range. Health, mark and dead flag must be reset, and 5.1
    // s later it must have fired once, as a new tank does.
    ASSERT_EQ(Unit(ArmyType::tank, {0, 0, 50}), tank);
    EXPECT_FALSE(v->dead());
    EXPECT_FLOAT_EQ(v->health, 100.0f);
    EXPECT_EQ(v->wave, 0);
    const float before = Health();
    RunSeconds(5.1f);
    EXPECT_FLOAT_EQ(before - Health(), 500.0f);
}

TEST_F(ArmyTest, PoliceCarThatStoppedNearTheDinosaurChasesAgainWhenItMovesOff) {
    StartLevel();
    GameObject* car = Unit(ArmyType::policeCar, {25.0f, 0, 0});
    auto* agent = car->GetComponent<engine::NavMeshAgent>();
    // The first decision falls at 5 s, so the flag is read just after it, and again just after the
    // next one.
    RunSeconds(5.1f);
    EXPECT_TRUE(agent->isStopped);
    player->transform().SetLocalPosition({-40.0f, 0, 0});
    RunSeconds(5.1f);
    EXPECT_FALSE(agent->isStopped);
}

// --- the helicopter and its bullets ------------------------------------------------------------------

class HelicopterTest : public ArmyTest {
protected:
    // The bullets go into the template, so a helicopter made later has them as children. For that
    // reason StartLevel is left to the tests.
    void SetUp() override {
        ArmyTest::SetUp();
        GameObject* heli = data->helicopter.get();
        for (int i = 0; i < 3; ++i) {
            GameObject* b = AddObjectTo(heli, "Bullet" + std::to_string(i));
            b->tag = "Bullet";
            // The places differ (x = 0, 1, 2), so a bullet that came back to another one's place
            // would be noticed.
            b->transform().SetLocalPosition({static_cast<float>(i), -1.0f, 0.0f});
            b->AddComponent<engine::Rigidbody>()->useGravity = false;
            b->AddComponent<engine::SphereCollider>()->isTrigger = true;
            b->AddComponent<game::BulletController>();
        }
    }
    // The flight height is taken from this camera, so call it before the helicopter's first frame.
    void MakeCamera(float height) {
        GameObject* cam = world().activeScene().CreateObject("Main Camera");
        cam->transform().SetLocalPosition({0, height, -20});
        cam->AddComponent<engine::Camera>();
    }
};

TEST_F(HelicopterTest, FliesAtNineTenthsOfTheCameraHeightAndHoldsStillInRange) {
    StartLevel();
    MakeCamera(20.0f);
    GameObject* heli = Unit(ArmyType::helicopter, {100, 0, 0});
    auto* h = heli->GetComponent<game::HelicopterManager>();
    Frames(1);
    EXPECT_FLOAT_EQ(h->flightHeight(), 18.0f);
    EXPECT_EQ(h->bulletCount(), 3);
    RunSeconds(5.1f);
    EXPECT_FLOAT_EQ(heli->transform().localPosition().y, 18.0f);
    EXPECT_LT(heli->transform().localPosition().x, 100.0f);
    RunSeconds(30.0f);
    // It closed in to within 40 (height counted) and then stays put.
    const glm::vec3 at = heli->transform().localPosition();
    // The dinosaur is at the origin, so the length is the distance to it. At a height of 18 the
    // helicopter stops about 35.7 m away on the ground, since 18² + 35.7² is about 40².
    EXPECT_LE(glm::length(at), 40.0f + 1e-3f);
    EXPECT_FLOAT_EQ(at.y, 18.0f);
    RunSeconds(10.0f);
    // Exact equality: holding still allows no drift at all, not even a small one.
    EXPECT_EQ(heli->transform().localPosition(), at);
}

TEST_F(HelicopterTest, VolleysFireEveryBulletLastFirstATenthApartAndTheBulletsComeBack) {
    StartLevel();
    MakeCamera(10.0f);
    // At the flight height for this camera (0.9 × 10 = 9) and about 21.9 m away, so it is in range
    // from the start and needn't close in.
    GameObject* heli = Unit(ArmyType::helicopter, {0, 9, 20});
    auto* h = heli->GetComponent<game::HelicopterManager>();
    Frames(1);
    std::vector<glm::vec3> rest;
    RunSeconds(3.2f);  // the bullets' own time limit puts them to rest before the first check
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(h->Bullet(i)->gameObject()->activeSelf()) << i;
        rest.push_back(h->Bullet(i)->gameObject()->transform().localPosition());
    }
    // Watch for 200 s (40 checks): some volleys, each bullet 2, 1, 0, 0.1 s apart.
    int volleys = 0;
    std::vector<std::pair<float, int>> fired;
    std::vector<bool> was(3, false);
    for (int f = 0; f < 200 * 60; ++f) {
        world().Step();
        for (int i = 0; i < 3; ++i) {
            const bool on = h->Bullet(i)->gameObject()->activeSelf();
            // Counts the moment a bullet goes from resting to active. A flight lasts about 3 s and
            // checks are 5 s apart, so a bullet is back before the next volley and none is missed.
            if (on && !was[static_cast<size_t>(i)]) fired.push_back({engine::Time::time(), i});
            was[static_cast<size_t>(i)] = on;
        }
    }
    // With three bullets, a remainder would mean a volley that left one out or was cut off by the
    // end of the watch.
    ASSERT_EQ(fired.size() % 3, 0u);
    for (size_t k = 0; k + 2 < fired.size(); k += 3) {
        ++volleys;
        EXPECT_EQ(fired[k].second, 2);
        EXPECT_EQ(fired[k + 1].second, 1);
        EXPECT_EQ(fired[k + 2].second, 0);
        EXPECT_NEAR(fired[k + 1].first - fired[k].first, 0.1f, 1.5f * FRAME);
        EXPECT_NEAR(fired[k + 2].first - fired[k + 1].first, 0.1f, 1.5f * FRAME);
    }
    // One check in four fires: 40 checks give about 10 volleys.
    EXPECT_GE(volleys, 3);
    EXPECT_LE(volleys, 20);
    RunSeconds(3.2f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(h->Bullet(i)->gameObject()->activeSelf());
        EXPECT_EQ(h->Bullet(i)->gameObject()->transform().localPosition(), rest[static_cast<size_t>(i)]);
    }
}

// Fires one bullet by hand, with strikes passed straight to OnTriggerEnter as no physics runs
// here. SetUp already starts the level, so these tests must not call StartLevel again.
class BulletTest : public ArmyTest {
protected:
    void SetUp() override {
        ArmyTest::SetUp();
        StartLevel();
        shooter = world().activeScene().CreateObject("Shooter");
        shooter->transform().SetLocalPosition({0, 10, 40});
        GameObject* b = world().activeScene().CreateObject("Bullet");
        b->SetActive(false);
        b->SetParent(shooter, false);
        // The place of rest, relative to the shooter; a spent bullet has to return to exactly
        // this.
        b->transform().SetLocalPosition({0, -1, 0});
        b->AddComponent<engine::Rigidbody>()->useGravity = false;
        b->AddComponent<engine::SphereCollider>()->isTrigger = true;
        bullet = b->AddComponent<game::BulletController>();
        other = world().activeScene().CreateObject("Other");
        otherCollider = other->AddComponent<engine::SphereCollider>();
    }
    void Fire() {
        bullet->gameObject()->SetActive(true);
        bullet->Attack(*player->gameObject());
    }
    GameObject* shooter = nullptr;
    GameObject* other = nullptr;
    engine::Collider* otherCollider = nullptr;
    game::BulletController* bullet = nullptr;
};

TEST_F(BulletTest, StrikeOnTheDinosaurHurtsAndTheBulletIsBackAtRestATwentiethLater) {
    Fire();
    EXPECT_TRUE(bullet->flying());
    // The strike is reported with the collider that was hit, so the dinosaur needs one for the
    // bullet to find its object.
    auto* dinoCollider = player->gameObject()->AddComponent<engine::SphereCollider>();
    const float before = Health();
    bullet->OnTriggerEnter(*dinoCollider);
    EXPECT_FLOAT_EQ(before - Health(), bullet->Damage());
    EXPECT_FALSE(bullet->gameObject()->GetComponent<engine::SphereCollider>()->enabled());
    bullet->transform().SetLocalPosition({3, 3, 3});  // where the flight ended
    // The checks at 0.04 s and 0.06 s lie on either side of the 0.05 s after which the bullet
    // returns.
    RunSeconds(0.04f);
    EXPECT_TRUE(bullet->gameObject()->activeSelf());
    RunSeconds(0.02f);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    EXPECT_EQ(bullet->transform().localPosition(), glm::vec3(0, -1, 0));
    // Ready again: a new shot arms it with its collider on.
    Fire();
    EXPECT_TRUE(bullet->gameObject()->GetComponent<engine::SphereCollider>()->enabled());
    // Shots count the firings and hitsOnPlayer the strikes; the second bullet has hit nothing yet.
    EXPECT_EQ(ArmyStats::Get().shots, 2);
    EXPECT_EQ(ArmyStats::Get().hitsOnPlayer, 1);
}

TEST_F(BulletTest, FliesThroughItsPassTagsAndEndsHarmlesslyOnAnythingElse) {
    Fire();
    const float before = Health();
    // The same bullet meets all seven tags in one flight, so one wrong tag also fails the checks
    // after it; the first message names the cause.
    for (const char* tag : {"Flight", "Bullet", "Car", "People", "Place", "Range", "View"}) {
        other->tag = tag;
        bullet->OnTriggerEnter(*otherCollider);
        EXPECT_TRUE(bullet->flying()) << tag;
    }
    other->tag = "House";
    bullet->OnTriggerEnter(*otherCollider);
    EXPECT_FALSE(bullet->flying());
    EXPECT_FLOAT_EQ(Health(), before);
    // A spent bullet stays active for another 0.05 s, so it is given time before the check.
    RunSeconds(0.1f);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
}

TEST_F(BulletTest, BulletThatStrikesNothingReturnsAfterItsTimeAlive) {
    Fire();
    RunSeconds(3.0f);  // timeAlive 3 s + 0.05 s
    EXPECT_TRUE(bullet->gameObject()->activeSelf());
    RunSeconds(0.1f);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    EXPECT_EQ(bullet->transform().localPosition(), glm::vec3(0, -1, 0));
    // A limit from an earlier flight never reaches into the next one.
    Fire();
    RunSeconds(2.9f);
    EXPECT_TRUE(bullet->gameObject()->activeSelf());
}

}  // namespace

namespace {

// The stand-alone armed vehicle: pushes itself at the dinosaur, fires its bullet within 50 every 5 s,
// and one destroying touch scores 5 once.
TEST_F(BulletTest, ArmedVehicleFiresItsBulletInRangeAndScoresOnceWhenDestroyed) {
    GameObject* go = world().activeScene().CreateObject("Armed");
    go->SetActive(false);
    go->transform().SetLocalPosition({0, 0, 50.0f});
    go->AddComponent<engine::Rigidbody>()->useGravity = false;
    auto* armed = go->AddComponent<game::ArmyVehicleManager>();
    // Taken over from the shooter before the vehicle wakes, since it looks for its bullet on the
    // first frame.
    bullet->gameObject()->SetParent(go, false);
    bullet->gameObject()->SetActive(true);  // found on the first frame, then it puts itself to rest
    go->SetActive(true);
    Frames(1);
    std::vector<float> shots;
    for (int f = 0; f < 11 * 60; ++f) {
        // Read before the step, so a shot is noted when the bullet starts flying, not for every
        // frame of its flight.
        const bool before = bullet->flying();
        world().Step();
        if (bullet->flying() && !before) shots.push_back(engine::Time::time());
    }
    // The first decision comes a frame after the first frame; then every 5 s.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[1] - shots[0], 5.0f, 2 * FRAME);
    EXPECT_NEAR(shots[2] - shots[1], 5.0f, 2 * FRAME);

    auto* body = player->gameObject()->GetComponent<game::PlayerManager>();
    // The touch deals the damage held by PlayerManager, so the dinosaur is given one if it has
    // none.
    if (body == nullptr) body = player->gameObject()->AddComponent<game::PlayerManager>();
    // Enough for one touch to destroy the vehicle; the second touch then meets a dead one and must
    // add no points.
    body->damage = 1000;
    Touch(*armed, *player->gameObject());
    Touch(*armed, *player->gameObject());
    EXPECT_TRUE(armed->dead());
    EXPECT_EQ(score->curScore, game::ArmyVehicleManager::POINTS);
    RunSeconds(2.1f);
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
