// The online services: the rating prompt's launch count and links, the remote settings' version check
// and more-apps list, against a local web server.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <thread>

#include "engine/net/LinkOpener.hpp"
#include "engine/net/NetSystem.hpp"
#include "engine/net/Reachability.hpp"
#include "engine/net/RemoteConfig.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/services/MoreAppContent.hpp"
#include "game/services/Rater.hpp"
#include "game/services/RemoteSetting.hpp"
#include "game/services/ServicesStats.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

namespace {

using game::Rater;
using game::RemoteSetting;
using game::ServicesStats;
using testsupport::LocalHttpServer;

// Base fixture for the service tests. It swaps the network check and the link opener for
// in-process hooks: a test changes `online` at any moment and the next check sees it, and a link
// that would be launched is appended to `opened`. Both hooks capture `this`, so they must be taken
// out before the fixture is destroyed.
class ServicesTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ServicesStats::Reset();
        engine::SetReachabilityForTests([this] { return online; });
        // The link is the second element of the command, after the program. `at` throws if a
        // command comes without one, and returning true reports a successful launch.
        engine::LinkOpener::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            opened.push_back(argv.at(1));
            return true;
        });
    }
    // The hooks and the scheme list are static and outlive the fixture, so each is put back here.
    // Otherwise the next test would call lambdas that hold a dead `this`, or start with another
    // test's list of schemes.
    void TearDown() override {
        engine::RemoteConfig::Use(nullptr);
        engine::SetReachabilityForTests(nullptr);
        engine::LinkOpener::UseDesktopOpener();
        engine::LinkOpener::SetAllowedSchemes({"https"});
        GameFixture::TearDown();
    }

    Rater* MakeRater(bool chPlay = true) {
        auto* go = world().activeScene().CreateObject("Rater");
        // The object stays inactive until its fields are set, because activating it runs the first
        // launch check, which already needs the package name and the panel.
        go->SetActive(false);
        auto* r = go->AddComponent<Rater>();
        r->isCHPlay = chPlay;
        r->packageName = "com.example.stompolis";
        // The panel starts visible, so finding it hidden after creation proves that the rater
        // itself hid it.
        panel = AddObject(nullptr, "RaterPanel", true);
        r->raterObj = panel;
        go->SetActive(true);
        return r;
    }

    engine::Reachability online = engine::Reachability::Reachable;
    std::vector<std::string> opened;
    engine::GameObject* panel = nullptr;
};

// Traces the stored count: creation leaves 2, the second check leaves 1, and the third finds 1,
// shows the panel and stores nothing. "Remind me later" buys one hidden check before the panel is
// due again, while rating stores a count so high that the next check stays quiet.
TEST_F(ServicesTest, TheLaunchCountPromptsOnTheThirdCheckAndUntilAnswered) {
    Rater* r = MakeRater();  // creation is the first check
    EXPECT_EQ(engine::Prefs::GetString("FirstTimeRater"), "no");
    EXPECT_EQ(engine::Prefs::GetString("CounterRater"), "2");
    EXPECT_FALSE(panel->activeSelf());
    r->showAPIRaterFinalX();
    EXPECT_EQ(engine::Prefs::GetString("CounterRater"), "1");
    EXPECT_FALSE(panel->activeSelf());
    // Checks three to five. Repeating them shows that an unanswered prompt stays due instead of
    // counting on past 1.
    for (int i = 0; i < 3; ++i) {
        r->showAPIRaterFinalX();
        EXPECT_TRUE(panel->activeSelf()) << "check " << i + 3;
        EXPECT_EQ(engine::Prefs::GetString("CounterRater"), "1");  // nothing stored while due
    }
    r->btnRatingRemindMeLater();
    EXPECT_FALSE(panel->activeSelf());
    r->showAPIRaterFinalX();
    EXPECT_FALSE(panel->activeSelf());
    r->showAPIRaterFinalX();
    EXPECT_TRUE(panel->activeSelf());
    r->btnRatingRateIt();
    EXPECT_EQ(engine::Prefs::GetString("CounterRater"), "100000");
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.stompolis"}));
    r->showAPIRaterFinalX();
    EXPECT_FALSE(panel->activeSelf());
}

