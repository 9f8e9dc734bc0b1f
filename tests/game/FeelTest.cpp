// How the level feels rather than its rules: the camera keeping the dinosaur in view, the shake and the
// brief freeze of big impacts with the comfort setting, a building's wear, and the arrow to the next target.

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioGroup.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Highlights.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Shake.hpp"
#include "game/city/Vehicle.hpp"
#include "game/dinosaur/BiteSwipe.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/level/Comfort.hpp"
#include "game/level/Impacts.hpp"
#include "game/level/MissionPointer.hpp"
#include "game/level/ScreenBox.hpp"
#include "tests/game/DinoFixture.hpp"

namespace {

using game::CameraView;

class FeelTest : public gametest::DinoFixture {
protected:
    // The level with its camera following the dinosaur.
    void StartWithCamera(std::vector<game::Mission> missions = {{game::TypeMission::Car, 5}}) {
        StartLevel(nullptr, false, missions);
        camGo = world().activeScene().CreateObject("Main Camera");
        camGo->AddComponent<engine::Camera>();
        follow = camGo->AddComponent<game::CameraFollow>();
        Frames(2);
    }
    glm::vec3 Anchor() const { return player->cam->transform().position(); }
    // Degrees between the camera's rotation and the anchor's.
    float TurnFromAnchor() const {
        const float d = std::abs(glm::dot(camGo->transform().rotation(), player->cam->transform().rotation()));
        return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
    }
    engine::GameObject* Box(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        engine::GameObject* go = world().activeScene().CreateObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }

    engine::GameObject* camGo = nullptr;
    game::CameraFollow* follow = nullptr;
};

TEST_F(FeelTest, TheCameraComesInFrontOfAWallAndGoesBackOnceItIsGone) {
    StartWithCamera();
    EXPECT_LT(glm::length(camGo->transform().position() - Anchor()), 1e-4f) << "nothing in the way: at the anchor";

    // A tall wall across the way between the dinosaur's shoulders (8 m up) and the anchor (25 m behind).
    engine::GameObject* wall = Box("Wall", {0.0f, 10.0f, -12.0f}, {60.0f, 40.0f, 1.0f});
    Frames(2);
    const glm::vec3 at = camGo->transform().position();
    EXPECT_GT(at.z, -11.5f) << "the camera must stand on the dinosaur's side of the wall";
    EXPECT_TRUE(
        engine::Physics::OverlapSphere(at, 0.05f, CameraView::SolidMask(), engine::QueryTriggers::Ignore).empty());
    EXPECT_FALSE(CameraView::Blocked(at, CameraView::Focus(*player)));

    wall->SetActive(false);
    RunSeconds(3.0f);
    EXPECT_LT(glm::length(camGo->transform().position() - Anchor()), 0.05f) << "back out at the anchor";
}

TEST_F(FeelTest, BoxedInAgainstAWallTheCameraClimbsRatherThanStandingInIt) {
    StartWithCamera();
    // A wall right behind the dinosaur: no room to stand between them, so it looks down from above.
    Box("Wall", {0.0f, 10.0f, -4.6f}, {60.0f, 20.0f, 1.0f});
    Frames(2);
    const glm::vec3 at = camGo->transform().position();
    EXPECT_TRUE(
        engine::Physics::OverlapSphere(at, 0.05f, CameraView::SolidMask(), engine::QueryTriggers::Ignore).empty());
    EXPECT_FALSE(CameraView::Blocked(at, CameraView::Focus(*player)));
    EXPECT_GT(at.y, CameraView::Focus(*player).y);
}

TEST_F(FeelTest, APropThrownPastTheLensIsHiddenAndShowsAgainFarther) {
    StartWithCamera();
    engine::GameObject* lamp = Box("Lamp", Anchor() + glm::vec3(0.5f, 0.0f, 0.0f), {0.4f, 4.0f, 0.4f});
    lamp->AddComponent<engine::Rigidbody>()->useGravity = false;
    auto* look = lamp->AddComponent<engine::MeshRenderer>();
    Frames(2);
    EXPECT_FALSE(look->enabled());
    lamp->transform().SetPosition(player->transform().position() + glm::vec3(30.0f, 0.0f, 30.0f));
    Frames(2);
    EXPECT_TRUE(look->enabled());
}

// A collapse close by shakes the view and fades to nothing; the comfort setting turns it down or off.
TEST_F(FeelTest, AShakeFadesToNothingAndFollowsTheComfortSetting) {
    struct Case {
        int comfort;
        float least, most;  // the largest turn away from the anchor while it shakes, degrees
    };
    for (const Case c : {Case{game::Comfort::FULL, 0.8f, 10.0f}, Case{game::Comfort::GENTLE, 0.1f, 1.5f},
                         Case{game::Comfort::OFF, 0.0f, 0.0f}}) {
        SCOPED_TRACE(game::Comfort::Name(c.comfort));
        TearDown();
        SetUp();
        game::Comfort::Set(c.comfort);
        StartWithCamera();
        game::Impacts::Collapse(player->transform().position() + glm::vec3(12.0f, 0.0f, 0.0f), 30.0f);
        float most = 0.0f;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            most = std::max(most, TurnFromAnchor());
        }
        EXPECT_GE(most, c.least);
        EXPECT_LE(most, c.most);
        RunSeconds(1.0f);
        EXPECT_EQ(follow->view.shake.trauma(), 0.0f);
        EXPECT_LT(TurnFromAnchor(), 1e-3f) << "the shake must end at rest";
    }
}

