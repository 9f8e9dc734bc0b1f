// The endless runner's rules on a small scene built in code: lanes and their edges, the swipe, the
// countdown, death and the best score, the continue after a rewarded video (a fake ad network), block
// recycling and the layout of a block by arm, hard mode's growing chance, and a thing scoring once.

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Input.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/Button.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/MnG_ThingCollision.hpp"
#include "game/minigame/MnG_enemy.hpp"
#include "game/minigame/Mng_BlockController.hpp"
#include "game/minigame/Mng_CameraFollow.hpp"
#include "game/minigame/Mng_Controller.hpp"
#include "game/minigame/Mng_ScoreController.hpp"
#include "tests/game/GameFixture.hpp"

namespace {

using engine::GameObject;
using game::MnG_GameController;
using game::MnG_PlayerController;

constexpr int MINI_GAME = 7;
constexpr float WARNING_SECONDS = 2.0f;

class MiniGameTest : public gametest::GameFixture {
protected:
    game::SessionSetup Setup() const override {
        game::SessionSetup s = GameFixture::Setup();
        s.physics = true;
        return s;
    }

    // The scene: the runner template, the controller with its panels, score, camera and chasing car,
    // and `blockCount` plain blocks 60 m apart from x = 0.
    void MakeScene(int blockCount = 0) {
        world().SetActiveScene(std::make_unique<engine::Scene>("MiniGame", MINI_GAME));
        data = MakeDataManager();
        GameObject* proto = world().templateScene().CreateObject("runner");
        proto->tag = "Player";
        auto* rc = proto->AddComponent<MnG_PlayerController>();
        rc->speed = 10.0f;
        rc->speedIncreate = 0.01f;
        rc->force = 5.0f;
        auto* body = proto->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = proto->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 4.0f, 6.0f};
        box->center = {0.0f, 2.0f, 0.0f};
        data->playerPrefabsMiniGame = {engine::Template(proto)};

        GameObject* spawn = world().activeScene().CreateObject("Spawn");
        spawn->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
        GameObject* rig = world().activeScene().CreateObject("CameraRig");
        cam = rig->AddComponent<game::Mng_CameraFollow>();
        enemy = world().activeScene().CreateObject("Enemy");
        enemy->SetActive(false);
        enemy->AddComponent<game::MnG_enemy>();

        for (int i = 0; i < blockCount; ++i) {
            GameObject* b = world().activeScene().CreateObject("Block" + std::to_string(i));
            b->transform().SetLocalPosition({60.0f * static_cast<float>(i), 0.0f, 0.0f});
            blocks.push_back(b->AddComponent<game::Mng_BlockController>());
        }

        GameObject* go = world().activeScene().CreateObject("GameController");
        go->SetActive(false);
        game = go->AddComponent<MnG_GameController>();
        score = go->AddComponent<game::Mng_ScoreController>();
        score->txtScore = AddText(go, "Score");
        game->posPlayerSpawn = spawn;
        game->enemy = enemy;
        game->timeShowEnemy = WARNING_SECONDS;
        game->speedDifficult = 1000.0f;
        for (auto* b : blocks) game->blocks.emplace_back(b);
        game->gameoverPanel = AddObject(go, "Gameover", false);
        game->pausePanel = AddObject(go, "Pause", false);
        game->readyPanel = AddObject(go, "Ready", false);
        game->txtReady = AddText(go, "TxtReady");
        game->txtScoreResult = AddText(go, "TxtScoreResult");
        game->txtHighScore = AddText(go, "TxtHighScore");
        game->txtScorePause = AddText(go, "TxtScorePause");
        game->btnRespawn = AddObject(game->gameoverPanel.Get(), "BtnRespawn")->AddComponent<engine::Button>();
        go->SetActive(true);
        Frames(1);
        runner = MnG_PlayerController::Get();
        ASSERT_NE(runner, nullptr);
    }
    // Ready, then the countdown through to "Go".
    void Go() {
        game->Ready();
        RunSeconds(4.05f);
        ASSERT_FALSE(game->isPause);
        ASSERT_FALSE(runner->isDead);
    }
    float RunnerZ() const { return runner->transform().position().z; }
    // `t` made a knockable car: kinematic at rest, a unit box, back in its place a second after a landing.
    static game::MnG_ThingCollision* MakeKnockable(GameObject* t, engine::Rigidbody*& body) {
        t->tag = "CanDestroy";
        body = t->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        t->AddComponent<engine::BoxCollider>()->size = glm::vec3(1.0f);
        auto* thing = t->AddComponent<game::MnG_ThingCollision>();
        thing->isRespawn = true;
        thing->timeRespawn = 1.0f;
        return thing;
    }

