/*
 * Checks how AdsManager asks for, shows and pays out a rewarded video, with a fake network
 * standing behind it. The fixture gives the fake to the manager and keeps a raw pointer, so a test
 * can steer loading and read the call counts. Showing a video pays out inside the same call, so
 * results can be checked without stepping frames.
 */
#include "GameFixture.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/services/AdsManager.hpp"

namespace {

// A network whose video loads when asked (or not) and pays out when shown.
struct FakeVideoNetwork final : game::AdNetwork {
    bool loadsOnRequest = true;
    bool loaded = false;
    int requests = 0, shows = 0;
    bool IsInterstitialLoaded() const override { return false; }
    void ShowInterstitial() override {}
    void LoadRewardedVideo(const std::string&) override {
        ++requests;
        if (loadsOnRequest) loaded = true;
    }
    bool IsRewardedVideoLoaded() const override { return loaded; }
    void ShowRewardedVideo() override {
        ++shows;
        // Cleared before the callback, so that a request made during the payout leaves its new
        // video loaded. Clearing it afterwards would wipe that load out.
        loaded = false;
        if (onRewardedVideoPaid) onRewardedVideoPaid();
    }
};

class AdsVideoTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto* go = world().activeScene().CreateObject("Ads");
        ads = go->AddComponent<game::AdsManager>();
        auto n = std::make_unique<FakeVideoNetwork>();
        // Taken before the move below hands ownership to the manager; it is good until that
        // network is replaced.
        net = n.get();
        ads->SetNetwork(std::move(n));
    }
    game::AdsManager* ads = nullptr;
    FakeVideoNetwork* net = nullptr;
};

TEST_F(AdsVideoTest, PaidVideoRaisesTheMenuFlagOnceAndAsksForTheNext) {
    auto* menu = world().activeScene().CreateObject("Menu")->AddComponent<game::GamePlayController>();
    ASSERT_TRUE(ads->IsVideoRewardReady());
    // Read after the readiness poll, which may itself have asked for a video, so the difference
    // below is the payout's own request.
    const int before = net->requests;
    ads->ShowRewardBasedVideo();
    EXPECT_EQ(net->shows, 1);
    EXPECT_TRUE(menu->isFinishVideo);
    EXPECT_EQ(net->requests, before + 1) << "a paid-out video asks for the next one";
    EXPECT_TRUE(ads->IsRewardBasedVideoLoaded());
}

TEST_F(AdsVideoTest, NothingLoadedShowsNothingAndSaysSo) {
    net->loadsOnRequest = false;
    engine::LogCapture log;
    EXPECT_FALSE(ads->IsVideoRewardReady());
    EXPECT_GE(net->requests, 1) << "a poll that finds nothing asks for a video";
    ads->ShowRewardBasedVideo();
    EXPECT_EQ(net->shows, 0);
    EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
}

TEST_F(AdsVideoTest, RewardWithNoMenuAliveGoesNowhere) {
    auto* menuGo = world().activeScene().CreateObject("Menu");
    menuGo->AddComponent<game::GamePlayController>();
    engine::Destroy(menuGo);
    Frames(1);  // the menu's scene object is gone
    EXPECT_EQ(game::GamePlayController::Get(), nullptr);
    // The poll makes the fake load a video; without it the show below would stop before the
    // payout.
    ads->IsVideoRewardReady();
    ads->ShowRewardBasedVideo();  // must not touch the dead controller
    EXPECT_EQ(net->shows, 1);
}

TEST_F(AdsVideoTest, NullNetworkNeverLoads) {
    ads->SetNetwork(std::make_unique<game::NullAdNetwork>());
    engine::LogCapture log;
    EXPECT_FALSE(ads->IsVideoRewardReady());
    ads->ShowRewardBasedVideo();
    EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
}

}  // namespace
