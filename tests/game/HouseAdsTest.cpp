// The ad front over our own house network: loading, the interstitial's pacing, the full-screen ad that
// holds the game, and the rewarded video that pays only when watched to its end.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.hpp"
#include "game/core/StringData.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/HouseAdNetwork.hpp"
#include "game/services/ServicesStats.hpp"
#include "tests/game/GameFixture.hpp"

namespace {

using game::HouseAdNetwork;
using game::ServicesStats;

// Puts a real ads manager with the house network into the fixture's empty scene. The figures, the
// listener's pause, the time scale and the network factory are process-wide, so they are set back
// around each test.
class HouseAdsTest : public gametest::GameFixture {
protected:
    // The base opens the session first; the figures and the sound are then cleared, so every test
    // counts from zero.
    void SetUp() override {
        GameFixture::SetUp();
        ServicesStats::Reset();
        engine::AudioListener::pause = false;
    }
    void TearDown() override {
        // The factory is static and would otherwise build this test's network for a manager made
        // in a later one.
        game::AdsManager::networkFactory = nullptr;
        engine::AudioListener::pause = false;
        engine::Time::SetTimeScale(1.0f);
        GameFixture::TearDown();
    }
    // With this switched off even the first ad takes loadSeconds to arrive, so the tests can watch
    // the wait.
    static HouseAdNetwork::Options Delayed() {
        HouseAdNetwork::Options o;
        o.firstLoadAtOnce = false;
        return o;
    }
    // The factory and the ad IDs must be in place before the manager starts, so the object stays
    // inactive until they are set. The options are captured by value because the factory outlives
    // this call. The cast to HouseAdNetwork holds because that same factory built the network.
    void MakeAds(HouseAdNetwork::Options o = Delayed()) {
        game::AdsManager::networkFactory = [o] { return std::make_unique<HouseAdNetwork>(o); };
        auto* go = world().activeScene().CreateObject("Ads");
        go->SetActive(false);
        ads = go->AddComponent<game::AdsManager>();
        ads->AndroidInterstitialID = "house-interstitial";
        ads->AndroidVideoRewardID = "house-video";
        go->SetActive(true);
        net = static_cast<HouseAdNetwork*>(&ads->network());
    }
    // Real seconds of frames; an ad runs on real time while the game's time stands still.
    void Real(float seconds) {
        // Sixty steps make a second, rounded to the nearest frame: 0.1 gives 6 frames, the margin
        // the tests add to each wait.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world().Step();
    }
    // Both point into the session's scene and own nothing.
    game::AdsManager* ads = nullptr;
    HouseAdNetwork* net = nullptr;
};

TEST_F(HouseAdsTest, EverySecondInterstitialRequestShowsAnAdThatHoldsTheGame) {
    MakeAds();
    Frames(1);
    EXPECT_FALSE(net->IsInterstitialLoaded());  // loading takes a moment
    Real(net->options().loadSeconds + 0.1f);
    ASSERT_TRUE(net->IsInterstitialLoaded());
    // Requests are counted in pairs: the first shows nothing, the second shows the ad, and a third
    // while it is up changes nothing, so the figure stays at 1.
    ads->ShowInterstitial();
    EXPECT_FALSE(net->isShowing());
    ads->ShowInterstitial();
    ASSERT_TRUE(net->isShowing());
    EXPECT_EQ(ServicesStats::Get().interstitialsShown, 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause);
    ads->ShowInterstitial();  // the third request is spent
    EXPECT_EQ(ServicesStats::Get().interstitialsShown, 1);
    EXPECT_FALSE(net->canClose());
    net->Close();  // not yet: the close button shows after a few seconds
    EXPECT_TRUE(net->isShowing());
    Real(net->options().interstitialCloseAfter + 0.1f);
    ASSERT_TRUE(net->canClose());
    net->Close();
    EXPECT_FALSE(net->isShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
    // Closing asks for the next one.
    Real(net->options().loadSeconds + 0.1f);
    EXPECT_TRUE(net->IsInterstitialLoaded());
}

TEST_F(HouseAdsTest, AnAdGivesBackThePauseAndTheSoundAsItFoundThem) {
    MakeAds();
    Real(net->options().loadSeconds + 0.1f);
    // Set after the load and before the ad, so the ad finds a stopped game. Closing must give back
    // 0 and the muted sound, not the usual 1 and sound on.
    engine::Time::SetTimeScale(0.0f);  // the pause panel was up
    engine::AudioListener::pause = true;
    ads->ShowInterstitial();
    ads->ShowInterstitial();
    ASSERT_TRUE(net->isShowing());
    Real(net->options().interstitialCloseAfter + 0.1f);
    net->Close();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause);
}

TEST_F(HouseAdsTest, AVideoPaysOnlyWhenWatchedToItsEnd) {
    // The menu's controller has to be in the scene, since it is what turns a paid video into
    // experience.
    world().activeScene().CreateObject("Menu")->AddComponent<game::GamePlayController>();
    auto exp = [] { return engine::Prefs::GetFloat(game::StringData::KEY_EXP, 0.0f); };
    MakeAds();
    Real(net->options().loadSeconds + 0.1f);
    ASSERT_TRUE(ads->IsVideoRewardReady());
    ads->ShowRewardBasedVideo();
    ASSERT_TRUE(net->isShowing());
    Real(net->options().videoSeconds * 0.5f);
    net->Close();  // skipped half way
    // Leaves a payment made in error two frames to arrive before the experience is checked.
    Frames(2);
    EXPECT_EQ(exp(), 0.0f);
    EXPECT_EQ(ServicesStats::Get().rewardedPaid, 0);
    EXPECT_FALSE(ads->IsRewardBasedVideoLoaded());
    // The next poll asks again; this time it plays to the end.
    ads->IsVideoRewardReady();
    Real(net->options().loadSeconds + 0.1f);
    ASSERT_TRUE(ads->IsVideoRewardReady());
    ads->ShowRewardBasedVideo();
    Real(net->options().videoSeconds + 0.1f);
    EXPECT_EQ(ServicesStats::Get().rewardedPaid, 1);
    // Kept to compare exactly after another second with the finished video still open: a second
    // payment would raise it.
    const float paid = exp();
    EXPECT_GE(paid, 500.0f);  // the menu gave the video reward
    Real(1.0f);
    EXPECT_EQ(ServicesStats::Get().rewardedPaid, 1) << "one video pays once";
    EXPECT_EQ(exp(), paid);
    net->Close();
    EXPECT_FALSE(net->isShowing());
}

TEST_F(HouseAdsTest, TheFirstPostersAreReadyAtOnceAndLaterOnesTakeAMoment) {
    // The default options, unlike Delayed(), have the first interstitial and video ready after one
    // frame.
    MakeAds(HouseAdNetwork::Options{});
    Frames(1);
    EXPECT_TRUE(net->IsInterstitialLoaded());
    EXPECT_TRUE(ads->IsVideoRewardReady());
    ads->ShowRewardBasedVideo();
    Real(net->options().videoSeconds + 0.1f);
    net->Close();
    // Called for its effect: the poll asks for the next video, which is still loading a frame
    // later.
    ads->IsVideoRewardReady();
    Frames(1);
    EXPECT_FALSE(ads->IsRewardBasedVideoLoaded());
    Real(net->options().loadSeconds + 0.1f);
    EXPECT_TRUE(ads->IsRewardBasedVideoLoaded());
}

TEST_F(HouseAdsTest, ANetworkToldToFailNeverLoadsAndSaysWhy) {
    HouseAdNetwork::Options o = Delayed();
    o.failLoads = true;
    // Opened before the manager exists, so messages from its very first load are caught too.
    engine::LogCapture log;
    MakeAds(o);
    Real(o.loadSeconds * 3 + 0.1f);
    EXPECT_FALSE(net->IsInterstitialLoaded());
    EXPECT_FALSE(ads->IsVideoRewardReady());
    EXPECT_TRUE(log.Contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    // Two requests, because only the second of a pair would show an ad if one had loaded.
    ads->ShowInterstitial();
    ads->ShowInterstitial();
    ads->ShowRewardBasedVideo();
    EXPECT_FALSE(net->isShowing());
    EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
}

}  // namespace