    game::DataManager* data = nullptr;
    MnG_GameController* game = nullptr;
    game::Mng_ScoreController* score = nullptr;
    game::Mng_CameraFollow* cam = nullptr;
    GameObject* enemy = nullptr;
    MnG_PlayerController* runner = nullptr;
    std::vector<game::Mng_BlockController*> blocks;
};

TEST_F(MiniGameTest, NothingMovesUntilGoThenTheRunnerSpeedsUpEveryFrame) {
    MakeScene();
    EXPECT_TRUE(game->isPause);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(runner->transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(runner->speed, 10.0f);

    game->Ready();
    const std::vector<std::pair<float, std::string>> words = {
        {0.5f, "Ready"}, {1.0f, "3"}, {1.0f, "2"}, {1.0f, "1"}, {1.0f, "Go"}};
    for (const auto& [wait, word] : words) {
        RunSeconds(wait);
        EXPECT_EQ(game->txtReady->text, word);
        EXPECT_TRUE(game->readyPanel->activeSelf());
    }
    EXPECT_FALSE(game->isPause);
    RunSeconds(1.0f);
    EXPECT_FALSE(game->readyPanel->activeSelf());
    EXPECT_GT(runner->transform().position().x, 5.0f);
    // Per frame, not per second: 90 running frames add 0.9 m/s whatever the frame time.
    const float before = runner->speed;
    Frames(90);
    EXPECT_NEAR(runner->speed - before, 0.9f, 1e-3f);
}

TEST_F(MiniGameTest, LosingTheWindowsFocusPausesTheRunAndComingBackDoesNotResume) {
    MakeScene();
    Go();
    engine::Input::Get().SetFocused(false);
    Frames(1);
    EXPECT_TRUE(game->isPause);
    EXPECT_TRUE(game->pausePanel->activeSelf());
    const float x = runner->transform().position().x;
    engine::Input::Get().SetFocused(true);
    RunSeconds(1.0f);
    EXPECT_TRUE(game->isPause);
    EXPECT_FLOAT_EQ(runner->transform().position().x, x);
}

TEST_F(MiniGameTest, LaneChangesSnapToALaneAndSlideThere) {
    MakeScene();
    Go();
    struct Case {
        int from;
        bool right;
        int to;
    };
    // Inward steps from either edge and outward steps from the middle; a z of +-2 stays as it is.
    for (const Case& c : {Case{0, true, -4}, Case{0, false, 4}, Case{4, true, 0}, Case{-4, false, 0}, Case{2, true, -2},
                          Case{-2, false, 2}}) {
        runner->curZ = c.from;
        runner->ChangePos(c.right);
        EXPECT_EQ(runner->curZ, c.to) << c.from << (c.right ? " right" : " left");
        EXPECT_FALSE(runner->isWillDead);
        Frames(8);  // the 0.1 s slide
        EXPECT_NEAR(RunnerZ(), static_cast<float>(c.to), 1e-4f);
    }
}

TEST_F(MiniGameTest, AStepOffEitherEdgeWarnsAndASecondOneWhileWarnedKills) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right edge" : "left edge");
        MakeScene();
        Go();
        const int edge = right ? -4 : 4;
        runner->curZ = edge;
        runner->ChangePos(right);
        EXPECT_EQ(runner->curZ, edge);  // stays on the edge lane
        EXPECT_TRUE(runner->isWillDead);
        EXPECT_TRUE(cam->isShowCar);
        EXPECT_TRUE(enemy->activeSelf());
        EXPECT_FALSE(runner->isDead);
        runner->ChangePos(right);
        EXPECT_TRUE(runner->isDead);
        EXPECT_EQ(MnG_PlayerController::stats.deaths, 1);
        TearDown();
        SetUp();
        blocks.clear();
    }
}