// A collapse close by dips what runs under the action (here the dinosaur's footsteps) and not the
// crash channels; the dip is over in its 1.2 s, back at full. A small bump dips nothing.
TEST_F(FeelTest, ABigImpactDipsTheBackgroundSoundsAndTheyComeBackToFull) {
    StartWithCamera();
    voice->group = game::BACKGROUND_GROUP;  // as the dinosaur templates have it
    voice->clip = "steps";
    voice->loop = true;
    voice->volume = 0.5f;
    voice->Play();
    engine::AudioSource* crash = sound->Channel(game::SoundChannel::FIRST_EFFECT);
    crash->clip = "crash1";
    crash->loop = true;
    crash->Play();
    Frames(1);
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    ASSERT_NE(audio, nullptr);
    const auto& device = static_cast<engine::NullAudioBackend&>(audio->backend());
    auto gain = [&](const engine::AudioSource* s) { return device.voice(audio->VoiceOf(*s)).params.gain; };
    const engine::AudioGroup& background = engine::AudioGroup::Get(game::BACKGROUND_GROUP);

    game::Impacts::At(player->transform().position() + glm::vec3(30.0f, 0.0f, 0.0f), 1.0f);
    Frames(1);
    EXPECT_FALSE(background.dipping()) << "a small bump far off";

    game::Impacts::Collapse(player->transform().position() + glm::vec3(12.0f, 0.0f, 0.0f), 30.0f);
    Frames(1);
    EXPECT_NEAR(gain(voice), 0.5f * (1.0f - CameraView::DUCK_DEPTH), 1e-4f);
    EXPECT_FLOAT_EQ(gain(crash), crash->volume);
    RunSeconds(CameraView::DUCK_SECONDS + 0.2f);
    EXPECT_FALSE(background.dipping());
    EXPECT_FLOAT_EQ(background.gain(), 1.0f);
    EXPECT_FLOAT_EQ(gain(voice), 0.5f);
}

TEST_F(FeelTest, TheShakeItselfDrainsToExactlyZero) {
    game::CameraShake shake;
    shake.Add(0.7f);
    shake.Add(0.7f);
    EXPECT_EQ(shake.trauma(), 1.0f);
    glm::vec3 turn = shake.Step(1.0f / 60.0f);
    EXPECT_GT(glm::length(turn), 0.0f);
    for (int i = 0; i < 60; ++i) turn = shake.Step(1.0f / 60.0f);
    EXPECT_EQ(shake.trauma(), 0.0f);
    EXPECT_EQ(turn, glm::vec3(0.0f));
    shake.Add(-1.0f);
    EXPECT_EQ(shake.trauma(), 0.0f);
}

