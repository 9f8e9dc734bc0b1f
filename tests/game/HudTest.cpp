// The level HUD as a player meets it: the real city level scene, driven by taps through the event
// system at the places the widgets are drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/platform/EventTranslator.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/GameTypes.hpp"
#include "game/core/Boot.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/DesktopSettings.hpp"
#include "game/dinosaur/JoystickController.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/Comfort.hpp"
#include "game/level/MapController.hpp"
#include "game/level/NarrowLayout.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "tests/game/ContentSession.hpp"
#include "tests/support/ScreenLayout.hpp"

namespace {

using engine::GameObject;
using engine::Input;
using engine::PointerEvent;
using game::UIMapManager;

// Opens a real level with the event system on and acts on it the way a player does: input is
// pushed, a frame runs, then the HUD's state is read. Helpers find widgets by path and tap them at
// their drawn centres.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override { Open(1, {1280, 720}); }
    void TearDown() override { Close(); }

    // Can be called again within a test. The old session ends before the next one opens. The
    // screen size is set before the scene loads, so the layout is made for it, and the managers
    // are booted first as well. Two frames run before the HUD and the map controller are fetched,
    // which gives the scene time to start.
    void Open(int scene, glm::ivec2 screen) {
        session.reset();
        game::SessionSetup setup = gametest::ContentSetup(3);
        setup.events = true;
        session = gametest::OpenContent(std::move(setup));
        ASSERT_NE(session, nullptr);
        Input::Get().SetScreenSize(screen);
        session->BootManagers();
        std::string error;
        ASSERT_TRUE(session->OpenScene(scene, error)) << error;
        ASSERT_TRUE(session->loader().errors().empty()) << session->loader().errors().front();
        Frames(2);
        hud = UIMapManager::Get();
        map = game::MapController::Get();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(map, nullptr);
    }
    void Close() { session.reset(); }