// Creation and the next check take the count to 1 without a network. The third check is due but
// offline, so it hides the panel and leaves the 1 in place, and the first check with a network can
// then show it.
TEST_F(ServicesTest, TheLaunchCountRunsOfflineButThePanelWaitsForTheNetwork) {
    online = engine::Reachability::NotReachable;
    Rater* r = MakeRater();
    r->showAPIRaterFinalX();
    r->showAPIRaterFinalX();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine::Prefs::GetString("CounterRater"), "1");
    online = engine::Reachability::Reachable;
    r->showAPIRaterFinalX();
    EXPECT_TRUE(panel->activeSelf());
}

// Each bad text ends as "1", the same as a check that started from 2, so a damaged value neither
// prompts at once nor blocks the count. The last one has twenty digits and is too large for a
// 64-bit integer.
TEST_F(ServicesTest, ACounterThatIsNotANumberStartsAgain) {
    Rater* r = MakeRater();
    for (const char* bad : {"", "abc", "1.5", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        engine::Prefs::SetString("CounterRater", bad);
        r->showAPIRaterFinalX();
        EXPECT_EQ(engine::Prefs::GetString("CounterRater"), "1");
        EXPECT_FALSE(panel->activeSelf());
    }
}

// The flags are tried in the order CHPlay, Amazon, Samsung, and the first one set decides; with
// none set the link is empty. The package name is percent-encoded: in the last case & becomes %26
// and = becomes %3D, as otherwise the name would add a second id parameter to the link.
TEST_F(ServicesTest, TheStoreLinkFollowsTheFirstStoreSetAndEncodesThePackage) {
    Rater* r = MakeRater(false);
    struct Case {
        bool ch, amazon, samsung;
        const char* package;
        const char* url;
    } cases[] = {
        {true, true, false, "com.x", "market://details?id=com.x"},
        {false, true, true, "com.x", "amzn://apps/android?p=com.x"},
        {false, false, true, "com.x", "samsungapps://ProductDetail/com.x"},
        {false, false, false, "com.x", ""},
        {true, false, false, "a&id=evil", "market://details?id=a%26id%3Devil"},
    };
    // One rater serves all the cases, so each round sets all three flags and leaves nothing over
    // from the round before.
    for (const auto& c : cases) {
        r->isCHPlay = c.ch;
        r->isAmazonStore = c.amazon;
        r->isSumsungStore = c.samsung;
        r->packageName = c.package;
        EXPECT_EQ(r->getRateURL(), c.url);
    }
    // The web link is a separate static function with the same need for encoding: a slash becomes
    // %2F and a space %20.
    EXPECT_EQ(RemoteSetting::getRateURL("a/b c"), "https://play.google.com/store/apps/details?id=a%2Fb%20c");
}

// A menu with the remote settings' panels, fetching from a local server.
class RemoteSettingTest : public ServicesTest {
protected:
    // The net system is added to the world so that stepping the world also moves the requests
    // along.
    void SetUp() override {
        ServicesTest::SetUp();
        net = std::make_unique<engine::NetSystem>();
        world().AddSystem(net.get());
    }
    // The order matters. The global config pointer is cleared before the config it points to is
    // freed, and the config goes before the net system whose http client it was given. The net
    // system is freed last, so whatever the base teardown destroys can still reach it.
    void TearDown() override {
        engine::RemoteConfig::Use(nullptr);
        remote.reset();
        world().RemoveSystem(net.get());
        ServicesTest::TearDown();
        net.reset();
    }

    // Makes the config and the component that reads it. The fixture owns the config and
    // RemoteConfig gets only a raw pointer. Calling this again frees the previous config, so a
    // test first destroys the earlier RemoteSetting and steps the world once, as the loops below
    // do.
    RemoteSetting* MakeRemoteSetting(const std::string& url) {
        remote = std::make_unique<engine::HttpRemoteConfig>(net->http(), url);
        engine::RemoteConfig::Use(remote.get());
        auto* go = world().activeScene().CreateObject("RemoteSetting");
        // Inactive until the setting names, panels and entry template are in place, so the
        // component never wakes half configured.
        go->SetActive(false);
        auto* rs = go->AddComponent<RemoteSetting>();
        rs->AndroidVersionNameConfig = "android_version_name";
        rs->Android_MoreApp_ID = "android_more_apps";
        updatePanel = AddObject(nullptr, "UpdatePanel", false);
        rs->UpdatePanel = updatePanel;
        morePanel = AddObject(nullptr, "MoreAppPanel", false);
        rs->MoreAppPanel = morePanel;
        container = AddObject(morePanel, "Content");
        rs->MoreAppContentContainer = container;
        auto* proto = world().templateScene().CreateObject("MoreAppEntry");
        auto* content = proto->AddComponent<game::MoreAppContent>();
        auto* iconGo = world().templateScene().CreateObject("Icon");
        iconGo->SetParent(proto, false);
        content->icon = iconGo->AddComponent<engine::Image>();
        // A known starting sprite lets the tests tell an icon that was loaded from one that was
        // left alone.
        content->icon->sprite = "placeholder";
        auto* titleGo = world().templateScene().CreateObject("Title");
        titleGo->SetParent(proto, false);
        content->txtTitle = titleGo->AddComponent<engine::Text>();
        rs->MoreAppContentPrefabs = engine::Template(proto);
        go->SetActive(true);
        return rs;
    }
    // Steps frames until `done` or a generous real-time limit.
    template <class Pred>
    bool StepUntil(Pred done) {
        // The limit is real time and not a number of frames, since the replies come over a real
        // socket. The condition is tested before the first step, so one that already holds costs
        // no frame, and the short sleep gives the server time to answer.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world().Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Reads the entries from the container in child order, so the result also shows the order in
    // which they were built. MakeRemoteSetting must have run first, since it sets the container.
    std::vector<game::MoreAppContent*> Entries() {
        std::vector<game::MoreAppContent*> out;
        for (const auto& c : container->children())
            if (auto* e = c->GetComponent<game::MoreAppContent>()) out.push_back(e);
        return out;
    }

    LocalHttpServer server;
    std::unique_ptr<engine::NetSystem> net;
    std::unique_ptr<engine::HttpRemoteConfig> remote;
    engine::GameObject* updatePanel = nullptr;
    engine::GameObject* morePanel = nullptr;
    engine::GameObject* container = nullptr;
};

// With the app at 1.5, only 1.6 prompts; the same version, an older one and 0 do not. The served
// text goes into the JSON without quotes, so it arrives as a number.
TEST_F(RemoteSettingTest, TheUpdatePromptShowsOnlyForANewerPublishedVersion) {
    RemoteSetting::appVersion = "1.5";
    struct Case {
        const char* served;
        bool prompt;
    } cases[] = {{"1.6", true}, {"1.5", false}, {"1.4", false}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.served);
        // Puts the state back to Off. Without this the wait below would end at once on the Ok of
        // the previous round.
        ServicesStats::Reset();
        const std::string path = std::string("/v") + c.served;
        server.Set(path, {200, std::string(R"({"android_version_name": )") + c.served + "}"});
        RemoteSetting* rs = MakeRemoteSetting(server.Url(path));
        ASSERT_TRUE(StepUntil([] { return ServicesStats::Get().remoteConfig != ServicesStats::Remote::Off; }));
        EXPECT_EQ(ServicesStats::Get().remoteConfig, ServicesStats::Remote::Ok);
        EXPECT_EQ(updatePanel->activeSelf(), c.prompt);
        EXPECT_EQ(ServicesStats::Get().updatePrompt, c.prompt);
        engine::Destroy(rs->gameObject());
        world().Step();
    }
    // The app version is static, so it must be put back for the tests that follow.
    RemoteSetting::appVersion = "0.1";
}

TEST_F(RemoteSettingTest, AnAppVersionThatIsNotAPlainNumberNeverPrompts) {
    // A readable version gives a value and an unreadable one gives an empty result. Both 1.5 and 2
    // are exact as floats, so plain equality is enough.
    EXPECT_EQ(RemoteSetting::ParseVersion("1.5"), 1.5f);
    EXPECT_EQ(RemoteSetting::ParseVersion("2"), 2.0f);
    for (const char* bad : {"1.2.3", "", "1,5", " 1.5", "v1", "."})
        EXPECT_FALSE(RemoteSetting::ParseVersion(bad)) << bad;
    RemoteSetting::appVersion = "1.2.3";
    // The server offers 9, which would count as newer than any ordinary version. The prompt stays
    // away only because "1.2.3" has no number to compare with.
    server.Set("/c", {200, R"({"android_version_name": 9})"});
    MakeRemoteSetting(server.Url("/c"));
    ASSERT_TRUE(StepUntil([] { return ServicesStats::Get().remoteConfig != ServicesStats::Remote::Off; }));
    EXPECT_FALSE(updatePanel->activeSelf());
    RemoteSetting::appVersion = "0.1";
}

// Two ways to fail: a port where nothing answers, and a reply with status 200 whose body is not
// settings. Both must end in Error, with no update prompt and an empty list of apps.
TEST_F(RemoteSettingTest, ADeadOrBrokenServerShowsNothing) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(LocalHttpServer::DeadPort()) + "/c";
    server.Set("/garbage", {200, "<html>not settings</html>"});
    for (const std::string& url : {dead, server.Url("/garbage")}) {
        SCOPED_TRACE(url);
        ServicesStats::Reset();
        RemoteSetting* rs = MakeRemoteSetting(url);
        ASSERT_TRUE(StepUntil([] { return ServicesStats::Get().remoteConfig != ServicesStats::Remote::Off; }));
        EXPECT_EQ(ServicesStats::Get().remoteConfig, ServicesStats::Remote::Error);
        EXPECT_FALSE(updatePanel->activeSelf());
        rs->MoreApp();
        EXPECT_TRUE(Entries().empty());
        engine::Destroy(rs->gameObject());
        world().Step();
    }
}