TEST_F(FeelTest, AShakeGrowsWithSizeAndFadesWithDistance) {
    const float reach = 30.0f;
    EXPECT_GT(game::Impacts::Amount(30.0f, 10.0f, reach), game::Impacts::Amount(5.0f, 10.0f, reach));
    EXPECT_GT(game::Impacts::Amount(12.0f, 10.0f, reach), game::Impacts::Amount(12.0f, 60.0f, reach));
    EXPECT_EQ(game::Impacts::Amount(12.0f, 500.0f, reach), 0.0f);
    // Twice the dinosaur (its anchor twice as far) feels the same impact at twice the distance the same way.
    EXPECT_NEAR(game::Impacts::Amount(12.0f, 40.0f, reach), game::Impacts::Amount(12.0f, 80.0f, 2 * reach), 1e-5f);
}

TEST_F(FeelTest, TheFreezeOfABigCollapseLastsAFewFramesAndLeavesAPauseAlone) {
    StartWithCamera();
    const glm::vec3 near = player->transform().position() + glm::vec3(10.0f, 0.0f, 0.0f);
    game::Impacts::Collapse(near, 10.0f);  // a low building freezes nothing
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    game::Impacts::Collapse(near, 40.0f);
    EXPECT_EQ(engine::Time::timeScale(), CameraView::HIT_STOP_SCALE);
    Frames(CameraView::HIT_STOP_FRAMES);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Paused during the freeze: the pause holds.
    RunSeconds(1.0f);
    game::Impacts::Collapse(near, 40.0f);
    engine::Time::SetTimeScale(0.0f);
    Frames(CameraView::HIT_STOP_FRAMES + 2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(FeelTest, ABuildingWornDownDarkensAndLeansBeforeItFalls) {
    StartWithCamera();
    engine::GameObject* unit = world().activeScene().CreateObject("Building");
    unit->transform().SetPosition(player->transform().position() + glm::vec3(0.0f, 0.0f, 20.0f));
    engine::GameObject* block = AddObject(unit, "Block");
    block->tag = "House";
    block->AddComponent<engine::BoxCollider>()->size = {10.0f, 20.0f, 10.0f};
    engine::GameObject* model = AddObject(block, game::MODEL_CHILD);
    auto* walls = AddObject(model, "Body")->AddComponent<engine::MeshRenderer>();
    auto* building = block->AddComponent<game::BuildingContruction>();
    building->health = 100;
    Frames(1);

    building->GetHit(20);
    EXPECT_LT(walls->color.r, 1.0f) << "soot shows from the first hit";
    EXPECT_EQ(building->wear.tilt(), 0.0f) << "it leans only when badly hurt";
    const float early = walls->color.r;
    building->GetHit(60);
    EXPECT_LT(walls->color.r, early);
    EXPECT_GT(building->wear.tilt(), 0.0f);
    // It leans away from the dinosaur (standing at -z of it): its top moves to +z.
    EXPECT_GT((model->transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f)).z, 0.0f);
}

class PointerTest : public FeelTest {
protected:
    void StartWithPointer(std::vector<game::Mission> missions) {
        engine::Input::Get().SetScreenSize({1280, 720});
        world().AddSystem(&events);
        StartWithCamera(missions);
        engine::GameObject* canvasGo = world().activeScene().CreateObject("Canvas");
        canvasGo->AddComponent<engine::RectTransform>();
        canvasGo->AddComponent<engine::Canvas>();
        engine::GameObject* area = AddObject(canvasGo, "Pointer");
        auto* rt = area->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->sizeDelta = {0.0f, 0.0f};
        arrow = AddObject(area, "Arrow");
        arrow->AddComponent<engine::RectTransform>()->sizeDelta = {56.0f, 56.0f};
        image = arrow->AddComponent<engine::Image>();
        pointer = area->AddComponent<game::MissionPointer>();
        Frames(2);
    }
    void TearDown() override {
        world().RemoveSystem(&events);
        FeelTest::TearDown();
    }
    engine::GameObject* Thing(const std::string& tag, const glm::vec3& offset) {
        engine::GameObject* go = world().activeScene().CreateObject(tag);
        go->tag = tag;
        go->transform().SetPosition(player->transform().position() + offset);
        if (tag == "Car") go->AddComponent<game::Vehicle>();
        if (tag == "House") go->AddComponent<game::BuildingContruction>();
        if (tag == "People") go->AddComponent<game::PeopleManager>();
        return go;
    }
    glm::vec2 ArrowAt() const { return arrow->GetComponent<engine::RectTransform>()->anchoredPosition; }

    engine::EventSystem events;
    engine::GameObject* arrow = nullptr;
    engine::Image* image = nullptr;
    game::MissionPointer* pointer = nullptr;
};

TEST_F(PointerTest, ItAimsAtTheNearestTargetOfAMissionStillOpen) {
    StartWithPointer({{game::TypeMission::Car, 5}, {game::TypeMission::Building, 1}});
    Destroyed(game::TypeMission::Building);  // the building mission is done
    engine::GameObject* far = Thing("Car", {0.0f, 0.0f, 60.0f});
    engine::GameObject* near = Thing("Car", {40.0f, 0.0f, -10.0f});
    Thing("House", {5.0f, 0.0f, 5.0f});   // nearer, but its mission is met
    Thing("People", {2.0f, 0.0f, 2.0f});  // nearer still, but no mission wants people
    Frames(game::MissionPointer::RELIST_FRAMES + 1);
    EXPECT_EQ(pointer->target(), near);
    EXPECT_FALSE(pointer->inView()) << "to the right of the camera, out of the picture";
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_GT(ArrowAt().x, 500.0f) << "at the right edge";
    EXPECT_EQ(image->sprite, "icon_arrow0");

    near->SetActive(false);  // gone
    Frames(1);
    EXPECT_EQ(pointer->target(), far);
    EXPECT_TRUE(pointer->inView()) << "straight ahead";
    EXPECT_EQ(image->sprite, "icon_arrow" + std::to_string(game::MissionPointer::ARROW_DOWN));

    for (int i = 0; i < 5; ++i) Destroyed(game::TypeMission::Car);
    Frames(1);
    EXPECT_EQ(pointer->target(), nullptr);
    EXPECT_FALSE(arrow->activeSelf()) << "every mission met: nothing to point at";
}

TEST_F(PointerTest, ATargetBehindTheCameraIsPointedAtFromTheBottom) {
    StartWithPointer({{game::TypeMission::Car, 5}});
    Thing("Car", {0.0f, 0.0f, -80.0f});
    Frames(game::MissionPointer::RELIST_FRAMES + 1);
    ASSERT_NE(pointer->target(), nullptr);
    EXPECT_FALSE(pointer->inView());
    EXPECT_LT(ArrowAt().y, -250.0f);
    EXPECT_EQ(image->sprite, "icon_arrow6");
}

TEST_F(PointerTest, ATargetOnScreenGlowsUntilItIsDoneOrOutOfTheView) {
    StartWithPointer({{game::TypeMission::Car, 1}, {game::TypeMission::Building, 1}});
    engine::GameObject* car = Thing("Car", {0.0f, 0.0f, 60.0f});
    engine::GameObject* house = Thing("House", {0.0f, 0.0f, 90.0f});
    house->AddComponent<engine::MeshRenderer>()->mesh = "box";
    house->transform().SetLocalScale(glm::vec3{12.0f, 30.0f, 12.0f});
    Frames(game::MissionPointer::RELIST_FRAMES + 1);
    ASSERT_EQ(pointer->target(), car);
    EXPECT_EQ(pointer->outlined(), car);
    EXPECT_TRUE(engine::Highlights::Get().Has(car));
    EXPECT_FALSE(engine::Highlights::Get().Has(house)) << "only the one pointed at glows";

    // Out of the picture, behind the camera: no glow, the edge arrow instead.
    car->transform().SetPosition(player->transform().position() + glm::vec3(0.0f, 0.0f, -80.0f));
    Frames(1);
    EXPECT_EQ(pointer->target(), car);
    EXPECT_EQ(pointer->outlined(), nullptr);
    EXPECT_FALSE(engine::Highlights::Get().Has(car));

    // Done: the car mission is met, the pointer moves on to the building, which glows in turn.
    car->transform().SetPosition(player->transform().position() + glm::vec3(0.0f, 0.0f, 60.0f));
    Destroyed(game::TypeMission::Car);
    Frames(1);
    EXPECT_FALSE(engine::Highlights::Get().Has(car));
    EXPECT_EQ(pointer->target(), house);
    EXPECT_TRUE(engine::Highlights::Get().Has(house));

    // A long building whose middle is out of the picture but whose end shows still counts as in view.
    house->transform().SetLocalScale(glm::vec3{60.0f, 30.0f, 12.0f});
    house->transform().SetPosition(player->transform().position() + glm::vec3(140.0f, 15.0f, 90.0f));
    ASSERT_GT(camGo->GetComponent<engine::Camera>()->WorldToScreenPoint(house->transform().position(), {1280, 720}).x,
              1280.0f);
    Frames(1);
    EXPECT_TRUE(engine::Highlights::Get().Has(house));

    Destroyed(game::TypeMission::Building);
    Frames(1);
    EXPECT_EQ(pointer->outlined(), nullptr);
    EXPECT_TRUE(engine::Highlights::Get().entries().empty()) << "every mission met: nothing glows";
}

TEST_F(PointerTest, TheHangingArrowGivesWayOverTheDinosaur) {
    StartWithPointer({{game::TypeMission::Car, 1}});
    engine::GameObject* body = AddObject(dino, "Body");
    body->AddComponent<engine::MeshRenderer>()->mesh = "box";
    body->transform().SetLocalPosition(glm::vec3{0.0f, 7.0f, 0.0f});
    body->transform().SetLocalScale(glm::vec3{6.0f, 14.0f, 20.0f});
    // Just ahead of the dinosaur, low: seen from the camera behind and above, it lies over the body.
    engine::GameObject* car = Thing("Car", {0.0f, 0.0f, 12.0f});
    Frames(game::MissionPointer::RELIST_FRAMES + 1);
    ASSERT_EQ(pointer->target(), car);
    EXPECT_TRUE(pointer->inView());
    EXPECT_TRUE(engine::Highlights::Get().Has(car));
    // Over the dinosaur's head, not on its back: clear of the dinosaur's box on screen.
    const auto* cam = camGo->GetComponent<engine::Camera>();
    const game::ScreenBox seen = game::ScreenBox::Of(*dino, *cam, {1280.0f, 720.0f});
    ASSERT_TRUE(seen.valid);
    ASSERT_TRUE(arrow->activeSelf());
    const float arrowBottom = 360.0f - (ArrowAt().y - 28.0f);  // screen pixels, y down
    EXPECT_LE(arrowBottom, seen.min.y + 1.0f);
    // Pressed against the top of the screen there is no room: the glow alone shows it.
    body->transform().SetLocalScale({6.0f, 40.0f, 20.0f});
    body->transform().SetLocalPosition({0.0f, 20.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(engine::Highlights::Get().Has(car)) << "the glow still shows it";

    car->transform().SetPosition(player->transform().position() + glm::vec3(30.0f, 0.0f, 60.0f));
    Frames(1);
    EXPECT_TRUE(pointer->inView());
    EXPECT_TRUE(arrow->activeSelf()) << "ahead to the right, clear of the dinosaur";
}

}  // namespace

namespace {

TEST_F(FeelTest, ABiteShowsASwipeInFrontOfTheHeadThatGoesAway) {
    StartWithCamera();
    engine::GameObject* tpl = world().templateScene().CreateObject("bite_swipe");
    game::DataManager::Get()->biteSwipe = engine::Template(tpl);
    player->Bite();
    Frames(1);
    engine::GameObject* swipe = world().activeScene().Find("bite_swipe(Clone)");
    ASSERT_NE(swipe, nullptr);
    // In front of the body (its box reaches 4 m ahead of the dinosaur's origin), above its middle.
    const glm::vec3 local = dino->transform().InverseTransformPoint(swipe->transform().position());
    EXPECT_NEAR(local.z, 4.0f, 1e-3f);
    EXPECT_GT(local.y, 5.0f);
    RunSeconds(game::BiteSwipe::SWIPE_SECONDS + 0.1f);
    EXPECT_EQ(world().activeScene().Find("bite_swipe(Clone)"), nullptr);
}

}  // namespace
