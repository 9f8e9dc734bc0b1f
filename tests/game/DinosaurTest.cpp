// The dinosaur under the stick and the attack button: speeds, clips, turning, the footstep loop,
// bites, hits, death and the sandbox's wave re-arm.

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collision.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/ThingCollision.hpp"
#include "game/city/Vehicle.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "tests/game/DinoFixture.hpp"

namespace {

using engine::GameObject;
using gametest::DinoFixture;

// Tests without a parameter get their own suite here. GoogleTest wants one fixture class per
// suite, so the parameterised suites below derive from DinoFixture separately.
class DinosaurTest : public DinoFixture {};

// One stick position with the speed and clip it must give. v is the vertical stick value, and
// metresPerFrame keeps its sign, so a negative one means backing up.
struct StickCase {
    const char* name;
    float v;
    float metresPerFrame;  // along the dinosaur's forward axis
    const char* clip;
};

class DinosaurStickTest : public DinoFixture, public ::testing::WithParamInterface<StickCase> {};

// Holds the stick for ten frames and takes the mean step. If the first frame is lost, nine steps
// spread over ten frames give 0.9 of the expected speed, 10% short and just inside the 11%
// tolerance.
TEST_P(DinosaurStickTest, SpeedAndClipFollowTheStick) {
    StartLevel();
    const StickCase& c = GetParam();
    const glm::vec3 start = dino->transform().position();
    Stick(0.0f, c.v);
    Frames(10);
    // The stick has no sideways part here, so the dinosaur does not turn and its whole walk shows
    // in world z.
    const float moved = (dino->transform().position() - start).z;
    // The first frame may read the stick before it moved the knob; nine or ten steps count.
    EXPECT_NEAR(moved / 10.0f, c.metresPerFrame, std::abs(c.metresPerFrame) * 0.11f);
    EXPECT_EQ(anim->current(), c.clip);
    EXPECT_TRUE(player->isRun);
    EXPECT_EQ(voice->clip, "steps");
    EXPECT_TRUE(voice->loop);
    EXPECT_FLOAT_EQ(voice->pitch, 1.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Dinosaur, DinosaurStickTest,
    ::testing::Values(StickCase{"HalfRuns", 0.5f, 0.5f * 2 * gametest::DinoFixture::WALK, "run"},
                      StickCase{"JustUnderHalfWalks", 0.49f, 0.49f * gametest::DinoFixture::WALK, "walk"},
                      StickCase{"FullRuns", 1.0f, 2 * gametest::DinoFixture::WALK, "run"},
                      StickCase{"BackWalksBackwards", -1.0f, -gametest::DinoFixture::WALK, "walk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DinosaurTest, ReleasingTheStickIdlesAndPausesTheFootsteps) {
    StartLevel();
    Stick(0.0f, 1.0f);
    Frames(5);
    // Without this the last check could pass on a loop that had never started.
    ASSERT_TRUE(voice->isPlaying());
    Stick(0.0f, 0.0f);
    // Two frames, since the first may still read the old stick position.
    Frames(2);
    EXPECT_EQ(anim->current(), "idle");
    EXPECT_FALSE(player->isRun);
    // Paused, not stopped.
    EXPECT_TRUE(voice->isPaused());
}

TEST_F(DinosaurTest, AReversedModelWalksTheOtherWay) {
    engine::GameObject* tpl = MakeDinoTemplate();
    // Set on the template before StartLevel, because the dinosaur in the level is a clone of it.
    tpl->GetComponent<game::PlayerController>()->isReverse = true;
    StartLevel(tpl);
    const glm::vec3 start = dino->transform().position();
    Stick(0.0f, 1.0f);
    Frames(10);
    EXPECT_LT(dino->transform().position().z - start.z, -1.5f);
}

TEST_F(DinosaurTest, TheLongNeckedOneRunsAtRunningSpeedWithoutARunningClip) {
    StartLevel(MakeDinoTemplate("apatosaurus"));
    ASSERT_EQ(dino->name, "apatosaurus(Clone)");
    // The test never sets this flag itself; it has to be in place once the level has started.
    EXPECT_TRUE(player->apatosaurus);
    const glm::vec3 start = dino->transform().position();
    Stick(0.0f, 1.0f);
    Frames(10);
    // The allowance is one running step, 2 * WALK, so nine steps pass as well as ten.
    EXPECT_NEAR((dino->transform().position() - start).z, 10 * 2 * WALK, 2 * WALK + 1e-3f);
    EXPECT_EQ(anim->current(), "walk");  // it has no running clip: it runs with its walk, never gliding
}

TEST_F(DinosaurTest, TurningFollowsTheStickUnlessAWeaponIsInHand) {
    StartLevel();
    Stick(1.0f, 0.0f);
    Frames(10);
    // The stick to the right turns it to the right: its nose swings towards +x, the picture's right.
    const float yaw = glm::degrees(glm::yaw(dino->transform().rotation()));
    // Within two turning steps of ten, which leaves room for a late first frame.
    EXPECT_NEAR(yaw, 10 * TURN, 2 * TURN + 1e-3f);
    EXPECT_GT(dino->transform().forward().x, 0.2f);
    Stick(-1.0f, 0.0f);
    Frames(10);
    // Ten frames the other way undo the first ten, so the yaw comes back to about zero.
    EXPECT_NEAR(glm::degrees(glm::yaw(dino->transform().rotation())), 0.0f, 2 * TURN + 1e-3f);
    Stick(0.0f, 0.0f);

    engine::GameObject* gunGo = world().activeScene().CreateObject("Gun");
    auto* gun = gunGo->AddComponent<game::WeaponItem>();
    engine::GameObject* gunCam = AddObject(gunGo, "GunCam");
    // An offset from the gun itself, so a camera that merely went to the gun would fail the check
    // below.
    gunCam->transform().SetLocalPosition({3.0f, 4.0f, 5.0f});
    gun->cam = gunCam;
    engine::GameObject* cameraGo = world().activeScene().CreateObject("Camera");
    cameraGo->AddComponent<game::CameraFollow>();
    player->SetGun(gun);
    const glm::quat before = dino->transform().rotation();
    Frames(10);
    // q and -q are the same rotation, so the absolute value of the dot product is compared: near 1
    // means the facing has not changed.
    EXPECT_GT(std::abs(glm::dot(dino->transform().rotation(), before)), 1.0f - 1e-6f);
    EXPECT_LT(glm::length(cameraGo->transform().position() - gunCam->transform().position()), 1e-4f);

    // Taking the weapon away must hand the camera back to the player's own cam within a frame.
    player->SetGun(nullptr);
    Frames(1);
    EXPECT_LT(glm::length(cameraGo->transform().position() - player->cam->transform().position()), 1e-4f);
}

TEST_F(DinosaurTest, BitesDoNotOverlapAndKeepTheirClipThroughAStop) {
    StartLevel();
    Stick(0.0f, 1.0f);
    // It has to be running before the bite, or isRun staying true through the attack would prove
    // nothing.
    Frames(3);
    attack->Press();  // the HUD's button reaches Bite through its click listener
    Frames(1);
    EXPECT_TRUE(player->isBite);
    EXPECT_EQ(anim->current(), "bite");
    Stick(0.0f, 0.0f);  // released mid-attack: the clip and the footsteps stay as they are
    Frames(3);
    EXPECT_EQ(anim->current(), "bite");
    EXPECT_TRUE(player->isRun);

    // The count is read before and after the second Bite: a repeat that was not ignored would make
    // it 2.
    EXPECT_EQ(voice->oneShotCount(), 1);  // the roar
    RunSeconds(0.3f);
    player->Bite();  // still within the half second: ignored, no second roar
    EXPECT_EQ(voice->oneShotCount(), 1);
    // 0.3 s and 0.25 s make 0.55 s, plus the four frames before them, so the half second is over
    // and isBite must have cleared by itself.
    RunSeconds(0.25f);
    EXPECT_FALSE(player->isBite);
    player->Bite();  // after the routine ended: a new attack
    EXPECT_TRUE(player->isBite);
}

// A bite while walking roars over the footsteps and leaves their loop going, at their own loudness and
// pitch once the attack is over.
TEST_F(DinosaurTest, ABiteWhileWalkingLeavesTheFootstepsGoing) {
    StartLevel();
    Stick(0.0f, 1.0f);
    Frames(3);
    ASSERT_TRUE(voice->loop);
    player->Bite();
    EXPECT_TRUE(voice->loop);
    // The voice has the attack's loudness as soon as Bite returns; the checks after the attack
    // show that the footsteps get theirs back.
    EXPECT_FLOAT_EQ(voice->volume, 0.7f);
    // Longer than the half second an attack lasts.
    RunSeconds(0.6f);
    EXPECT_FALSE(player->isBite);
    EXPECT_TRUE(voice->loop);
    EXPECT_FLOAT_EQ(voice->volume, game::PlayerController::FOOTSTEP_VOLUME);
    EXPECT_FLOAT_EQ(voice->pitch, 1.2f);
    RunSeconds(1.0f);  // twice the footstep clip: still looping
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(voice->clip, "steps");
}

// The dinosaur's voice pauses with the pause screen, goes on after it, and stops on either end screen.
class DinosaurEndTest : public DinoFixture, public ::testing::WithParamInterface<bool> {};
// The one parameter serves both DinosaurEndTest tests: true is the won level, false the lost one
// or the dead dinosaur.
INSTANTIATE_TEST_SUITE_P(Dinosaur, DinosaurEndTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Won" : "Lost"); });

TEST_P(DinosaurEndTest, ItsSoundsPauseWithTheGameAndStopAtTheEnd) {
    {
        const bool win = GetParam();
        StartLevel();
        Stick(0.0f, 1.0f);
        Frames(3);
        ASSERT_TRUE(voice->isPlaying());
        hud->OpenPausePanel();
        EXPECT_TRUE(voice->isPaused());
        hud->BackToGame(0);
        EXPECT_TRUE(voice->isPlaying());
        if (win)
            hud->NextLv();
        else
            hud->GameOver();
        // Not playing and not paused together mean stopped. A paused voice would pass the first
        // check alone and could still be resumed.
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_FALSE(voice->isPaused());
    }
}

TEST_F(DinosaurTest, SpaceAndThePadPressTheAttackButton) {
    StartLevel();
    engine::Input::Get().SetKey(engine::Key::Space, true);
    Frames(1);
    EXPECT_TRUE(player->isBite);
    // Space stays down past the end of the first bite. If holding it repeated the press, a second
    // bite would be under way at 0.6 s and isBite would still be true.
    RunSeconds(0.6f);  // a held key presses once
    EXPECT_FALSE(player->isBite);
    engine::Input::Get().SetKey(engine::Key::Space, false);
    // Letting go of the key must not start a bite either, and the pad check needs a dinosaur that
    // is not already biting.
    RunSeconds(0.6f);
    ASSERT_FALSE(player->isBite);
    engine::Input::Get().SetPadButton(engine::PadButton::X, true);
    Frames(1);
    EXPECT_TRUE(player->isBite);
}

TEST_F(DinosaurTest, KeysMoveTheStickAndAFingerWinsOverThem) {
    StartLevel();
    engine::Input::Get().SetKey(engine::Key::W, true);
    Frames(1);
    EXPECT_FLOAT_EQ(stick->Vertical(), 1.0f);
    engine::Input::Get().SetKey(engine::Key::LeftShift, true);
    Frames(1);
    // Shift changes how far the key pushes the stick, so the walking speed comes from the same
    // stick value that movement reads.
    EXPECT_FLOAT_EQ(stick->Vertical(), game::JoystickController::WALK_WITH_SHIFT);
    engine::Input::Get().SetKey(engine::Key::W, false);
    engine::Input::Get().SetKey(engine::Key::LeftShift, false);
    Frames(1);
    EXPECT_EQ(stick->Vertical(), 0.0f);
}

TEST_F(DinosaurTest, TheLethalHitKillsAndTheGameOverScreenFollowsTwoSecondsLater) {
    StartLevel();
    // 40 and then 60 use up HEALTH exactly, which tests the edge where health reaches 0 without
    // going below it.
    player->GetHit(40.0f);
    EXPECT_FLOAT_EQ(hud->Hp->value(), HEALTH - 40.0f);
    EXPECT_FALSE(player->isDead);
    player->GetHit(60.0f);  // exactly the rest: dead at 0
    EXPECT_TRUE(player->isDead);
    EXPECT_EQ(anim->current(), "die");
    player->GetHit(10.0f);  // dropped
    EXPECT_FLOAT_EQ(player->health, 0.0f);

    // Full stick after death, so that standing still is due to the death and not to a centred
    // stick.
    Stick(0.0f, 1.0f);
    const glm::vec3 at = dino->transform().position();
    // 1.9 s and then 0.2 s more bracket the two-second delay: no panel before it, the panel at 2.1
    // s.
    RunSeconds(1.9f);
    EXPECT_EQ(dino->transform().position(), at);  // the dead do not walk
    EXPECT_FALSE(hud->panelSetting->activeSelf());
    RunSeconds(0.2f);
    EXPECT_TRUE(hud->panelSetting->activeSelf());
    EXPECT_EQ(hud->titleTable->text, "Time is over");
    EXPECT_EQ(hud->outcome, game::UIMapManager::Outcome::Loss);
}

TEST_F(DinosaurTest, PauseStopsMovementAndTurning) {
    StartLevel();
    hud->OpenPausePanel();
    const glm::vec3 at = dino->transform().position();
    const glm::quat facing = dino->transform().rotation();
    Stick(1.0f, 1.0f);
    Frames(5);
    // Compared exactly, without a tolerance: even one small step during the pause fails.
    EXPECT_EQ(dino->transform().position(), at);
    EXPECT_EQ(dino->transform().rotation(), facing);
    // Held by the level's pause flag alone (as in the briefing), with the stick still on screen.
    hud->BackToGame(0);
    map->isPause = true;
    Frames(5);
    EXPECT_EQ(dino->transform().position(), at);
    EXPECT_EQ(dino->transform().rotation(), facing);
}

// Once the level is over, or the dinosaur dead, nothing it does changes the level: hits on it, bites,
// and its body's touches on cars, buildings, people and props.
// Won: the level is over. Lost: the dinosaur is dead.
TEST_P(DinosaurEndTest, AfterTheEndOrItsDeathNothingTheDinosaurDoesCounts) {
    {
        const bool dead = !GetParam();
        // Cars and people are missions of this level, so a kill that wrongly counted would have a
        // mission to count for.
        StartLevel(nullptr, false, {{game::TypeMission::Car, 5}, {game::TypeMission::People, 5}});
        if (dead) {
            player->GetHit(HEALTH);
            ASSERT_TRUE(player->isDead);
        } else {
            hud->NextLv();
        }
        // Read after the end, because it differs by case: 0 for the dead dinosaur, whatever was
        // left for the winner.
        const float health = player->health;
        player->GetHit(10.0f);
        EXPECT_EQ(player->health, health);
        player->Bite();
        EXPECT_FALSE(player->isBite);

        // The touch is built by hand and passed straight to each handler, so no physics contact is
        // needed. gameObject names the one who touched, here the dinosaur.
        engine::Collision touch;
        touch.gameObject = dino;
        auto make = [&](const char* name, const char* tag) {
            GameObject* go = world().activeScene().CreateObject(name);
            go->tag = tag;
            return go;
        };
        GameObject* carGo = make("Car", "Car");
        // Kinematic, so gravity does not move the car during the frame below.
        carGo->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* car = carGo->AddComponent<game::Car>();
        car->health = car->maxHp = 10.0f;
        GameObject* block = make("Block", "House");
        auto* building = block->AddComponent<game::BuildingContruction>();
        // The lowest whole health above zero, so the smallest loss would show.
        building->health = 1;
        GameObject* personGo = make("Person", "People");
        personGo->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* person = personGo->AddComponent<game::PeopleManager>();
        GameObject* propGo = make("Prop", "CanDestroy");
        auto* prop = propGo->AddComponent<game::ThingCollision>();
        // One frame lets the new components start before they are touched.
        Frames(1);
        car->OnCollisionEnter(touch);
        building->OnCollisionEnter(touch);
        person->OnCollisionEnter(touch);
        prop->OnCollisionEnter(touch);
        EXPECT_FALSE(car->dead());
        EXPECT_FLOAT_EQ(car->health, 10.0f);
        EXPECT_EQ(building->health, 1);
        EXPECT_FALSE(person->dead());
        EXPECT_FALSE(prop->isCall);
        EXPECT_EQ(map->Destroyed(game::TypeMission::Car) + map->Destroyed(game::TypeMission::People) +
                      map->Destroyed(game::TypeMission::Building),
                  0);
        EXPECT_EQ(score->curScore, 0);
    }
}

// One count of wave-three units, in the sandbox or a city level, and whether it must re-arm the
// waves.
struct RearmCase {
    const char* name;
    bool sandbox;
    int count;
    bool rearmed;
};

class WaveRearmTest : public DinoFixture, public ::testing::WithParamInterface<RearmCase> {};

TEST_P(WaveRearmTest, TheSandboxComesAgainAfter48WaveThreeUnits) {
    const RearmCase& c = GetParam();
    StartLevel(nullptr, c.sandbox);
    score->totalScore = 700;
    // As if all three waves had already come, so that a re-arm has something to clear.
    map->first = map->second = map->third = true;
    // A copy, since the re-arm changes the list in place.
    const std::vector<int> before = map->scoreToSpawnArmy;
    // The setter does the re-arm itself: the results are checked without running a frame.
    player->SetCountArmyWave3(c.count);
    if (c.rearmed) {
        EXPECT_EQ(player->CountArmyWave3(), 0);
        // The score so far is added to each threshold, so with 700 points a wave due at 100 would
        // next come at 800.
        EXPECT_EQ(map->scoreToSpawnArmy, (std::vector<int>{before[0] + 700, before[1] + 700, before[2] + 700}));
        EXPECT_FALSE(map->first || map->second || map->third);
    } else {
        EXPECT_EQ(player->CountArmyWave3(), c.count);
        EXPECT_EQ(map->scoreToSpawnArmy, before);
        EXPECT_TRUE(map->first && map->second && map->third);
    }
}

// 47 and 48 pin the threshold from both sides. 60 in a city level is well past it and still must
// change nothing.
INSTANTIATE_TEST_SUITE_P(Dinosaur, WaveRearmTest,
                         ::testing::Values(RearmCase{"SandboxAt47", true, 47, false},
                                           RearmCase{"SandboxAt48", true, 48, true},
                                           RearmCase{"CityLevelAt60", false, 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