// Builds a PNG in memory, four channels with every byte 200. The callback appends, so the result
// is whole however many pieces the writer hands over.
std::string Png(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

TEST_F(RemoteSettingTest, MoreAppsAreBuiltOnceInOrderWithTheirIconsAndLinks) {
    server.Set("/ok.png", {200, Png(16, 16), "image/png"});
    // Only 8192 pixels in all, so it is the width alone that makes this icon unacceptable.
    server.Set("/big.png", {200, Png(1024, 8), "image/png"});
    server.Set("/bad.png", {200, "not a picture", "image/png"});
    const std::string doc = R"({"android_more_apps": [
        {"icon": ")" + server.Url("/ok.png") +
                            R"(", "name": "Runner", "packageName": "com.a", "appId": "1"},
        {"icon": ")" + server.Url("/big.png") +
                            R"(", "name": "Big", "packageName": "com.b&x", "appId": "2"},
        {"icon": ")" + server.Url("/bad.png") +
                            R"(", "name": "Bad", "packageName": "com.c", "appId": "3"}]})";
    server.Set("/c", {200, doc});
    RemoteSetting* rs = MakeRemoteSetting(server.Url("/c"));
    ASSERT_TRUE(StepUntil([] { return ServicesStats::Get().remoteConfig == ServicesStats::Remote::Ok; }));
    rs->MoreApp();
    EXPECT_TRUE(morePanel->activeSelf());
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->txtTitle->text, "Runner");
    EXPECT_EQ(entries[1]->txtTitle->text, "Big");
    EXPECT_EQ(entries[1]->linkUrlApp, "https://play.google.com/store/apps/details?id=com.b%26x");
    EXPECT_EQ(ServicesStats::Get().moreApps, 3);
    // The entries exist as soon as MoreApp returns, while their icons arrive through later
    // requests. Without waiting for these to finish, the two placeholder checks would pass before
    // anything had been fetched.
    ASSERT_TRUE(StepUntil([&] { return net->http().pending() == 0; }));
    EXPECT_EQ(entries[0]->icon->sprite, "web:" + server.Url("/ok.png"));
    EXPECT_EQ(entries[1]->icon->sprite, "placeholder");  // too large a side
    EXPECT_EQ(entries[2]->icon->sprite, "placeholder");  // not a picture
    // Opening the panel again must keep the three entries and not add another three.
    rs->MoreApp();
    EXPECT_EQ(Entries().size(), 3u);
    entries[0]->OnClickApp();
    EXPECT_EQ(opened.back(), "https://play.google.com/store/apps/details?id=com.a");
}

TEST_F(RemoteSettingTest, AnEmptyListIsBuiltAndABrokenOneIsNot) {
    server.Set("/empty", {200, R"({"android_more_apps": []})"});
    // The document itself is valid JSON, so the settings load as Ok. The value is a string that
    // breaks off in the middle of a list, so the failure appears only when the list is built, and
    // isSpawnMoreApp then stays false.
    server.Set("/broken", {200, R"({"android_more_apps": "[{\"name\": "})"});
    RemoteSetting* rs = MakeRemoteSetting(server.Url("/empty"));
    ASSERT_TRUE(StepUntil([] { return ServicesStats::Get().remoteConfig == ServicesStats::Remote::Ok; }));
    rs->MoreApp();
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(rs->isSpawnMoreApp);
    engine::Destroy(rs->gameObject());
    world().Step();
    ServicesStats::Reset();
    rs = MakeRemoteSetting(server.Url("/broken"));
    ASSERT_TRUE(StepUntil([] { return ServicesStats::Get().remoteConfig == ServicesStats::Remote::Ok; }));
    rs->MoreApp();
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(rs->isSpawnMoreApp);
}

}  // namespace