TEST_F(MiniGameTest, TheWarningRunsOutAndTheChasingCarLeavesASecondLater) {
    MakeScene();
    Go();
    runner->curZ = 4;
    runner->ChangePos(false);
    RunSeconds(0.6f);
    // The car closes up to 7 m behind the runner.
    EXPECT_NEAR(enemy->transform().position().x, runner->transform().position().x - 7.0f, 1.5f);
    RunSeconds(WARNING_SECONDS);
    EXPECT_FALSE(runner->isWillDead);
    EXPECT_FALSE(cam->isShowCar);
    EXPECT_TRUE(enemy->activeSelf());
    RunSeconds(1.1f);
    EXPECT_FALSE(enemy->activeSelf());
    // A new step off after the warning warns again rather than kills.
    runner->ChangePos(false);
    EXPECT_FALSE(runner->isDead);
    EXPECT_TRUE(runner->isWillDead);
}

TEST_F(MiniGameTest, ASwipeNeedsSidewaysMovementAndTheTouchToLast) {
    MakeScene();
    auto* pad = AddObject(game->gameObject(), "TouchArea")->AddComponent<game::Mng_Controller>();
    Go();
    engine::PointerEventData e;
    e.position = {600, 400};
    pad->OnPointerDown(e);
    e.position = {600, 200};  // straight up
    pad->OnDrag(e);
    RunSeconds(0.5f);
    EXPECT_EQ(runner->curZ, 0);
    e.position = {700, 200};
    pad->OnDrag(e);
    Frames(1);
    EXPECT_EQ(runner->curZ, -4);  // to the right
    EXPECT_FALSE(pad->isStartDrag);

    // A flick released before 0.1 s of touch changes nothing.
    e.position = {600, 400};
    pad->OnPointerDown(e);
    e.position = {400, 400};
    pad->OnDrag(e);
    Frames(3);
    pad->OnPointerUp(e);
    Frames(10);
    EXPECT_EQ(runner->curZ, -4);

    // The keys do the same on a desktop.
    engine::Input::Get().SetKey(engine::Key::Left, true);
    Frames(1);
    EXPECT_EQ(runner->curZ, 0);
}

TEST_F(MiniGameTest, TheBestScoreIsKeptOnlyWhenBeaten) {
    struct Case {
        int best, score;
        std::string result;
        int stored;
    };
    const std::string mark = MnG_GameController::NEW_BEST_MARK;
    for (const Case& c : {Case{10, 10, "10", 10}, Case{10, 11, "11" + mark, 11}, Case{10, 9, "9", 10}}) {
        SCOPED_TRACE(c.score);
        MakeScene();
        data->ApplyHighScore(MINI_GAME, c.best);
        score->SetScore(c.score);
        game->PlayerDead();
        EXPECT_EQ(game->txtScoreResult->text, c.result);
        EXPECT_EQ(game->txtHighScore->text, "High Score: 10");
        EXPECT_EQ(data->BestScore(MINI_GAME), c.stored);
        TearDown();
        SetUp();
    }
}

