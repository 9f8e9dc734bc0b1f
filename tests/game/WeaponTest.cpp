// Weapons in hand, on the real physics world: taking a stored weapon, the count-down, magazines and
// beams running out, aiming, the hit rules by tag, and what each kind of shot does.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Vehicle.hpp"
#include "game/dinosaur/Bullet.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/Flame.hpp"
#include "game/dinosaur/LaserController.hpp"
#include "game/dinosaur/Rocket.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "tests/game/DinoFixture.hpp"

namespace {

using engine::GameObject;
using game::WeaponStats;

// One frame at 60 per second, the unit for the timing tolerance below.
constexpr float FRAME = 1.0f / 60.0f;

// Heading in degrees about the vertical axis: 0 faces +z and 90 faces +x. It means nothing for a
// direction straight up or down, where x and z are both near zero.
float YawOf(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

float AngleBetween(float a, float b) {
    // Wraps the difference into -180 to 180. For 350 and 10: 340 + 540 = 880, the remainder by 360
    // is 160, and less 180 that is -20, so the angle is 20. The 540 keeps the argument of fmod
    // positive for differences down to -540, as fmod keeps the sign of its input.
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::abs(d);
}

// Fixture that arms the dinosaur and builds things to shoot at. StartArmed must run before any
// weapon is made, since Magazine, Beam and Carried use the level's HUD, the player's mounts and
// the shot template.
class WeaponTest : public gametest::DinoFixture {
protected:
    // A level with the weapon HUD: four slots, the fire button, the aiming area and its marker, the
    // count-down label, and the level camera.
    void StartArmed(std::vector<game::Mission> missions = {{game::TypeMission::Car, 5}}) {
        StartLevel(nullptr, false, missions);
        GameObject* camGo = world().activeScene().CreateObject("Main Camera");
        camera = camGo->AddComponent<game::CameraFollow>();
        GameObject* mainGame = hud->mainGame.Get();
        fire = AddObject(mainGame, "Skill", false)->AddComponent<engine::Button>();
        hud->skillBtn = fire;
        GameObject* area = AddObject(mainGame, "SensiWeapon", false);
        aim = area->AddComponent<game::SensitivityWeapon>();
        hud->sensiWeapon = area;
        marker = world().activeScene().CreateObject("AimMarker");
        // Hidden at first, so that a visible marker later on is the work of the aiming area.
        marker->SetActive(false);
        aim->target = marker;
        hud->timeCountDown = AddText(mainGame, "TimeCountDown");
        MakeWeaponSlots(mainGame);
        // The name matters: the factory keeps its pools by template name, and a test looks up the
        // fired bullet under "shot".
        shotTemplate = world().templateScene().CreateObject("shot");
        auto* body = shotTemplate->AddComponent<engine::Rigidbody>();
        // Without gravity a shot flies straight and does not drop during a test.
        body->useGravity = false;
        shotTemplate->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.3f);
        shotTemplate->AddComponent<game::Bullet>()->force = 5.0f;
        Frames(1);
    }

    // A magazine weapon as a pick-up leaves it: on mount 0, hidden, stored in the next slot.
    game::WeaponItem* Magazine(int shots, float delay, int countdown) {
        game::WeaponItem* w = Carried("Gun");
        w->bulletMagazine = shots;
        w->timeDelayShooting = delay;
        w->timeCountDown = countdown;
        w->bullet = engine::Template(shotTemplate);
        // A stored weapon goes to the first empty slot. The first weapon a test makes is therefore
        // in slot 0 and the second in slot 1, which the tests rely on when they call Slot.
        hud->SetUIWeaponHolding(w);
        return w;
    }
    // A beam weapon with a laser beam on it.
    game::WeaponItem* Beam(float seconds, int countdown) {
        game::WeaponItem* w = Carried("Laser");
        w->isLaser = true;
        // For a beam this is the whole burning time that its energy bar stands for, not a pause
        // between shots as for a magazine.
        w->timeDelayShooting = seconds;
        w->timeCountDown = countdown;
        // Inactive until the count-down ends, so the beam object turning active marks the moment
        // the weapon starts to burn.
        GameObject* beamGo = AddObject(w->gameObject(), "Beam", false);
        beamGo->AddComponent<engine::LineRenderer>();
        w->beam = beamGo->AddComponent<game::LaserController>();
        hud->SetUIWeaponHolding(w);
        return w;
    }
    // The part shared by both kinds of weapon: an object on mount 0 with a muzzle and a camera
    // anchor. It is left inactive, as taking it in hand is what shows it.
    game::WeaponItem* Carried(const std::string& name) {
        GameObject* go = world().activeScene().CreateObject(name);
        go->tag = "Gun";
        go->SetParent(player->posGun[0].Get(), false);
        auto* w = go->AddComponent<game::WeaponItem>();
        // With four slots the first weapon gets 14 and the next 15. The ids differ within a test
        // and can never be -1, the mark of an empty slot.
        w->id = static_cast<int>(hud->weapons.size()) + nextId++;
        w->icon = name;
        w->posShoot = AddObject(go, "Muzzle");
        w->posShoot->transform().SetLocalPosition({0.0f, 3.0f, 3.0f});
        w->cam = AddObject(go, "Cam");
        go->SetActive(false);
        return w;
    }
    game::WeaponHolding& Slot(int i) { return *hud->weapons[static_cast<size_t>(i)]; }
    std::string CountText() const { return hud->timeCountDown->text; }

    // A static block in the world with a tag and, for a building, its behaviour.
    GameObject* Block(const std::string& tag, const glm::vec3& at, const glm::vec3& size = glm::vec3(2.0f)) {
        GameObject* go = world().activeScene().CreateObject(tag + "Block");
        go->tag = tag;
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // The collider, the tag and the behaviour all sit on the child block and not on the outer
    // unit. The returned component's object is thus the very one that a shot hits.
    game::BuildingContruction* House(const glm::vec3& at, int health) {
        GameObject* unit = world().activeScene().CreateObject("Building");
        unit->transform().SetPosition(at);
        GameObject* block = AddObject(unit, "Block");
        block->tag = "House";
        block->AddComponent<engine::BoxCollider>()->size = glm::vec3(4.0f);
        AddObject(block, "Model");
        auto* b = block->AddComponent<game::BuildingContruction>();
        b->health = health;
        return b;
    }
    game::PeopleManager* Person(const glm::vec3& at) {
        GameObject* go = world().activeScene().CreateObject("Person");
        go->tag = "People";
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        // Kinematic, so the person stays where it was put until a hit lets the body loose.
        body->isKinematic = true;
        body->useGravity = false;
        go->AddComponent<engine::BoxCollider>()->size = {0.6f, 1.8f, 0.4f};
        // A kill is read from this animator, through its "die" trigger.
        go->AddComponent<engine::Animator>();
        return go->AddComponent<game::PeopleManager>();
    }

    game::CameraFollow* camera = nullptr;
    engine::Button* fire = nullptr;
    game::SensitivityWeapon* aim = nullptr;
    GameObject* marker = nullptr;
    GameObject* shotTemplate = nullptr;
    int nextId = 10;
};

// --- the count-down ---------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    int seconds;
    // The label's texts in order, each listed once when it appears, starting with the one shown at
    // the press itself.
    std::vector<std::string> texts;
    float firstShot;  // seconds after the press
};

class CountDownTest : public WeaponTest, public ::testing::WithParamInterface<CountCase> {};

// Presses fire once and watches the label and the magazine frame by frame. The ten-second delay
// between shots is longer than the five seconds watched, so exactly one shot can fall inside the
// test.
TEST_P(CountDownTest, ShowsItsTextsAndFiresAfterItsSeconds) {
    const CountCase& c = GetParam();
    StartArmed();
    game::WeaponItem* w = Magazine(5, 10.0f, c.seconds);
    ASSERT_TRUE(Slot(0).TakeInHand());
    const float pressed = engine::Time::time();
    ASSERT_TRUE(fire->Press());
    // Read before any frame has run: the first text must be there as soon as the button is
    // pressed.
    std::vector<std::string> texts{CountText()};
    float shotAt = -1.0f;
    for (int i = 0; i < 5 * 60 && shotAt < 0.0f; ++i) {
        Frames(1);
        if (CountText() != texts.back()) texts.push_back(CountText());
        // The magazine dropping below its five rounds is the sign of the shot, so the time taken
        // here is that of the first frame after it.
        if (w->bulletMagazine < 5) shotAt = engine::Time::time() - pressed;
    }
    EXPECT_EQ(texts, c.texts);
    // Time moves in whole frames, so the shot may be seen a frame late. One and a half frames,
    // about 0.025 s, allows that but not a second frame.
    EXPECT_NEAR(shotAt, c.firstShot, 1.5f * FRAME);
    EXPECT_EQ(WeaponStats::Get().shots, 1);
}

// With three seconds the first text stays for one second, then 2 and 1 follow, and Fire comes with
// the shot at 3 s. A count-down of zero still waits a full second, just like a count-down of one.
INSTANTIATE_TEST_SUITE_P(Weapons, CountDownTest,
                         ::testing::Values(CountCase{"ThreeSeconds", 3, {"Ready to Fire!", "2", "1", "Fire"}, 3.0f},
                                           CountCase{"OneSecond", 1, {"Ready to Fire!", "Fire"}, 1.0f},
                                           CountCase{"NoSeconds", 0, {"Ready to Fire!", "Fire"}, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponTest, EachPressOfFireStartsItsOwnCountDown) {
    StartArmed();
    game::WeaponItem* w = Magazine(10, 30.0f, 1);
    ASSERT_TRUE(Slot(0).TakeInHand());
    fire->Press();
    RunSeconds(0.5f);
    fire->Press();
    RunSeconds(0.6f);
    EXPECT_EQ(w->bulletMagazine, 9);  // the first count-down's shot
    RunSeconds(0.5f);
    EXPECT_EQ(w->bulletMagazine, 8);  // and the second's, each with its own chain of shots
    EXPECT_EQ(Slot(0).txtMag->text, "8");
}

// --- taking in hand, running out, putting back --------------------------------------------------------

TEST_F(WeaponTest, TakingInHandShowsTheAimAndOnlyAFilledSlotWithNoWeaponInHandTakes) {
    StartArmed();
    game::WeaponItem* w = Magazine(3, 1.0f, 3);
    EXPECT_FALSE(Slot(1).TakeInHand()) << "an empty slot";
    ASSERT_TRUE(Slot(0).TakeInHand());
    EXPECT_EQ(player->Gun(), w);
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_TRUE(hud->sensiWeapon->activeSelf());
    EXPECT_TRUE(fire->gameObject()->activeSelf());
    EXPECT_EQ(Slot(0).bg->color, game::WeaponHolding::IN_HAND_BG);
    EXPECT_EQ(Slot(0).icon->color, game::WeaponHolding::IN_HAND_ICON);
    EXPECT_EQ(hud->currentIndexWeaponHoldingUI, 0);

    // Slot 0 still holds its weapon while that is in hand, so this one goes to slot 1.
    game::WeaponItem* other = Magazine(3, 1.0f, 3);
    EXPECT_FALSE(Slot(1).TakeInHand()) << "a weapon is already in hand";
    EXPECT_EQ(player->Gun(), w);
    EXPECT_FALSE(other->gameObject()->activeSelf());
    // Only a successful take is counted: two refusals and one success give 1.
    EXPECT_EQ(WeaponStats::Get().taken, 1);
    // The camera sits on the weapon's anchor while it is in hand.
    Frames(1);
    EXPECT_LT(glm::distance(camera->transform().position(), w->cam->transform().position()), 1e-3f);
}

// The shot comes after one second and the checks 0.05 s later, well before the 0.5 s delay is
// over. So the last round empties the slot, hides the weapon and closes the aiming controls along
// with the shot itself, not after another pause.
TEST_F(WeaponTest, AMagazineOfOneFiresOnceThenTheSlotEmptiesAndTheWeaponGoes) {
    StartArmed();
    game::WeaponItem* w = Magazine(1, 0.5f, 1);
    ASSERT_TRUE(Slot(0).TakeInHand());
    Frames(2);  // the aiming area shows the marker
    fire->Press();
    RunSeconds(1.05f);
    EXPECT_EQ(w->bulletMagazine, 0);
    EXPECT_EQ(WeaponStats::Get().shots, 1);
    EXPECT_EQ(Slot(0).id, -1);
    EXPECT_FALSE(Slot(0).weapon);
    EXPECT_EQ(Slot(0).bg->color, game::WeaponHolding::EMPTY_BG);
    EXPECT_EQ(player->Gun(), nullptr);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_FALSE(hud->sensiWeapon->activeSelf());
    EXPECT_FALSE(fire->gameObject()->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    // The one bullet is out of its pool, flying.
    const auto it = factory->dictParent.find("shot");
    ASSERT_NE(it, factory->dictParent.end());
    EXPECT_EQ(it->second->childCount(), 1);
    EXPECT_TRUE(it->second->GetChild(0)->activeSelf());
}

TEST_F(WeaponTest, ABeamsEnergyDrainsInStepsOfItsTimeThenTheSlotEmpties) {
    StartArmed();
    game::WeaponItem* w = Beam(0.1f, 1);
    game::WeaponHolding& slot = Slot(0);
    ASSERT_TRUE(slot.sliderEnergy->gameObject()->parent()->activeSelf());
    ASSERT_TRUE(slot.TakeInHand());
    fire->Press();
    // Stops just short of the one-second count-down, when the beam must still be off.
    RunSeconds(0.95f);
    EXPECT_FALSE(w->beam->gameObject()->activeSelf());
    // Goes on one frame at a time to the first frame in which the beam burns. Running longer in
    // one go could miss the full bar, which lasts only 0.02 s.
    for (int i = 0; i < 10 && !w->beam->gameObject()->activeSelf(); ++i) Frames(1);
    std::vector<float> fills{slot.sliderEnergy->fillAmount};
    for (int i = 0; i < 30 && slot.id != -1; ++i) {
        Frames(1);
        // Keeps a value only when the bar has changed, so a step that spans several frames counts
        // once. An emptied slot is left out because its bar no longer belongs to the weapon.
        if (slot.id != -1 && (fills.empty() || slot.sliderEnergy->fillAmount != fills.back()))
            fills.push_back(slot.sliderEnergy->fillAmount);
        if (slot.id != -1) {
            EXPECT_TRUE(w->beam->gameObject()->activeInHierarchy());
        }
    }
    // 0.02 s of 0.1 s per step: full, then a fifth less each step, until no time is left.
    ASSERT_GE(fills.size(), 5u);
    const float want[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(fills[i], want[i], 1e-4f) << i;
    // A sixth value is allowed because taking 0.02 from 0.1 five times in floating point can leave
    // a tiny rest instead of exactly zero.
    EXPECT_LE(fills.size(), 6u);
    EXPECT_EQ(slot.id, -1);
    EXPECT_FALSE(slot.sliderEnergy->gameObject()->parent()->activeSelf());
    EXPECT_EQ(player->Gun(), nullptr);
    EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(WeaponTest, KeysTakeTheWeaponFireItAndEscapePutsItBackUnfired) {
    StartArmed();
    Magazine(4, 1.0f, 3);
    game::WeaponItem* second = Magazine(6, 1.0f, 3);
    auto& in = engine::Input::Get();
    // Holds a key for one frame and leaves it up for the next, so that a later tap of the same key
    // is again a new press.
    auto tap = [&](engine::Key k) {
        in.SetKey(k, true);
        Frames(1);
        in.SetKey(k, false);
        Frames(1);
    };
    // Key 2 stands for slot index 1, which holds the second weapon.
    tap(engine::Key::Num2);
    ASSERT_EQ(player->Gun(), second);
    EXPECT_EQ(hud->currentIndexWeaponHoldingUI, 1);
    tap(engine::Key::Space);
    EXPECT_EQ(CountText(), "Ready to Fire!");
    EXPECT_FALSE(player->isBite) << "Space is the fire button while a weapon is in hand";
    tap(engine::Key::Escape);
    EXPECT_EQ(player->Gun(), nullptr);
    EXPECT_FALSE(hud->panelSetting->activeSelf()) << "Escape put the weapon away rather than pausing";
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_FALSE(hud->sensiWeapon->activeSelf());
    // Longer than the three-second count-down that Space began. Had it gone on after the weapon
    // was put back, a round would be missing.
    RunSeconds(3.5f);
    EXPECT_EQ(second->bulletMagazine, 6) << "the count-down stopped with the weapon put back";
    EXPECT_EQ(Slot(1).id, second->id);
    EXPECT_EQ(Slot(1).bg->color, game::WeaponHolding::STORED_BG);
    // Back in the slot, it can be taken again.
    tap(engine::Key::Num2);
    EXPECT_EQ(player->Gun(), second);
}

// --- aiming ---------------------------------------------------------------------------------------------

TEST(WeaponAimTest, PitchIsClampedBetweenSeventyDownAndSixtyUp) {
    struct Case {
        float in, out;
    };
    // Pitch is in degrees with down as positive, so 70 looks down and 300 means 60 up. Going too
    // far down stops at 70, as 71 and 150 do, and too far up stops at 300, as 299 and 250 do.
    // Values outside one turn are wrapped first: -30 becomes 330, and 430 becomes 70.
    for (const Case c : {Case{150, 70}, Case{250, 300}, Case{200, 200}, Case{70, 70}, Case{71, 70}, Case{300, 300},
                         Case{299, 300}, Case{10, 10}, Case{-30, 330}, Case{430, 70}})
        EXPECT_FLOAT_EQ(game::SensitivityWeapon::ClampPitch(c.in), c.out) << c.in;
}

// Runs the turning test for both ways a dinosaur can be modelled; the parameter is the player's
// isReverse.
class ReverseTest : public WeaponTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReverseTest, TheDinosaurTurnsWithTheCamera) {
    StartArmed();
    player->isReverse = GetParam();
    Magazine(3, 1.0f, 3);
    ASSERT_TRUE(Slot(0).TakeInHand());
    Frames(1);
    // The first value is added to the pitch and the second to the heading. The frame after it lets
    // the camera and the dinosaur take up the new direction.
    aim->Turn(10.0f, 75.0f);
    Frames(1);
    const float camYaw = YawOf(camera->transform());
    // A reversed dinosaur must point half a turn away from the camera. The sum can pass 180, for
    // example 75 + 180 = 255, so the two headings are compared through AngleBetween and not by
    // subtraction.
    EXPECT_LT(AngleBetween(YawOf(dino->transform()), camYaw + (GetParam() ? 180.0f : 0.0f)), 0.01f);
    EXPECT_NEAR(aim->xRot, 10.0f, 0.01f);  // the camera looked level before
}

INSTANTIATE_TEST_SUITE_P(Weapons, ReverseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Reversed" : "Forward"; });

TEST_F(WeaponTest, TheMarkerSitsOnWhatTheCameraSeesAndTheWeaponFacesIt) {
    StartArmed();
    game::WeaponItem* w = Magazine(3, 1.0f, 3);
    // Very wide and high, so a level ray meets it without an exact camera position. It is 2 deep
    // around z = 60, which puts the near face at 59 and the marker at 58.5.
    GameObject* wall = Block("House", {0.0f, 0.0f, 60.0f}, {200.0f, 100.0f, 2.0f});
    Frames(1);
    ASSERT_TRUE(Slot(0).TakeInHand());
    Frames(1);
    // Turn adds to the current pitch, so passing its negative brings the pitch to exactly zero.
    aim->Turn(-aim->xRot, 0.0f);  // level: straight at the wall
    Frames(2);
    ASSERT_TRUE(marker->activeSelf());
    EXPECT_EQ(aim->tfHit.Get(), wall);
    // Half a metre off the wall's face toward the camera.
    EXPECT_NEAR(marker->transform().position().z, 60.0f - 1.0f - 0.5f, 0.05f);
    const glm::vec3 toMarker = glm::normalize(marker->transform().position() - w->transform().position());
    // A dot product above 0.999 means that the weapon points within about 2.6 degrees of the
    // marker.
    EXPECT_GT(glm::dot(w->transform().forward(), toMarker), 0.999f);
}

// --- the hit rules ---------------------------------------------------------------------------------------

TEST(WeaponDamageTest, DamageIsCutTowardZero) {
    // The fraction is dropped, not rounded, so 12.9 does 12 and anything below 1 does nothing. A
    // negative value also moves toward zero: -3.7 gives -3, where rounding down would give -4.
    EXPECT_EQ(game::BulletWeapon::WholeDamage(12.9f), 12);
    EXPECT_EQ(game::BulletWeapon::WholeDamage(12.0f), 12);
    EXPECT_EQ(game::BulletWeapon::WholeDamage(0.99f), 0);
    EXPECT_EQ(game::BulletWeapon::WholeDamage(-3.7f), -3);
}

TEST_F(WeaponTest, ABuildingAndAVehicleTakeTheWholeDamageOfAHit) {
    StartArmed();
    auto* house = House({50.0f, 0.0f, 0.0f}, 100);
    GameObject* carGo = world().activeScene().CreateObject("Car");
    // Kept inactive while the wreck, the model and the health are set up, so the car wakes
    // complete.
    carGo->SetActive(false);
    carGo->tag = "Car";
    AddObject(carGo, "Wreck", false);
    AddObject(carGo, "Model");
    auto* car = carGo->AddComponent<game::Car>();
    car->health = car->maxHp = 100.0f;
    carGo->SetActive(true);
    GameObject* shotGo = world().activeScene().CreateObject("Shot");
    auto* shot = shotGo->AddComponent<game::BulletWeapon>();
    shot->damage = 12.9f;
    Frames(1);
    // Hit is called directly, without a flying shot, so the test sees the damage rules alone. 12.9
    // counts as 12 for both targets and leaves each at 88, even though the car's health is a
    // float.
    shot->Hit(house->gameObject());
    shot->Hit(carGo);
    EXPECT_EQ(house->health, 88);
    EXPECT_FLOAT_EQ(car->health, 88.0f);
    // The one that brings it down counts as the weapon's.
    shot->damage = 100.0f;
    // 100 is more than the 88 left, so this hit brings both down and each count goes to one.
    shot->Hit(house->gameObject());
    shot->Hit(carGo);
    EXPECT_EQ(WeaponStats::Get().buildings, 1);
    EXPECT_EQ(WeaponStats::Get().cars, 1);
    // Hits the same building once more after its fall; the count must stay at one.
    shot->Hit(house->gameObject());
    EXPECT_EQ(WeaponStats::Get().buildings, 1) << "a fallen building is not brought down again";
}

TEST_F(WeaponTest, WeaponKillsOfPeopleAndSoldiersGiveNoScoreAndNoCount) {
    // The level asks for both kinds of target, so a kill that was wrongly credited to a mission
    // would show in the counts read below.
    StartArmed({{game::TypeMission::People, 5}, {game::TypeMission::Soldier, 5}});
    auto* person = Person({40.0f, 0.0f, 0.0f});
    GameObject* soldierGo = world().activeScene().CreateObject("Soldier");
    // The soldier carries the same tag as the civilian, yet the statistics must list the two
    // apart. The tag alone cannot tell them from each other.
    soldierGo->tag = "People";
    soldierGo->transform().SetPosition({44.0f, 0.0f, 0.0f});
    soldierGo->AddComponent<engine::Animator>();
    soldierGo->AddComponent<engine::NavMeshAgent>();
    auto* soldier = soldierGo->AddComponent<game::ArmyManager>();
    auto* body = soldierGo->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    GameObject* shotGo = world().activeScene().CreateObject("Shot");
    shotGo->transform().SetPosition({42.0f, 0.0f, -5.0f});
    auto* shot = shotGo->AddComponent<game::BulletWeapon>();
    shot->forceDamage = 10.0f;
    Frames(1);
    // Each target is hit twice. The second hit finds a victim that is already dying and must not
    // count it again, so both totals end at one.
    for (int i = 0; i < 2; ++i) {
        shot->Hit(person->gameObject());
        shot->Hit(soldierGo);
    }
    EXPECT_TRUE(person->gameObject()->GetComponent<engine::Animator>()->IsTriggerSet("die"));
    EXPECT_TRUE(soldier->dying());
    EXPECT_FALSE(soldier->dead()) << "dead() is for trampled soldiers";
    EXPECT_EQ(score->curScore, 0);
    EXPECT_EQ(map->Destroyed(game::TypeMission::People), 0);
    EXPECT_EQ(map->Destroyed(game::TypeMission::Soldier), 0);
    EXPECT_EQ(WeaponStats::Get().people, 1);
    EXPECT_EQ(WeaponStats::Get().soldiers, 1);
    // Pushed away from the shot, harder the farther: the body is loose now.
    EXPECT_FALSE(body->isKinematic);
    // The shot keeps the body it pushed last. The soldier is hit after the person in each round,
    // so it is his.
    EXPECT_EQ(shot->rigid.Get(), body);
}

// --- the kinds ---------------------------------------------------------------------------------------------

TEST_F(WeaponTest, ARocketFliesThroughAFearRangeAndItsBlastHitsEverythingInItsSphere) {
    StartArmed();
    // The rocket starts here and flies along +z; the distances below are measured from this point.
    const glm::vec3 base{100.0f, 1.0f, 0.0f};
    GameObject* range = world().activeScene().CreateObject("Range");
    range->tag = "Range";
    range->transform().SetPosition(base + glm::vec3(0.0f, 0.0f, 10.0f));
    // A trigger sphere around z = 10 with radius 3, so the flight path runs through it from 7 to
    // 13. Touching it must not set the rocket off.
    auto* rangeCol = range->AddComponent<engine::SphereCollider>();
    rangeCol->radius = 3.0f;
    rangeCol->isTrigger = true;
    // The block is 4 wide, so its near face is at z = 28 and the rocket bursts a little before
    // that. The two near people are about 3.4 from there, inside the blast radius of 7, and 3 to
    // the side, so the rocket passes between them without contact. The far one is more than 17
    // away.
    auto* house = House(base + glm::vec3(0.0f, 0.0f, 30.0f), 1000);
    auto* near0 = Person(base + glm::vec3(-3.0f, 0.0f, 26.0f));
    auto* near1 = Person(base + glm::vec3(3.0f, 0.0f, 26.0f));
    auto* far = Person(base + glm::vec3(0.0f, 0.0f, 45.0f));
    GameObject* boom = world().templateScene().CreateObject("boom");

    GameObject* rocketGo = world().activeScene().CreateObject("Rocket");
    rocketGo->transform().SetPosition(base);
    auto* rb = rocketGo->AddComponent<engine::Rigidbody>();
    rb->useGravity = false;
    auto* col = rocketGo->AddComponent<engine::SphereCollider>();
    col->radius = 0.4f;
    col->isTrigger = true;
    auto* rocket = rocketGo->AddComponent<game::Rocket>();
    rocket->damage = 50.0f;
    rocket->force = 1500.0f;  // 30 m/s for a body of 1 kg
    rocket->rangeAOE = 7.0f;
    rocket->lifeTime = 5.0f;
    rocket->explosePrefabs = engine::Template(boom);
    GameObject* aimAt = world().activeScene().CreateObject("Aim");
    aimAt->transform().SetPosition(base + glm::vec3(0.0f, 0.0f, 30.0f));
    Frames(1);
    rocket->Shoot(aimAt);
    // Watches for four seconds, less than the rocket's five-second life, so a rocket that is gone
    // by then must have struck something. At 30 m/s the building is about one second away.
    for (int i = 0; i < 4 * 60 && rocketGo->activeSelf(); ++i) Frames(1);
    ASSERT_FALSE(rocketGo->activeSelf());
    // Exactly 50 is lost: the building is both what the rocket struck and inside the blast, yet it
    // takes the damage once.
    EXPECT_EQ(house->health, 950);
    EXPECT_TRUE(near0->gameObject()->GetComponent<engine::Animator>()->IsTriggerSet("die"));
    EXPECT_TRUE(near1->gameObject()->GetComponent<engine::Animator>()->IsTriggerSet("die"));
    EXPECT_FALSE(far->gameObject()->GetComponent<engine::Animator>()->IsTriggerSet("die"));
    // It burst at the building, not at the fear range on the way.
    const auto it = factory->dictParent.find("boom");
    ASSERT_NE(it, factory->dictParent.end());
    ASSERT_EQ(it->second->childCount(), 1);
    // The fear range ends at z = 13 and the building begins at 28, so a burst beyond 20 can only
    // belong to the building.
    EXPECT_GT(it->second->GetChild(0)->transform().position().z, 20.0f);
}

TEST_F(WeaponTest, AFlameShowsAMarkPerHitGrowingMarksAndHidingSpares) {
    StartArmed();
    const glm::vec3 base{100.0f, 1.0f, 0.0f};
    GameObject* flameGo = world().activeScene().CreateObject("Flame");
    flameGo->transform().SetPosition(base);
    flameGo->AddComponent<engine::LineRenderer>();
    GameObject* head = AddObject(flameGo, "Head");
    // Two more marks than the first burn needs, so the test can see the spare ones being hidden.
    for (int i = 0; i < 5; ++i) AddObject(head, "Mark" + std::to_string(i));
    auto* flame = flameGo->AddComponent<game::Flame>();
    flame->range = 40.0f;
    flame->headEffect = head;
    flame->eff = engine::Template(world().templateScene().CreateObject("burn"));
    std::vector<GameObject*> blocks;
    // Cubes of 2 at z = 5, 9 and 13, with gaps of 2 between them and all on the flame's line. The
    // flame has to pass through each one to report three hits.
    for (int i = 0; i < 3; ++i) blocks.push_back(Block("CanDestroy", base + glm::vec3(0, 0, 5.0f + 4.0f * i)));
    Frames(1);
    const glm::vec3 ahead = base + glm::vec3(0.0f, 0.0f, 40.0f);
    flame->Burn(ahead);
    ASSERT_EQ(flame->count, 3);
    ASSERT_EQ(head->childCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(head->GetChild(i)->activeSelf(), i < 3) << i;
    for (int i = 0; i < 3; ++i) {
        // Mark i sits on hit i, whatever order the query gave them in.
        EXPECT_LT(glm::distance(head->GetChild(i)->transform().position(), flame->hit[static_cast<size_t>(i)].point),
                  1e-4f);
        EXPECT_EQ(flame->listTarget[static_cast<size_t>(i)].Get(), flame->hit[static_cast<size_t>(i)].gameObject);
    }
    // The head itself goes to the point the flame is aimed at, while its child marks go to the
    // hits.
    EXPECT_LT(glm::distance(head->transform().position(), ahead), 1e-3f);

    // Four more blocks, at z = 17 to 29, still within the range of 40. That makes seven hits for
    // five marks, so the flame must add two.
    for (int i = 3; i < 7; ++i) blocks.push_back(Block("CanDestroy", base + glm::vec3(0, 0, 5.0f + 4.0f * i)));
    Frames(1);
    flame->Burn(ahead);
    ASSERT_EQ(flame->count, 7);
    EXPECT_EQ(head->childCount(), 7) << "two marks grown for the two extra hits";
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(head->GetChild(i)->activeSelf()) << i;
    EXPECT_EQ(flame->listTarget.size(), 7u);
}

TEST_F(WeaponTest, ALaserKeepsHittingWhatTheAimLastHitAndNothingBeforeIt) {
    StartArmed();
    auto* house = House({300.0f, 0.0f, 0.0f}, 1000);
    game::WeaponItem* w = Beam(5.0f, 1);
    auto* laser = static_cast<game::LaserController*>(w->beam.Get());
    // The weapon holds its beam under a more general type. The cast holds because Beam always puts
    // a LaserController there.
    laser->damage = 10.0f;
    laser->timeDelay = laser->tmp = 0.1f;
    ASSERT_TRUE(Slot(0).TakeInHand());
    Frames(1);
    // Turn takes a change and not a target, so the current pitch is subtracted to arrive at 300.
    aim->Turn(300.0f - aim->xRot, 0.0f);                                   // 60 degrees up: the aim ray meets nothing
    engine::Input::Get().SetPadAxis(engine::PadAxis::TriggerRight, 1.0f);  // held: the beam burns
    fire->Press();
    // One second of count-down and then about 0.6 s of burning without a target, enough for
    // several ticks that must do no harm.
    RunSeconds(1.6f);
    ASSERT_TRUE(laser->isShoot);
    EXPECT_FALSE(aim->tfHit);
    EXPECT_EQ(house->health, 1000) << "no target yet: the ticks hit nothing";
    aim->tfHit = house->gameObject();  // what an earlier aim would have left
    RunSeconds(1.0f);
    // An aim ray that meets nothing leaves the last target in place. That is why the house keeps
    // losing health although the beam points at the sky.
    EXPECT_EQ(aim->tfHit.Get(), house->gameObject());
    // A tick every 0.1 s plus up to a frame: eight or nine in the second.
    EXPECT_LE(house->health, 1000 - 80);
    // At 10 damage a tick, the two bounds allow eight to ten ticks in the second. The beam has
    // five seconds of energy, so it cannot run out during the test.
    EXPECT_GE(house->health, 1000 - 100);
}

// --- drops ------------------------------------------------------------------------------------------------

TEST_F(WeaponTest, TheSpawnerDropsEachTemplateAlikeInsideItsRectangle) {
    StartArmed();
    GameObject* spawnGo = world().activeScene().CreateObject("SpawnGun");
    // Inactive until its area, timing and templates are set, so no drop is made with unfinished
    // settings.
    spawnGo->SetActive(false);
    spawnGo->transform().SetPosition({10.0f, 0.0f, -20.0f});
    auto* spawner = spawnGo->AddComponent<game::SpawnGun>();
    // x and z are full side lengths around the spawner. Drops may therefore lie up to 20 from x =
    // 10 and up to 10 from z = -20, which is what the position checks below measure.
    spawner->x = 40.0f;
    spawner->z = 20.0f;
    // Equal limits leave nothing random in the interval, so the number of drops can be foretold.
    spawner->minTimeSpawn = spawner->maxTimeSpawn = 0.25f;
    for (const char* name : {"gunA", "gunB", "gunC"})
        spawner->guns.emplace_back(world().templateScene().CreateObject(name));
    spawnGo->SetActive(true);
    RunSeconds(75.1f);
    int total = 0;
    for (const char* name : {"gunA", "gunB", "gunC"}) {
        const auto it = factory->dictParent.find(name);
        ASSERT_NE(it, factory->dictParent.end()) << name;
        GameObject* pool = it->second.Get();
        total += pool->childCount();
        // Equal chances give each template about a hundred of at most 300 drops. The wide bounds
        // leave room for luck but would still catch a template that is favoured or left out.
        EXPECT_GT(pool->childCount(), 70) << name;
        EXPECT_LT(pool->childCount(), 130) << name;
        for (int i = 0; i < pool->childCount(); ++i) {
            const glm::vec3 p = pool->GetChild(i)->transform().position();
            EXPECT_LE(std::abs(p.x - 10.0f), 20.0f);
            EXPECT_LE(std::abs(p.z + 20.0f), 10.0f);
            EXPECT_EQ(p.y, 0.0f);
        }
    }
    // One drop every quarter second (a frame more now and then), each a fresh copy while the others lie.
    EXPECT_GE(total, 280);
    EXPECT_LE(total, 300);
}

// Pick-ups are made ahead, with the level: the first drops take them without growing the pool; a drop
// past them makes a fresh copy, for a pick-up lying on the ground is never taken by a later drop.
TEST_F(WeaponTest, DropsTakeThePickUpsMadeAheadAndNeverOneLyingOnTheGround) {
    StartArmed();
    const engine::Template gunA(world().templateScene().CreateObject("gunA"));
    factory->Prewarm(gunA, 2);
    // `at` throws if the prewarming made no pool under the template's name, so the test stops here
    // and not on a null pointer.
    GameObject* pool = factory->dictParent.at("gunA").Get();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->childCount(), 2);
    EXPECT_FALSE(pool->GetChild(0)->activeSelf());
    EXPECT_FALSE(pool->GetChild(1)->activeSelf());

    // The first two drops switch on the two waiting copies, so the pool stays at two. The third
    // finds none inactive and has to add a copy.
    GameObject* first = factory->SpawnObjectPool(gunA, nullptr, {1.0f, 0.0f, 0.0f});
    GameObject* second = factory->SpawnObjectPool(gunA, nullptr, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(pool->childCount(), 2);
    GameObject* third = factory->SpawnObjectPool(gunA, nullptr, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(pool->childCount(), 3);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    // The first two must still lie where they were dropped; had the third drop reused one of them,
    // that one would have moved to x = 3.
    EXPECT_EQ(first->transform().position(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(second->transform().position(), glm::vec3(2.0f, 0.0f, 0.0f));
}

}  // namespace
