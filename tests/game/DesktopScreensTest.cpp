// The menu and the runner as a desktop player meets them, on their real scenes: laid out on every kind
// of screen, the pad's B, Start and Back, a window that loses its focus, and the card of key bindings.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/EventTranslator.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/KeyNames.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/GameTypes.hpp"
#include "game/core/Boot.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/KeyBindingsCard.hpp"
#include "game/menu/UIMainManager.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "tests/game/ContentSession.hpp"
#include "tests/support/ScreenLayout.hpp"

namespace {

using engine::GameObject;
using engine::Input;
using engine::PointerEvent;

// Build indices of the two scenes, used to open them and to recognise the active scene after a
// switch.
constexpr int MENU = 0;
constexpr int RUNNER = 7;

// Runs a real scene without a window. Open builds the session and loads the scene, the input
// helpers change the state of Input and step frames so that the game reacts, and Find and Shown
// look at the widgets by their path. Tests may call Open more than once; each call starts a new
// session.
class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { session.reset(); }

    // The ASSERTs in here end this helper, not the test that called it, which is why the tests
    // check the pointers they fetch afterwards.
    void Open(int scene, glm::ivec2 screen = {1280, 720}) {
        // Ends the old session before the new one is built. Assigning over it would keep both
        // alive for a moment.
        session.reset();
        game::SessionSetup setup = gametest::ContentSetup(3);
        // ContentSetup turns events off, but these tests work the widgets through taps and
        // buttons.
        setup.events = true;
        session = gametest::OpenContent(std::move(setup));
        ASSERT_NE(session, nullptr);
        Input::Get().SetScreenSize(screen);
        screen_ = screen;
        engine::Prefs::SetInt("first_time", 1);  // not the first run, which wipes the store
        // Written before the managers boot, so that they start with these values in the store.
        for (const auto& [key, value] : stored) engine::Prefs::SetString(key, value);
        session->BootManagers();
        std::string error;
        ASSERT_TRUE(session->OpenScene(scene, error)) << error;
        // A scene that opens but leaves errors in the loader fails too, with the first error as
        // the message.
        ASSERT_TRUE(session->loader().errors().empty()) << session->loader().errors().front();
        Frames(2);
    }

    void Frames(int n) { session->Frames(n); }
    // Counts 60 frames to a second and rounds to the nearest: 4.5 s is 270 frames. Without the
    // added half, a product just under a whole number would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // The button is down for one frame. No frame follows the release, so a check right after this
    // call sees the state left by the press itself.
    void PressPad(engine::PadButton b) {
        Input::Get().SetPadButton(b, true);
        Frames(1);
        Input::Get().SetPadButton(b, false);
    }
    // Unlike PressPad, this runs a frame after the release as well, so the key is up again for the
    // game when the call returns.
    void PressKey(engine::Key k) {
        Input::Get().SetKey(k, true);
        Frames(1);
        Input::Get().SetKey(k, false);
        Frames(1);
    }
    // Aims at the middle of the widget, with press and release at the same point but in separate
    // frames. The widget must have a RectTransform.
    void Tap(const GameObject& go) {
        // Gives the layout a frame to catch up with earlier changes before the position is read.
        Frames(1);
        const glm::vec2 at = go.GetComponent<engine::RectTransform>()->screenRect().center();
        Input::Get().PushPointer(PointerEvent::Type::Down, 1, at);
        Frames(1);
        Input::Get().PushPointer(PointerEvent::Type::Up, 1, at);
        Frames(1);
    }
    // Builds the SDL event by hand and sends it through the translator to Input, so the handling
    // of focus is tested without a real window. The translator is static, so one instance takes
    // the calls of the whole run.
    static void SendWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        static engine::EventTranslator translator;
        translator.Translate(e, Input::Get(), engine::EventView{});
    }

    // `path` under the scene's root object `root` ("MenuUI", "HUD").
    GameObject* Find(const char* root, const std::string& path) {
        // A missing root and a missing child end the same way: one failed expectation with the
        // whole path, and null for the caller to check.
        GameObject* r = engine::World::Get().activeScene().Find(root);
        GameObject* go = r != nullptr ? r->FindChild(path) : nullptr;
        EXPECT_NE(go, nullptr) << root << "/" << path;
        return go;
    }
    // Taps the widget at `path`; a missing one fails the test (in Find) without a crash.
    void TapAt(const char* root, const std::string& path) {
        if (GameObject* go = Find(root, path)) Tap(*go);
    }
    // Asks for activeInHierarchy, so a widget that is switched on inside a hidden panel counts as
    // not shown.
    bool Shown(const char* root, const std::string& path) {
        GameObject* go = Find(root, path);
        return go != nullptr && go->activeInHierarchy();
    }

    // Each widget lies inside the screen, and none covers another.
    void ExpectOnScreenAndApart(const char* root, const std::vector<std::string>& paths) {
        std::vector<std::pair<std::string, const GameObject*>> widgets;
        for (const std::string& p : paths) widgets.emplace_back(p, Find(root, p));
        // Measures against the size given to the last Open.
        testsupport::ExpectOnScreenAndApart(widgets, screen_);
    }

    std::vector<std::pair<std::string, std::string>> stored;  // put in the store before the scene opens
    std::unique_ptr<game::GameSession> session;
    glm::ivec2 screen_{1280, 720};
};