    void Frames(int n) { session->Frames(n); }
    // Turns seconds into frames at 60 a second, to the nearest frame: 2.1 becomes 126.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    static glm::vec2 CentreOf(const GameObject& go) {
        const auto* rt = go.GetComponent<engine::RectTransform>();
        EXPECT_NE(rt, nullptr) << go.name;
        // A widget without a rectangle is reported and gives a point outside the screen, so a tap
        // there lands on nothing.
        return rt != nullptr ? rt->screenRect().center() : glm::vec2(-1.0f);
    }
    // A finger down and up again on the widget, as a player taps.
    void Tap(const GameObject& go, int finger = 1) {
        Frames(1);  // a player taps what the last frame drew
        const glm::vec2 at = CentreOf(go);
        // The press and the release go into separate frames, so the event system handles the one
        // before it sees the other. The centre was read once, so both land on the same spot even
        // if the press moves the widget.
        Input::Get().PushPointer(PointerEvent::Type::Down, finger, at);
        Frames(1);
        Input::Get().PushPointer(PointerEvent::Type::Up, finger, at);
        Frames(1);
    }
    // Pad buttons as a pad player presses them: down for one frame, then up.
    void PressPad(engine::PadButton b) {
        Input::Get().SetPadButton(b, true);
        Frames(1);
        // No frame follows the release here; it takes effect in the next frame the test runs. Two
        // presses in a row therefore need a frame between them, as a press of the same button is
        // only new once it has been seen up.
        Input::Get().SetPadButton(b, false);
    }
    // Looks below the HUD object of the scene active now, so the path starts at the HUD's
    // children. A missing path is reported by name and comes back as null.
    GameObject* Find(const std::string& path) {
        GameObject* root = engine::World::Get().activeScene().Find("HUD");
        GameObject* go = root != nullptr ? root->FindChild(path) : nullptr;
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // Most play tests begin with this, since the countdown stands still while the briefing is up.
    void CloseBriefing() { Tap(*Find("PanelMission/Card/CloseButton")); }
    static void ExpectInside(const GameObject& inner, const GameObject& outer) {
        const engine::UiRect i = inner.GetComponent<engine::RectTransform>()->screenRect();
        const engine::UiRect o = outer.GetComponent<engine::RectTransform>()->screenRect();
        // Shared edges count as inside.
        EXPECT_TRUE(i.min.x >= o.min.x && i.min.y >= o.min.y && i.max.x <= o.max.x && i.max.y <= o.max.y)
            << inner.name << " sticks out of " << outer.name;
    }

    // Which end-panel buttons show, and at which anchor, as "Back@0 Setting@1 Menu@2".
    std::string EndButtons() {
        std::string out;
        // The order here is the order in the result, whatever the places on screen. Handles are
        // held by address and read when the loop reaches them.
        const std::pair<const char*, engine::Handle<GameObject>*> buttons[] = {{"Back", &hud->btnBack},
                                                                               {"Setting", &hud->btnSetting},
                                                                               {"Retry", &hud->btnRetry},
                                                                               {"Next", &hud->btnNextLv},
                                                                               {"Menu", &hud->btnMenu}};
        for (const auto& [name, handle] : buttons) {
            GameObject* b = handle->Get();
            if (b == nullptr || !b->activeSelf()) continue;
            const auto* rt = b->GetComponent<engine::RectTransform>();
            // Stays -1 if the button sits at none of the three anchors, so a misplaced one reads
            // as "Back@-1" and fails the comparison.
            int at = -1;
            for (int i = 0; i < 3; ++i) {
                const auto* a = hud->positions[static_cast<size_t>(i)]->GetComponent<engine::RectTransform>();
                // Exact equality works because a placed button is expected to carry the anchor's
                // own position, not one worked out separately.
                if (a->anchoredPosition == rt->anchoredPosition) at = i;
            }
            out += (out.empty() ? "" : " ") + std::string(name) + "@" + std::to_string(at);
        }
        return out;
    }

    std::unique_ptr<game::GameSession> session;
    // This and map point into the scene that Open loaded. After a switch to another scene they no
    // longer apply, so the tests that leave the level read only the world's active scene from then
    // on.
    UIMapManager* hud = nullptr;
    game::MapController* map = nullptr;
};

TEST_F(HudTest, BriefingHoldsTheLevelUntilItsButtonIsTapped) {
    EXPECT_TRUE(hud->panelMission->activeSelf());
    EXPECT_EQ(hud->listMission[0]->text, "Destroy Car: 0/4");
    // The controller counts this field down as the level runs, so it holds the seconds left, not a
    // fixed length.
    const int start = map->secondPerMap;
    Seconds(2);
    EXPECT_EQ(map->secondPerMap, start);

    CloseBriefing();
    EXPECT_FALSE(hud->panelMission->activeSelf());
    EXPECT_TRUE(hud->mainGame->activeSelf());
    // The countdown is a whole number, so the wait is a little over two seconds to be sure that it
    // has moved.
    Seconds(2.1f);
    EXPECT_LT(map->secondPerMap, start);
}