TEST_F(MiniGameTest, AContinueAfterThePaidVideoKeepsTheRunsScoreAndSpeed) {
    MakeScene();
    // A fake ad network behind the real ads front: it says whether a video is loaded and counts shows.
    struct FakeVideos : game::AdNetwork {
        bool loaded = true;
        int shown = 0;
        bool IsInterstitialLoaded() const override { return false; }
        void ShowInterstitial() override {}
        bool IsRewardedVideoLoaded() const override { return loaded; }
        void ShowRewardedVideo() override { ++shown; }
    };
    auto* ads = world().activeScene().CreateObject("AdsManager")->AddComponent<game::AdsManager>();
    auto owned = std::make_unique<FakeVideos>();
    FakeVideos* net = owned.get();
    ads->SetNetwork(std::move(owned));
    Go();
    RunSeconds(1.0f);
    score->SetScore(5);
    runner->Dead();
    const float speed = runner->speed;
    RunSeconds(1.1f);
    ASSERT_TRUE(game->gameoverPanel->activeSelf());
    EXPECT_TRUE(game->btnRespawn->interactable);
    game->RespawnAds();
    EXPECT_FALSE(game->btnRespawn->interactable);
    EXPECT_EQ(net->shown, 1);
    // The network's paid-out event: the ads front hands back to the runner.
    net->onRewardedVideoPaid();
    EXPECT_FALSE(game->gameoverPanel->activeSelf());
    EXPECT_NE(runner->curZ, 0);  // another lane
    EXPECT_NEAR(RunnerZ(), static_cast<float>(runner->curZ), 1e-4f);
    RunSeconds(4.05f);
    EXPECT_FALSE(runner->isDead);
    EXPECT_EQ(score->Score(), 5);
    EXPECT_GE(runner->speed, speed);
    EXPECT_EQ(MnG_GameController::continues, 1);
    // A second pay-out without a crash continues nothing.
    game->Respawn();
    EXPECT_EQ(MnG_GameController::continues, 1);

    // With no video loaded the button stays shut.
    net->loaded = false;
    runner->Dead();
    RunSeconds(1.1f);
    EXPECT_FALSE(game->btnRespawn->interactable);
    // Nor does a pause bring the crashed runner back: its countdown's "Go" would.
    game->Pause();
    EXPECT_FALSE(game->pausePanel->activeSelf());
    RunSeconds(4.1f);
    EXPECT_TRUE(runner->isDead);
}

TEST_F(MiniGameTest, RecyclingMovesTheOldestBlockToTheFrontInTurn) {
    MakeScene(4);
    game->BuildMap();
    EXPECT_FLOAT_EQ(blocks[0]->transform().position().x, 240.0f);
    EXPECT_EQ(game->id, 1);
    for (int i = 0; i < 3; ++i) game->BuildMap();
    EXPECT_EQ(game->id, 0);
    game->BuildMap();
    EXPECT_FLOAT_EQ(blocks[0]->transform().position().x, 480.0f);
    EXPECT_FLOAT_EQ(blocks[3]->transform().position().x, 420.0f);
    for (auto* b : blocks) {
        const glm::vec3 p = b->transform().position();
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        const float yaw = b->transform().eulerAngles().y;
        const float steps = yaw / 90.0f;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f);  // quarter turns only
        EXPECT_TRUE(b->gameObject()->activeSelf());
    }
}

// A block with three slots per arm for each kind and pools of four barriers, two people and two cars.
class BlockLayoutTest : public MiniGameTest {
protected:
    void MakeBlock() {
        MakeScene(1);
        block = blocks[0];
        GameObject* go = block->gameObject();
        auto sets = [&](const std::string& kind, std::vector<game::ListPositions>& out) {
            for (int a = 0; a < 4; ++a) {
                game::ListPositions set;
                for (int i = 0; i < 3; ++i) {
                    GameObject* s = AddObject(go, kind + std::to_string(a) + "_" + std::to_string(i));
                    armOf[s] = a;
                    set.listPos.emplace_back(s);
                }
                out.push_back(set);
            }
        };
        sets("B", block->listBarrierPos);
        sets("P", block->listPeoplePos);
        sets("C", block->listCarPos);
        auto pool = [&](const std::string& kind, int n, game::Mng_BlockController::Objects& out) {
            for (int i = 0; i < n; ++i) {
                GameObject* t = AddObject(go, kind + std::to_string(i), false);
                AddObject(t, "Fire", false);
                out.emplace_back(t);
                things[t] = kind;
            }
        };
        pool("barrier", 4, block->barrier);
        pool("person", 2, block->people);
        pool("car", 2, block->car);
    }
    // How many active things of `kind` stand in slots of each arm.
    std::array<int, 4> PerArm(const std::string& kind) {
        std::array<int, 4> n{};
        for (const auto& [t, k] : things)
            if (k == kind && t->activeSelf() && armOf.count(t->parent()) != 0)
                ++n[static_cast<size_t>(armOf[t->parent()])];
        return n;
    }
    game::Mng_BlockController* block = nullptr;
    std::map<GameObject*, int> armOf;
    std::map<GameObject*, std::string> things;
};