// --- layout ------------------------------------------------------------------------------------------

class ScreenLayoutTest : public ScreenTest, public ::testing::WithParamInterface<glm::ivec2> {};

// Checked together with the start panel and again with the roster, so both lists begin as a copy
// of this one.
const std::vector<std::string> TOP_BAR = {"TopBar/ExpBox", "TopBar/Daily", "TopBar/VideoReward", "TopBar/TimeReward"};

TEST_P(ScreenLayoutTest, TheMenusPanelsAndCardsFitAndKeepApart) {
    Open(MENU, GetParam());
    game::UIMainManager* ui = game::UIMainManager::Get();
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> start = TOP_BAR;
    for (const char* n : {"Title", "Tag", "Play", "Sandbox", "MiniGame", "Settings", "Rate", "Reset", "Quit", "Version",
                          "MoreGames", "Facebook", "Youtube"})
        start.push_back(std::string("StartPanel/") + n);
    {
        SCOPED_TRACE("the start panel");
        ExpectOnScreenAndApart("MenuUI", start);
    }

    // The roster, with its level list and then with its single start button.
    ui->HidePanel(0);
    ui->ShowPanelQuiet(1);
    GameObject* list = Find("MenuUI", "RosterPanel/PlayMap/LevelList");
    GameObject* startButton = Find("MenuUI", "RosterPanel/PlayMap/Start");
    // Find does not stop the test on a missing widget, and both pointers are used without a check
    // below.
    ASSERT_TRUE(list && startButton);
    std::vector<std::string> roster = TOP_BAR;
    for (const char* n : {"NameBox", "Require", "Prev", "Next", "Back"})
        roster.push_back(std::string("RosterPanel/") + n);
    // One of the two is active in each round and joins the roster's widgets; they are not checked
    // against each other.
    for (GameObject* entry : {list, startButton}) {
        SCOPED_TRACE(entry->name);
        list->SetActive(entry == list);
        startButton->SetActive(entry == startButton);
        Frames(2);
        auto withEntry = roster;
        // Builds the path from the object's own name, which matches the last part of the path it
        // was found by.
        withEntry.push_back("RosterPanel/PlayMap/" + entry->name);
        ExpectOnScreenAndApart("MenuUI", withEntry);
    }

    // Every card, one at a time.
    const std::pair<int, const char*> cards[] = {{3, "DailyPanel/Card"},
                                                 {4, "RewardPanel/Card"},
                                                 {5, "SandboxPanel/Card"},
                                                 {6, "ResetPanel/Card"},
                                                 {7, "SettingTable/Card"}};
    // A card checked alone has no neighbour to cover, so this tests that it fits the screen. It is
    // hidden again before the next one opens.
    for (const auto& [index, card] : cards) {
        SCOPED_TRACE(card);
        ui->ShowPanelQuiet(index);
        Frames(2);
        ExpectOnScreenAndApart("MenuUI", {card});
        ui->HidePanel(index);
    }
    // The card of key bindings over the settings: every row, its key and the buttons apart.
    ui->ShowPanelQuiet(game::UIMainManager::SETTINGS_PANEL);
    // Switched on directly, not through its button, since this test is about the layout and not
    // about the way in.
    if (GameObject* table = Find("MenuUI", "SettingTable/Card/KeysTable")) table->SetActive(true);
    Frames(2);
    std::vector<std::string> keys = {"SettingTable/Card/KeysTable/Title", "SettingTable/Card/KeysTable/Defaults",
                                     "SettingTable/Card/KeysTable/Hint", "SettingTable/Card/KeysTable/Close"};
    // The widgets are numbered from 0 like the bindings, so a binding added to KeyBindings without
    // its Caption and Key widgets fails here in Find.
    for (size_t i = 0; i < game::KeyBindings::COUNT; ++i) {
        keys.push_back("SettingTable/Card/KeysTable/Caption" + std::to_string(i));
        keys.push_back("SettingTable/Card/KeysTable/Key" + std::to_string(i));
    }
    {
        SCOPED_TRACE("the keys card");
        ExpectOnScreenAndApart("MenuUI", keys);
    }
    ui->HidePanel(game::UIMainManager::SETTINGS_PANEL);
    ui->ShowPanelQuiet(game::UIMainManager::LOADING_PANEL);
    Frames(2);
    ExpectOnScreenAndApart("MenuUI", {"LoadingPanel/Title", "LoadingPanel/Bar", "LoadingPanel/Tip"});
}