TEST_F(HudTest, PauseFreezesTimeAndTheCountdownUntilBack) {
    CloseBriefing();
    Tap(*hud->mainGame->FindChild("PauseButton"));
    EXPECT_TRUE(hud->panelSetting->activeSelf());
    EXPECT_FALSE(hud->mainGame->activeSelf());
    EXPECT_EQ(hud->titleTable->text, "Paused");
    EXPECT_EQ(hud->highScore->text, "High Score: 0");
    EXPECT_EQ(EndButtons(), "Back@0 Setting@1 Menu@2");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const int left = map->secondPerMap;
    // Frames still run while the time scale is 0, and 180 of them must leave the countdown where
    // it was.
    Seconds(3);
    EXPECT_EQ(map->secondPerMap, left);

    // The settings button opens its sub-panel over the pause screen, and its close button shuts it.
    Tap(*hud->btnSetting);
    EXPECT_TRUE(hud->settingTable->activeSelf());
    Tap(*Find("PanelSetting/SettingTable/Card/Close"));
    EXPECT_FALSE(hud->settingTable->activeSelf());

    Tap(*hud->btnBack);
    EXPECT_FALSE(hud->panelSetting->activeSelf());
    EXPECT_TRUE(hud->mainGame->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Seconds(2.1f);
    EXPECT_LT(map->secondPerMap, left);
}

TEST_F(HudTest, EscapeAndTheStartButtonPauseAndResume) {
    CloseBriefing();
    // The key is held for one frame and then released. The Start button after it must undo the
    // pause, which shows that both inputs act on the same panel.
    Input::Get().SetKey(engine::Key::Escape, true);
    Frames(1);
    Input::Get().SetKey(engine::Key::Escape, false);
    EXPECT_EQ(hud->titleTable->text, "Paused");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Input::Get().SetPadButton(engine::PadButton::Start, true);
    Frames(1);
    Input::Get().SetPadButton(engine::PadButton::Start, false);
    EXPECT_FALSE(hud->panelSetting->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(HudTest, MenuButtonOnThePauseScreenLeavesForTheMenu) {
    CloseBriefing();
    Tap(*hud->mainGame->FindChild("PauseButton"));
    Tap(*hud->btnMenu);
    // Leaves the scene switch time to happen; build index 0 is the menu.
    Frames(2);
    EXPECT_EQ(engine::World::Get().activeScene().buildIndex(), 0);
}

TEST_F(HudTest, WinScreenOfACityLevelOffersTheNextLevelAndTheMenu) {
    CloseBriefing();
    // Ends the level directly instead of playing its missions, so only the end panel is under
    // test.
    hud->FinishMission();
    Frames(1);
    EXPECT_EQ(hud->titleTable->text, "You win");
    EXPECT_EQ(EndButtons(), "Next@1 Menu@2");
    // The test allows the end of the level just over a second before it expects time to be
    // stopped.
    Seconds(1.1f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The end panel stays usable while time stands still.
    Tap(*hud->btnNextLv);
    Frames(2);
    EXPECT_EQ(engine::World::Get().activeScene().buildIndex(), 2);
}

// After the last city level the notice sits clear of the score lines and the buttons (at 1280x720).
TEST_F(HudTest, TheLastLevelsNoticeCoversNeitherTheScoresNorTheButtons) {
    // SetUp has already opened the first level, so that session is closed and the last city level
    // opened in its place.
    Close();
    Open(5, {1280, 720});
    CloseBriefing();
    hud->FinishMission();
    Frames(1);
    // There is no further city level to go to, so this button brings up the notice and the panel
    // stays.
    Tap(*hud->btnNextLv);
    Frames(1);
    ASSERT_TRUE(hud->notiTable->activeInHierarchy());
    auto rect = [](const GameObject& go) { return go.GetComponent<engine::RectTransform>()->screenRect(); };
    const auto notice = rect(*hud->notiTable);
    for (const GameObject* other :
         {hud->scoreFinal->gameObject(), hud->highScore->gameObject(), hud->btnNextLv.Get(), hud->btnMenu.Get()}) {
        const auto r = rect(*other);
        // Two rectangles are apart when one ends before the other begins on either axis, and
        // touching edges pass. A notice from y 300 to 360 is clear of a line from 360 to 390 but
        // not of one from 350 to 390.
        const bool apart =
            notice.max.y <= r.min.y || r.max.y <= notice.min.y || notice.max.x <= r.min.x || r.max.x <= notice.min.x;
        EXPECT_TRUE(apart) << other->name << ": notice y " << notice.min.y << "-" << notice.max.y << ", " << other->name
                           << " y " << r.min.y << "-" << r.max.y;
    }
}

TEST_F(HudTest, GameOverOffersRetryAndTheMenu) {
    CloseBriefing();
    hud->GameOver();
    Frames(1);
    EXPECT_EQ(hud->titleTable->text, "Time is over");
    EXPECT_EQ(EndButtons(), "Retry@1 Menu@2");
    Seconds(1.1f);
    Tap(*hud->btnRetry);
    Frames(2);
    // Retry loads the same level again, so the index is still 1.
    EXPECT_EQ(engine::World::Get().activeScene().buildIndex(), 1);
}

TEST_F(HudTest, StickAndAttackButtonWorkTogether) {
    CloseBriefing();
    GameObject& stick = *hud->joystick;
    auto* joy = stick.GetComponent<game::JoystickController>();
    ASSERT_NE(joy, nullptr);
    const auto* rt = stick.GetComponent<engine::RectTransform>();
    // One finger holds the stick far right of its centre, another holds the attack button.
    const glm::vec2 centre = rt->screenRect().center();
    const float halfWidth = rt->screenRect().width() / 2;
    // Half of the half width to the right of the centre should read as 0.5 across and 0 up. Both
    // fingers go down before the same frame, each with its own number, so the event system has to
    // keep them apart.
    Input::Get().PushPointer(PointerEvent::Type::Down, 1, centre + glm::vec2(halfWidth * 0.5f, 0));
    Input::Get().PushPointer(PointerEvent::Type::Down, 2, CentreOf(*hud->attackBtn->gameObject()));
    Frames(1);
    EXPECT_NEAR(joy->Horizontal(), 0.5f, 0.02f);
    EXPECT_NEAR(joy->Vertical(), 0.0f, 0.02f);
    EXPECT_EQ(session->events()->PressedBy(2), hud->attackBtn->gameObject());

    // Dragging up past the rim gives a full, normalised push; the button stays held.
    Input::Get().PushPointer(PointerEvent::Type::Move, 1, centre + glm::vec2(0, -halfWidth * 3));
    Frames(1);
    // Screen y grows downwards, so the negative offset is a push up and reads as +1. The finger is
    // three half widths away, and the push is still held to a length of 1.
    EXPECT_NEAR(joy->Vertical(), 1.0f, 0.02f);
    EXPECT_EQ(session->events()->PressedBy(2), hud->attackBtn->gameObject());
    const auto* knob = stick.GetChild(0)->GetComponent<engine::RectTransform>();
    // At full push the knob rests a quarter of the stick's height from the centre, halfway to the
    // rim: 50 units for a stick 200 high.
    EXPECT_NEAR(knob->anchoredPosition.y, rt->localRect().height() * 0.25f, 0.5f);

    Input::Get().PushPointer(PointerEvent::Type::Up, 1, centre);
    Frames(1);
    // Letting go returns the axes and the knob to exactly zero, so these checks need no tolerance.
    EXPECT_EQ(joy->Horizontal(), 0.0f);
    EXPECT_EQ(joy->Vertical(), 0.0f);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0.0f));
}

// Every widget of the in-play HUD lies on screen and none covers another, and every panel's card fits
// the screen: desktop windows, 4:3, phones held either way.
class HudLayoutTest : public HudTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // Replaces the base's SetUp, so only one session is opened, at the size under test.
    void SetUp() override { Open(1, GetParam()); }

    void ExpectOnScreen(const GameObject* go, const std::string& what) {
        testsupport::ExpectOnScreen(go, what, GetParam());
    }
};

TEST_P(HudLayoutTest, InPlayWidgetsAreOnScreenAndApart) {
    // Checked before the briefing is closed, while its card is still laid out.
    ExpectOnScreen(Find("PanelMission/Card"), "the briefing");
    CloseBriefing();
    // Shown in play at times: the combo, the army warning and the weapon's fire button.
    for (const char* n : {"Combo", "Warning", "SkillButton"}) hud->mainGame->FindChild(n)->SetActive(true);
    Frames(2);  // their places are set as they start, and laid out the frame after
    const char* names[] = {"HealthBar", "Missions",     "TimeBox",     "ScoreBox", "PauseButton", "Weapons",
                           "Joystick",  "AttackButton", "SkillButton", "Combo",    "Warning"};
    std::vector<std::pair<std::string, const GameObject*>> widgets;
    for (const char* n : names) widgets.emplace_back(n, hud->mainGame->FindChild(n));
    testsupport::ExpectOnScreenAndApart(widgets, GetParam());
    Tap(*hud->mainGame->FindChild("PauseButton"));
    ExpectOnScreen(Find("PanelSetting/Card"), "the pause panel");
    Tap(*hud->btnSetting);
    ExpectOnScreen(Find("PanelSetting/SettingTable/Card"), "the settings");
}

// The end panel's buttons, however many show, sit centred under its title; the weapon slots stay off the
// dinosaur's feet.
TEST_P(HudLayoutTest, EndButtonsSitCentredAndTheSlotsLeaveTheFeetClear) {
    CloseBriefing();
    Frames(2);
    // The feet are compared with the slots only if there is a camera and the screen is not narrow;
    // narrow screens have a layout of their own.
    if (const engine::Camera* cam = engine::Camera::main();
        cam != nullptr && !game::NarrowLayout::IsNarrow(GetParam())) {
        // Where the dinosaur stands on the screen: the bottom of its body's box.
        const GameObject* dino = game::PlayerController::Get()->gameObject();
        const auto* body = dino->GetComponent<engine::BoxCollider>();
        ASSERT_NE(body, nullptr);
        // The collider's box in the dinosaur's own space, as its lowest and highest corners.
        // TransformPoint below carries them into the world.
        const glm::vec3 lo = body->center - body->size * 0.5f, hi = body->center + body->size * 0.5f;
        // Starts inside out, with a huge minimum and a tiny maximum, so the first projected corner
        // sets both and the others only widen the box.
        engine::UiRect feet{glm::vec2(1e9f), glm::vec2(-1e9f)};
        // All four corners use lo.y: this is the bottom face alone, so the area covers the ground
        // under the body and not its whole height.
        for (const glm::vec3 corner : {glm::vec3(lo.x, lo.y, lo.z), glm::vec3(hi.x, lo.y, lo.z),
                                       glm::vec3(lo.x, lo.y, hi.z), glm::vec3(hi.x, lo.y, hi.z)}) {
            const glm::vec3 p =
                cam->WorldToScreenPoint(dino->transform().TransformPoint(corner), glm::vec2(GetParam()));
            feet.min = glm::min(feet.min, glm::vec2(p));
            feet.max = glm::max(feet.max, glm::vec2(p));
        }
        const engine::UiRect slots =
            hud->mainGame->FindChild("Weapons")->GetComponent<engine::RectTransform>()->screenRect();
        EXPECT_FALSE(slots.Overlaps(feet)) << "the slots cover the feet at " << feet.min.x << "," << feet.min.y << " - "
                                           << feet.max.x << "," << feet.max.y;
    }
    // The mean of the shown buttons' centres must match the card's centre. With the card at 640,
    // buttons at 540, 640 and 740 pass, and so do two at 590 and 690. Two frames run first, so
    // that the panel just opened is laid out.
    auto centred = [&](const char* screen) {
        Frames(2);
        const float card = Find("PanelSetting/Card")->GetComponent<engine::RectTransform>()->screenRect().center().x;
        float sum = 0.0f;
        int shown = 0;
        for (const auto* b : {&hud->btnBack, &hud->btnSetting, &hud->btnRetry, &hud->btnNextLv, &hud->btnMenu})
            if (b->Get() != nullptr && b->Get()->activeInHierarchy()) {
                sum += CentreOf(*b->Get()).x;
                ++shown;
            }
        // Ends the check when no button shows, which also keeps the division below from being by
        // zero.
        ASSERT_GT(shown, 0) << screen;
        EXPECT_NEAR(sum / static_cast<float>(shown), card, 1.5f) << screen;
    };
    Tap(*hud->mainGame->FindChild("PauseButton"));
    centred("pause");
    // Back to play first, so the game over panel opens from a running level and not on top of the
    // pause.
    Tap(*hud->btnBack);
    hud->GameOver();
    centred("game over");
}

// Wide, square and upright sizes. The upright ones bring in the narrow layout, the others the
// usual one.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1920, 1080),
                                           glm::ivec2(1024, 768), glm::ivec2(800, 600), glm::ivec2(1280, 1024),
                                           glm::ivec2(540, 960), glm::ivec2(1080, 2400), glm::ivec2(500, 1000),
                                           glm::ivec2(1000, 1000)),
                         [](const auto& info) {
                             // The test framework allows only letters, digits and underscores in
                             // these names, and each must differ; "1280x720" meets both.
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// The window losing the focus, as SDL reports it, reaches the level through the platform's translator.
void SendWindowEvent(Uint8 what) {
    // Zeroed first, so the fields that are not set below have a known value.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // One translator serves all calls, so anything it keeps between events carries over from a
    // loss to the gain that follows.
    static engine::EventTranslator translator;
    translator.Translate(e, Input::Get(), engine::EventView{});
}

TEST_F(HudTest, LosingTheFocusPausesAndMutesAndComingBackDoesNotResume) {
    CloseBriefing();
    ASSERT_FALSE(hud->panelSetting->activeSelf());
    ASSERT_TRUE(game::DesktopSettings::PauseOnFocusLoss());  // on by default
    // Losing the focus and being minimised must act alike. Each round ends with the level running
    // again, so the second starts from the same state as the first.
    for (Uint8 loss : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(loss == SDL_WINDOWEVENT_MINIMIZED ? "minimised" : "focus lost");
        SendWindowEvent(loss);
        Frames(1);
        EXPECT_TRUE(hud->panelSetting->activeSelf());
        EXPECT_EQ(hud->titleTable->text, "Paused");
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // Sound is muted when both hold: the setting asks for it and the window is without the
        // focus.
        EXPECT_TRUE(engine::AudioListener::muteWithoutFocus && !Input::Get().focused());
        const int left = map->secondPerMap;
        Seconds(3);
        EXPECT_EQ(map->secondPerMap, left) << "the countdown must stop";

        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Seconds(1);
        EXPECT_TRUE(Input::Get().focused());
        EXPECT_TRUE(hud->panelSetting->activeSelf()) << "coming back must not resume by itself";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // Only the player's own tap resumes the game, and it also readies the level for the next
        // round.
        Tap(*hud->btnBack);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

TEST_F(HudTest, TheFocusSettingIsSwitchedInTheSettingsPanelAndStored) {
    CloseBriefing();
    Tap(*hud->mainGame->FindChild("PauseButton"));
    Tap(*hud->btnSetting);
    GameObject* button = Find("PanelSetting/SettingTable/Card/FocusRow/FocusButton");
    ASSERT_NE(button, nullptr);
    const engine::Text* value = button->GetComponentInChildren<engine::Text>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "ON");
    Tap(*button);
    EXPECT_EQ(value->text, "OFF");
    // The fallback of -1 tells a stored "off", which is 0, from a setting that was never written.
    EXPECT_EQ(engine::Prefs::GetInt(game::DesktopSettings::KEY_PAUSE_ON_FOCUS_LOSS, -1), 0);
    // The mute follows the same switch as the pause, so turning it off keeps the sound on as well.
    EXPECT_FALSE(engine::AudioListener::muteWithoutFocus);
    Tap(*Find("PanelSetting/SettingTable/Card/Close"));
    Tap(*hud->btnBack);

    // Switched off, a focus loss leaves the level running.
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_FALSE(hud->panelSetting->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Gives the focus back and turns the setting on again, the state in which the other focus test
    // expects to start.
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    game::DesktopSettings::SetPauseOnFocusLoss(true);
}

TEST_F(HudTest, TheComfortSettingStepsThroughItsLevelsAndIsStored) {
    CloseBriefing();
    Tap(*hud->mainGame->FindChild("PauseButton"));
    Tap(*hud->btnSetting);
    GameObject* button = Find("PanelSetting/SettingTable/Card/ComfortRow/ComfortButton");
    ASSERT_NE(button, nullptr);
    ExpectInside(*button, *Find("PanelSetting/SettingTable/Card"));
    const engine::Text* value = button->GetComponentInChildren<engine::Text>();
    ASSERT_NE(value, nullptr);
    // Each turn checks the label and the value before it taps. The checks see 0, 1, 2 and then 0
    // again, which proves the wrap, and the fourth tap moves on once more. That is why the stored
    // value read after the loop is 1 and not 0.
    for (const auto& [text, stored] : {std::pair{"FULL", 0}, {"GENTLE", 1}, {"OFF", 2}, {"FULL", 0}}) {
        EXPECT_EQ(value->text, text);
        EXPECT_EQ(game::Comfort::Get(), stored);
        Tap(*button);
    }
    EXPECT_EQ(engine::Prefs::GetInt(game::Comfort::KEY_COMFORT, -1), 1);
    // A stored value out of range reads as the full effects.
    engine::Prefs::SetInt(game::Comfort::KEY_COMFORT, 7);
    EXPECT_EQ(game::Comfort::Get(), game::Comfort::FULL);
}

TEST_F(HudTest, ThePadsBackOpensTheSettingsAndBGoesBackOutStepByStep) {
    CloseBriefing();
    // One press opens two layers, the pause panel and the settings over it. Each press of B then
    // closes only the topmost one, and time runs again only when the last is gone.
    PressPad(engine::PadButton::Back);
    EXPECT_TRUE(hud->panelSetting->activeSelf());
    EXPECT_TRUE(hud->settingTable->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    PressPad(engine::PadButton::B);
    EXPECT_FALSE(hud->settingTable->activeSelf());
    EXPECT_TRUE(hud->panelSetting->activeSelf());
    PressPad(engine::PadButton::B);
    EXPECT_FALSE(hud->panelSetting->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    PressPad(engine::PadButton::B);  // in play, B has nothing to go back from
    EXPECT_FALSE(hud->panelSetting->activeSelf());
}

TEST_F(HudTest, TouchControlsStepAsideForKeysAndPadsAndComeBackOnATouch) {
    CloseBriefing();
    GameObject* stick = hud->joystick.Get();
    GameObject* attack = hud->attackBtn->gameObject();
    // Hidden means fully transparent and letting touches through, while the object itself stays
    // active. A widget without a canvas group counts as shown.
    auto hidden = [](GameObject* go) {
        const auto* g = go->GetComponent<engine::CanvasGroup>();
        return g != nullptr && g->alpha == 0.0f && !g->blocksRaycasts;
    };
    Frames(1);
    EXPECT_FALSE(hidden(stick));
    // A key press is enough to switch to the hidden state within one frame; no dinosaur movement
    // is checked here.
    Input::Get().SetKey(engine::Key::W, true);
    Frames(1);
    EXPECT_TRUE(hidden(stick));
    EXPECT_TRUE(hidden(attack));
    EXPECT_TRUE(stick->activeInHierarchy()) << "the dinosaur still reads the stick";
    // Released before the touch, so that a key still held does not compete with it.
    Input::Get().SetKey(engine::Key::W, false);
    Tap(*hud->mainGame->FindChild("PauseButton"));  // any touch
    Frames(1);
    EXPECT_FALSE(hidden(stick));
    EXPECT_FALSE(hidden(attack));
    // This tap is a touch too, so the controls are showing when the pad is tried next.
    Tap(*hud->btnBack);
    Input::Get().SetPadAxis(engine::PadAxis::LeftX, 0.2f);  // a resting stick's drift is not a player
    Frames(1);
    EXPECT_FALSE(hidden(stick));
    // The push that counts as a player lies somewhere between the 0.2 above, which is ignored, and
    // this 0.9.
    Input::Get().SetPadAxis(engine::PadAxis::LeftX, 0.9f);
    Frames(1);
    EXPECT_TRUE(hidden(stick));
}

}  // namespace