TEST_F(BlockLayoutTest, ALayoutFillsTheArmAndItsOppositeWithOneOfEach) {
    MakeBlock();
    struct Case {
        int id;
        std::array<int, 4> arms;
    };
    for (const Case& c : {Case{3, {0, 1, 0, 1}}, Case{0, {1, 0, 1, 0}}, Case{1, {0, 1, 0, 1}}, Case{2, {1, 0, 1, 0}}}) {
        SCOPED_TRACE(c.id);
        block->SetBranch(c.id, false);
        for (const char* kind : {"barrier", "person", "car"}) EXPECT_EQ(PerArm(kind), c.arms) << kind;
        // Everything is back in its pool and every slot back in its set.
        EXPECT_EQ(block->barrier.size(), 4u);
        EXPECT_EQ(block->people.size(), 2u);
        EXPECT_EQ(block->car.size(), 2u);
        for (const auto& set : block->listBarrierPos) EXPECT_EQ(set.listPos.size(), 3u);
        EXPECT_TRUE(block->listPos.empty());
    }
    EXPECT_EQ(block->percent, 30);  // easy mode never touches the chance
}

TEST_F(BlockLayoutTest, HardModesSecondBarrierComesWithAChanceThatGrowsEachTime) {
    MakeBlock();
    // At 0 % never, at 100 % always (and the chance still grows, by one per second barrier).
    block->percent = 0;
    block->SetBranch(1, true);
    EXPECT_EQ(PerArm("barrier"), (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_EQ(block->percent, 0);
    block->percent = 100;
    block->SetBranch(1, true);
    EXPECT_EQ(PerArm("barrier"), (std::array<int, 4>{0, 2, 0, 2}));
    EXPECT_EQ(block->percent, 102);
    // From 30 %: every second barrier raises the chance by exactly one point.
    block->percent = 30;
    int seconds = 0;
    for (int i = 0; i < 200; ++i) {
        block->SetBranch(0, true);
        const auto n = PerArm("barrier");
        seconds += (n[0] - 1) + (n[2] - 1);
    }
    EXPECT_EQ(block->percent, 30 + seconds);
    EXPECT_GT(seconds, 150);  // the chance climbs towards always
}

TEST_F(BlockLayoutTest, OnAnOddArmTheSecondBarrierTurnsTheOtherWay) {
    MakeBlock();
    block->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    block->percent = 100;
    block->SetBranch(1, true);
    // Facing (local +z, turned) of the two: 90 - 90 faces +z, 90 + 90 faces -z.
    std::vector<float> facing;
    for (const auto& [t, k] : things)
        if (k == "barrier" && t->activeSelf() && armOf[t->parent()] == 1)
            facing.push_back((t->transform().localRotation() * glm::vec3(0, 0, 1)).z);
    std::sort(facing.begin(), facing.end());
    ASSERT_EQ(facing.size(), 2u);
    EXPECT_NEAR(facing[0], -1.0f, 1e-4f);
    EXPECT_NEAR(facing[1], 1.0f, 1e-4f);
}

TEST_F(MiniGameTest, AThingScoresOnceUntilItReturnsToItsPlace) {
    MakeScene();
    GameObject* slot = world().activeScene().CreateObject("Slot");
    slot->transform().SetLocalPosition({30.0f, 0.0f, 4.0f});
    GameObject* t = world().activeScene().CreateObject("Car");
    t->SetActive(false);
    t->SetParent(slot, false);
    engine::Rigidbody* body = nullptr;
    auto* thing = MakeKnockable(t, body);
    t->SetActive(true);

    thing->Force(5.0f, {0.0f, 0.0f, 1.0f});
    thing->Force(5.0f, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(score->Score(), 1);
    EXPECT_FALSE(body->isKinematic);
    // The first contact of its life never starts the return.
    thing->OnCollisionEnter(engine::Collision{});
    RunSeconds(1.5f);
    EXPECT_TRUE(thing->isCall);
    thing->OnCollisionEnter(engine::Collision{});
    RunSeconds(1.1f);
    EXPECT_FALSE(thing->isCall);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(t->transform().localPosition(), glm::vec3(0.0f));
    thing->Force(5.0f, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(score->Score(), 2);
}

// A knocked thing bounces: the landings after the first join the return it started, which puts the
// thing back timeRespawn seconds after that first landing; a later knock is not cut short by a
// routine left from an earlier bounce.
TEST_F(MiniGameTest, AThingWaitsInOneReturnHoweverOftenItBounces) {
    MakeScene();
    GameObject* t = world().activeScene().CreateObject("Car");
    t->transform().SetLocalPosition({30.0f, 0.0f, 4.0f});  // away from the runner
    engine::Rigidbody* body = nullptr;
    auto* thing = MakeKnockable(t, body);
    const size_t idle = thing->RunningRoutineCount();

    thing->Force(5.0f, {0.0f, 0.0f, 1.0f});
    thing->OnCollisionEnter(engine::Collision{});  // the first contact of its life
    thing->OnCollisionEnter(engine::Collision{});
    RunSeconds(0.5f);
    for (int i = 0; i < 3; ++i) thing->OnCollisionEnter(engine::Collision{});
    EXPECT_EQ(thing->RunningRoutineCount(), idle + 1);
    RunSeconds(0.6f);
    EXPECT_FALSE(thing->isCall) << "back one second after its first landing";
    EXPECT_EQ(thing->RunningRoutineCount(), idle);

    // Knocked again, it stays out for its whole second whatever the earlier bounces were.
    thing->Force(5.0f, {0.0f, 0.0f, 1.0f});
    thing->OnCollisionEnter(engine::Collision{});
    RunSeconds(0.9f);
    EXPECT_TRUE(thing->isCall);
    RunSeconds(0.2f);
    EXPECT_FALSE(thing->isCall);
}

TEST_F(MiniGameTest, TheRunnerKnocksThingsAndDiesOnATank) {
    MakeScene();
    auto thing = [&](const std::string& tag, float x) {
        GameObject* g = world().activeScene().CreateObject(tag);
        g->tag = tag;
        g->transform().SetPosition({x, 0.0f, 0.0f});
        auto* b = g->AddComponent<engine::Rigidbody>();
        b->isKinematic = true;
        b->useGravity = false;
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->size = {1.0f, 2.0f, 1.0f};
        box->center = {0.0f, 1.0f, 0.0f};
        if (tag == "CanDestroy") g->AddComponent<game::MnG_ThingCollision>();
        return g;
    };
    GameObject* prop = thing("CanDestroy", 12.0f);
    thing("Tank", 30.0f);
    Go();
    RunSeconds(3.0f);
    EXPECT_EQ(score->Score(), 1);
    EXPECT_FALSE(prop->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_TRUE(runner->isDead);
    const float x = runner->transform().position().x;
    RunSeconds(1.2f);
    EXPECT_FLOAT_EQ(runner->transform().position().x, x);  // the dead stay put
    EXPECT_TRUE(game->gameoverPanel->activeSelf());
}

// An explosion shown by the runner goes back out of play once it has burnt out, so the next one takes
// it again instead of the pool growing with every knock.
TEST_F(MiniGameTest, ExplosionsGoBackToTheirPool) {
    MakeScene();
    GameObject* container = world().activeScene().CreateObject("Explosions");
    GameObject* boom = world().templateScene().CreateObject("Boom");
    game->explosePrefab = engine::Template(boom);
    game->exploseContainer = container;
    game->SpawnExplosion({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(container->childCount(), 1);
    game->SpawnExplosion({2.0f, 0.0f, 0.0f});  // the first is still burning
    ASSERT_EQ(container->childCount(), 2);
    RunSeconds(game::ParticlesFactory::EFFECT_SECONDS + 0.1f);
    EXPECT_FALSE(container->GetChild(0)->activeSelf());
    EXPECT_FALSE(container->GetChild(1)->activeSelf());
    game->SpawnExplosion({3.0f, 0.0f, 0.0f});
    EXPECT_EQ(container->childCount(), 2);
    EXPECT_TRUE(container->GetChild(0)->activeSelf());
    EXPECT_EQ(container->GetChild(0)->transform().position(), glm::vec3(3.0f, 0.0f, 0.0f));
}

}  // namespace