TEST_P(ScreenLayoutTest, TheRunnersWidgetsAndCardsFitAndKeepApart) {
    Open(RUNNER, GetParam());
    game::MnG_GameController* g = game::MnG_GameController::Get();
    ASSERT_NE(g, nullptr);
    {
        SCOPED_TRACE("the start card over the run");
        ExpectOnScreenAndApart("HUD", {"ScoreBox", "PauseButton", "Hint"});
        // A call of its own, because the card lies over the run's widgets and may cover them.
        ExpectOnScreenAndApart("HUD", {"StartPanel/Card"});
    }
    // Starts the countdown, whose text must be in place two frames later.
    g->Ready();
    Frames(2);
    ExpectOnScreenAndApart("HUD", {"ReadyPanel/TxtReady"});
    // The panels are switched on by hand, one at a time, so no run has to be paused or lost to see
    // them.
    for (GameObject* panel : {g->pausePanel.Get(), g->gameoverPanel.Get(), g->settingTable.Get()}) {
        SCOPED_TRACE(panel->name);
        panel->SetActive(true);
        Frames(2);
        ExpectOnScreenAndApart("HUD", {panel->name + "/Card"});
        panel->SetActive(false);
    }
}

// Runs both layout tests on ten screens, wide, tall and square, from 1080x2400 (a ratio of 0.45)
// to 2400x1080 (about 2.2).
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1920, 1080),
                                           glm::ivec2(1024, 768), glm::ivec2(800, 600), glm::ivec2(1280, 1024),
                                           glm::ivec2(540, 960), glm::ivec2(1080, 2400), glm::ivec2(500, 1000),
                                           glm::ivec2(1000, 1000)),
                         [](const auto& info) {
                             // Gives names such as "1280x720". GoogleTest takes only letters,
                             // digits and underscores in these names, so a comma or a space would
                             // not do.
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// --- the pad and the focus in the menu ---------------------------------------------------------------

TEST_F(ScreenTest, InTheMenuThePadsBackOpensTheSettingsAndBClosesThem) {
    Open(MENU);
    game::UIMainManager* ui = game::UIMainManager::Get();
    ASSERT_NE(ui, nullptr);
    const int settings = game::UIMainManager::SETTINGS_PANEL;
    for (int screen : {0, 1}) {  // the start panel, then the roster
        SCOPED_TRACE(screen == 0 ? "start panel" : "roster");
        // Hides the other of the two: for screen 0 panel 1, for screen 1 panel 0.
        ui->HidePanel(1 - screen);
        ui->ShowPanelQuiet(screen);
        PressPad(engine::PadButton::Back);
        EXPECT_TRUE(ui->IsPanelShown(settings));
        EXPECT_TRUE(Shown("MenuUI", "SettingTable/Card/FocusRow"));
        PressPad(engine::PadButton::B);
        EXPECT_FALSE(ui->IsPanelShown(settings));
        EXPECT_TRUE(ui->IsPanelShown(screen)) << "B closes the card, not the screen under it";
    }
    // Back + A together is the screenshot chord, not a call for the settings.
    Input::Get().SetPadButton(engine::PadButton::A, true);
    // A is already down when Back goes down and is let go after that frame, so the game sees both
    // buttons at once.
    PressPad(engine::PadButton::Back);
    Input::Get().SetPadButton(engine::PadButton::A, false);
    EXPECT_FALSE(ui->IsPanelShown(settings));
    // The settings button of the start panel opens the same card.
    ui->HidePanel(1);
    // The loop ended on the roster, so the start panel has to come back before its button can be
    // tapped.
    ui->ShowPanelQuiet(0);
    TapAt("MenuUI", "StartPanel/Settings");
    EXPECT_TRUE(ui->IsPanelShown(settings));
    TapAt("MenuUI", "SettingTable/Card/Close");
    EXPECT_FALSE(ui->IsPanelShown(settings));
}

// Each round opens the menu anew and runs 1 s with the focus, 5 s without it and 1 s with it
// again, comparing the countdown after each stretch.
TEST_F(ScreenTest, TheMenusTimedRewardStandsStillWhileTheWindowIsAway) {
    struct Case {
        const char* what;
        bool pauseOnFocusLoss;
        bool stands;
    };
    for (const Case& c : {Case{"paused by default", true, true}, Case{"switched off", false, false}}) {
        SCOPED_TRACE(c.what);
        stored.clear();
        Open(MENU);
        // Set after the scene is open, so the choice has to count in a session that is already
        // running.
        engine::Prefs::SetInt("pause_on_focus_loss", c.pauseOnFocusLoss ? 1 : 0);
        game::DataManager* data = game::DataManager::Get();
        ASSERT_NE(data, nullptr);
        // High enough that the 7 s of a round cannot bring the countdown to zero.
        data->timeReward = 100.0f;
        Seconds(1);
        // Taken as the base for the later checks, so they do not depend on how many frames ran
        // before. It is about 99 here.
        const float before = data->timeReward;
        EXPECT_LT(before, 100.0f) << "the countdown runs while the window has the focus";
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        Seconds(5);
        if (c.stands)
            EXPECT_FLOAT_EQ(data->timeReward, before);
        else
            EXPECT_NEAR(data->timeReward, before - 5.0f, 0.1f);
        // The menu has no pause panel: coming back goes on at once.
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Seconds(1);
        // Where the countdown ran on, it went from about 99 to 94 without the focus and must now
        // be lower still, near 93. Where it stood, any drop below 99 shows that it runs again.
        EXPECT_LT(data->timeReward, c.stands ? before : before - 5.0f);
        // Called by hand to end this round's session. GoogleTest calls it once more after the
        // test, when resetting the empty pointer does nothing.
        TearDown();
    }
}

// --- the pad and the focus in the runner -------------------------------------------------------------

class RunnerScreenTest : public ScreenTest {
protected:
    // Opens the runner before each test. A fatal failure here keeps the test's body from running,
    // so the tests can use g without a check.
    void SetUp() override {
        Open(RUNNER);
        g = game::MnG_GameController::Get();
        ASSERT_NE(g, nullptr);
    }
    // Past the countdown's "Go", running.
    void Run() {
        g->Ready();
        // Outlasts the whole countdown. isPause stays true until its end, so a false value shows
        // that the run has begun.
        Seconds(4.5f);
        ASSERT_FALSE(g->isPause);
    }
    // An empty or dead handle counts as not showing. This reads the panel's own switch and not its
    // parents', unlike Shown.
    bool Showing(const engine::Handle<GameObject>& h) const { return h && h->activeSelf(); }
    // Lets two frames pass for the switch to happen, then asks the World for the active scene, not
    // the controller of the scene that was left.
    int SceneAfterASwitch() {
        Frames(2);
        return engine::World::Get().activeScene().buildIndex();
    }
    // Not owned. It belongs to the runner scene, so do not use it once a test has left for the
    // menu.
    game::MnG_GameController* g = nullptr;
};

TEST_F(RunnerScreenTest, ThePadsBackOpensTheSettingsFromTheRunAndBStepsBackOut) {
    Run();
    // One press opens two layers, the pause panel and the settings over it, so it takes two
    // presses of B to get out.
    PressPad(engine::PadButton::Back);
    EXPECT_TRUE(g->isPause);
    EXPECT_TRUE(Showing(g->pausePanel));
    EXPECT_TRUE(Showing(g->settingTable));
    PressPad(engine::PadButton::B);
    EXPECT_FALSE(Showing(g->settingTable));
    EXPECT_TRUE(Showing(g->pausePanel));
    PressPad(engine::PadButton::B);
    EXPECT_FALSE(Showing(g->pausePanel));
    // Closing the pause panel does not start the run at once, so the test waits out another
    // countdown.
    Seconds(4.5f);
    EXPECT_FALSE(g->isPause) << "B out of the pause runs the countdown again";
    PressPad(engine::PadButton::Start);
    EXPECT_TRUE(Showing(g->pausePanel));
    // Start works both ways: the first press opened the pause panel and this one closes it.
    PressPad(engine::PadButton::Start);
    EXPECT_FALSE(Showing(g->pausePanel));
}

TEST_F(RunnerScreenTest, ThePadsBackOpensTheSettingsOverTheStartCardAndBLeavesForTheMenu) {
    PressPad(engine::PadButton::Back);
    EXPECT_TRUE(Showing(g->settingTable));
    EXPECT_TRUE(Showing(g->startPanel));
    EXPECT_FALSE(Showing(g->pausePanel)) << "nothing runs yet, so nothing pauses";
    // B takes away the top layer first: this press closes the settings, and the next one, on the
    // start card, leaves the scene.
    PressPad(engine::PadButton::B);
    EXPECT_FALSE(Showing(g->settingTable));
    EXPECT_TRUE(Showing(g->startPanel));
    PressPad(engine::PadButton::B);
    EXPECT_EQ(SceneAfterASwitch(), MENU);
}

TEST_F(RunnerScreenTest, BOnTheGameOverCardLeavesForTheMenu) {
    Run();
    // Shown by hand, so the run does not have to be lost first.
    g->gameoverPanel->SetActive(true);
    PressPad(engine::PadButton::Back);
    EXPECT_TRUE(Showing(g->settingTable));
    // Closes the settings and must leave the card under them, so that leaving takes a second
    // press.
    PressPad(engine::PadButton::B);
    EXPECT_TRUE(Showing(g->gameoverPanel));
    PressPad(engine::PadButton::B);
    EXPECT_EQ(SceneAfterASwitch(), MENU);
}

TEST_F(RunnerScreenTest, AFocusLossInTheCountdownPausesAndTheRunWaitsForThePlayer) {
    g->Ready();
    Seconds(1.5f);  // "3" is showing
    // isPause is already true during the countdown, so it cannot show that the focus loss paused
    // anything. The pause panel is the sign for that below.
    ASSERT_TRUE(g->isPause);
    const auto* runner = game::MnG_PlayerController::Get();
    ASSERT_NE(runner, nullptr);
    const float x = runner->transform().position().x;
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_TRUE(Showing(g->pausePanel));
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Longer than the 4.5 s that a countdown needs, so one still running behind the panel would
    // have reached its end by now.
    Seconds(5);
    EXPECT_TRUE(g->isPause) << "the countdown must not run on to Go behind the pause panel";
    EXPECT_TRUE(Showing(g->pausePanel));
    EXPECT_FLOAT_EQ(runner->transform().position().x, x) << "the runner waits for Go";
    // Runs the countdown again, hence the full 4.5 s before the runner may move.
    g->Resume();
    Seconds(4.5f);
    EXPECT_FALSE(g->isPause);
    EXPECT_GT(runner->transform().position().x, x);
}

// --- the card of key bindings ------------------------------------------------------------------------

TEST_F(ScreenTest, TheKeysCardShowsTheBindingsAndTakesANewKeyForTheRowClicked) {
    stored = {{"key_walk", "Banana"}};  // a bad one: shown as its default
    // Set up before Open, because the warning about the bad binding comes while the session starts
    // and would otherwise be missed.
    engine::LogCapture log;
    Open(MENU);
    game::UIMainManager* ui = game::UIMainManager::Get();
    ui->ShowPanel(game::UIMainManager::SETTINGS_PANEL);
    TapAt("MenuUI", "SettingTable/Card/KeysButton");
    ASSERT_TRUE(Shown("MenuUI", "SettingTable/Card/KeysTable"));
    // Looks the row up again on each call, so it reads the text as it is now. A missing widget or
    // text gives "(not shown)" and a failed comparison, not a crash.
    auto value = [&](int row) {
        GameObject* go = Find("MenuUI", "SettingTable/Card/KeysTable/Key" + std::to_string(row));
        const engine::Text* t = go != nullptr ? go->GetComponentInChildren<engine::Text>() : nullptr;
        return t != nullptr ? t->text : std::string("(not shown)");
    };
    EXPECT_EQ(value(0), "W");
    EXPECT_EQ(value(4), "Space");
    EXPECT_EQ(value(6), "Left shift");
    EXPECT_TRUE(log.Contains("\"key_walk\" = 'Banana'", engine::LogLevel::Warning));

    // Attack: click, then Q.
    TapAt("MenuUI", "SettingTable/Card/KeysTable/Key4");
    // The dots mark a row that waits for its new key.
    EXPECT_EQ(value(4), "...");
    PressKey(engine::Key::Q);
    EXPECT_EQ(value(4), "Q");
    // The new key is in the store at once, without a separate step to save it.
    EXPECT_EQ(engine::Prefs::GetString("key_attack"), "Q");
    // Attack again, onto Up's W: the two swap, and the card shows both.
    TapAt("MenuUI", "SettingTable/Card/KeysTable/Key4");
    PressKey(engine::Key::W);
    // Attack held Q and Up held W. The swap leaves no action without a key and no key with two
    // actions.
    EXPECT_EQ(value(4), "W");
    EXPECT_EQ(value(0), "Q");
    // A key with a fixed use is refused and the row goes on waiting; Escape then keeps the old key and
    // closes nothing under the card.
    TapAt("MenuUI", "SettingTable/Card/KeysTable/Key5");
    PressKey(engine::Key::Enter);
    EXPECT_EQ(value(5), "...");
    if (GameObject* hint = Find("MenuUI", "SettingTable/Card/KeysTable/Hint")) {
        // The hint explains the refusal while the row keeps its dots.
        EXPECT_EQ(hint->GetComponent<engine::Text>()->text, game::KeyBindingsCard::FIXED);
    }
    PressKey(engine::Key::Escape);
    EXPECT_EQ(value(5), "P");
    EXPECT_TRUE(Shown("MenuUI", "SettingTable/Card/KeysTable"));
    // Escape out of the card, then out of the settings: one step each.
    PressKey(engine::Key::Escape);
    EXPECT_FALSE(Shown("MenuUI", "SettingTable/Card/KeysTable"));
    EXPECT_TRUE(ui->IsPanelShown(game::UIMainManager::SETTINGS_PANEL));
    PressKey(engine::Key::Escape);
    EXPECT_FALSE(ui->IsPanelShown(game::UIMainManager::SETTINGS_PANEL));
    // Defaults puts every key back.
    ui->ShowPanel(game::UIMainManager::SETTINGS_PANEL);
    TapAt("MenuUI", "SettingTable/Card/KeysButton");
    TapAt("MenuUI", "SettingTable/Card/KeysTable/Defaults");
    // Undoes the swap on both rows: Attack goes from W to Space, Up from Q to W.
    EXPECT_EQ(value(4), "Space");
    EXPECT_EQ(value(0), "W");
    // The settings closed and opened again under a waiting row: it waits no more, the card shows as left.
    TapAt("MenuUI", "SettingTable/Card/KeysTable/Key4");
    ui->HidePanel(game::UIMainManager::SETTINGS_PANEL);
    // A frame has to pass while the panel is hidden, or it would close and open again without the
    // game running in between.
    Frames(1);
    ui->ShowPanel(game::UIMainManager::SETTINGS_PANEL);
    Frames(1);
    EXPECT_TRUE(Shown("MenuUI", "SettingTable/Card/KeysTable"));
    EXPECT_EQ(value(4), "Space");
    // One Escape closes the card, which also proves that the row stopped waiting: otherwise this
    // press would have ended the wait and left the card open.
    PressKey(engine::Key::Escape);
    EXPECT_FALSE(Shown("MenuUI", "SettingTable/Card/KeysTable"));
    EXPECT_TRUE(ui->IsPanelShown(game::UIMainManager::SETTINGS_PANEL));
}

TEST_F(RunnerScreenTest, TheBoundPauseKeyPausesTheRunAndTheOldOneNoLonger) {
    // Done with the scene already open, so the new key has to work without loading it again.
    ASSERT_TRUE(game::KeyBindings::Rebind(game::KeyAction::Pause, engine::Key::Q));
    Run();
    // The old key goes first, while the run is on, so a pause caused by it would show before Q is
    // tried.
    PressKey(engine::Key::P);
    EXPECT_FALSE(g->isPause);
    PressKey(engine::Key::Q);
    EXPECT_TRUE(g->isPause);
    EXPECT_TRUE(Showing(g->pausePanel));
}

}  // namespace
