// Lifecycle calls and the frame order the game's behaviours rely on: when Awake, OnEnable and Start
// run, what a frame calls in which order, how activation and enabling switch the calls on and off, and
// how destroys are carried out at the end of the frame.

#include <algorithm>
#include <string>
#include <vector>

#include "CoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/RoutineScheduler.hpp"

namespace {

using namespace engine;
using namespace coretest;
using Lines = std::vector<std::string>;

class LifecycleTest : public CoreTest {};

// The line is taken by value so that the coroutine keeps its own copy after the caller's temporary
// is gone. The wait comes before the first Record, so nothing is logged until the scheduler
// resumes it in a frame. The loop has no exit: the lines stop when the owning object is destroyed.
Routine NoteEachFrame(std::string line) {
    for (;;) {
        co_await NextFrame();
        Record(line);
    }
}

TEST_F(LifecycleTest, ActiveObjectAwakesAndEnablesAtOnceAndStartsOnceBeforeItsFirstUpdate) {
    GameObject* go = Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(TakeLog(), (Lines{"A.Awake", "A.OnEnable"}));
    // Switched off and on again before its first frame: still one Start.
    go->SetActive(false);
    // Start is still pending here, and neither the disable nor the second enable may run it or
    // queue it twice.
    go->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"A.OnDisable", "A.OnEnable"}));

    // Frame 1 has no physics step yet: 1/60 s of game time is less than one 0.02 s step.
    Steps(1);
    EXPECT_EQ(TakeLog(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    Steps(1);
    // Two frames make 2/60 = 0.033 s, enough for one 0.02 s step; the remaining 0.013 s carries
    // over to the next frame.
    EXPECT_EQ(TakeLog(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    // Start stays a one-off across a deactivation.
    go->SetActive(false);
    go->SetActive(true);
    Steps(1);
    // The prefix "A.S" picks out Start among the recorder's lines, so the empty result ignores the
    // frame's other calls.
    EXPECT_EQ(Only(TakeLog(), "A.S"), Lines{});
}

TEST_F(LifecycleTest, EveryStartOfAFrameRunsBeforeTheFramesUpdates) {
    Create("A")->AddComponent<Recorder>();
    Create("B")->AddComponent<Recorder>();
    TakeLog();
    Steps(1);
    EXPECT_EQ(TakeLog(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

// Creates an object while the frame's updates are being dispatched, as a spawner does.
class Spawner : public Behaviour {
public:
    void Update() override {
        // Spawns once only; otherwise the second frame would log another Awake and OnEnable under
        // the same "Spawned." prefix.
        if (spawned_) return;
        spawned_ = true;
        World::Get().activeScene().CreateObject("Spawned")->AddComponent<Recorder>();
        Record("Spawner.spawned");
    }

private:
    bool spawned_ = false;
};

TEST_F(LifecycleTest, ObjectSpawnedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
    Create("Spawner")->AddComponent<Spawner>();
    Steps(1);
    // "Spawner.spawned" comes last because Awake and OnEnable run inside AddComponent, before the
    // spawner's own Record. The new object gets neither Update nor LateUpdate in the frame it
    // appears in.
    EXPECT_EQ(TakeLog(), (Lines{"Spawned.Awake", "Spawned.OnEnable", "Spawner.spawned"}));
    Steps(1);
    // Frame 2 has a physics step, yet no FixedUpdate is expected: the object has not started when
    // the steps run.
    EXPECT_EQ(Only(TakeLog(), "Spawned."), (Lines{"Spawned.Start", "Spawned.Update", "Spawned.LateUpdate"}));
}

struct InactiveCase {
    const char* name;
    bool inactiveParent;  // else the object's own flag is off
};

class DeferredAwakeTest : public CoreTest, public ::testing::WithParamInterface<InactiveCase> {};

// Whichever flag keeps the object inactive, its own or its parent's, the outcome must be the same,
// so one body runs for both cases and flips only the chosen object.
TEST_P(DeferredAwakeTest, AwakeWaitsForTheFirstActivationAndRunsOnlyOnce) {
    GameObject* root = Create("Root");
    GameObject* go = Create("A", root);
    GameObject* switched = GetParam().inactiveParent ? root : go;
    // Switched off before the component is added; on an active object AddComponent would call
    // Awake at once and leave nothing to defer.
    switched->SetActive(false);
    go->AddComponent<Recorder>();

    Steps(3);
    EXPECT_EQ(TakeLog(), Lines{});
    EXPECT_FALSE(go->activeInHierarchy());

    switched->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"A.Awake", "A.OnEnable"}));
    Steps(1);
    // This is the fourth frame and a physics step is due in it, but FixedUpdate is missing because
    // Start comes after the steps of the same frame.
    EXPECT_EQ(TakeLog(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));

    switched->SetActive(false);
    switched->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"A.OnDisable", "A.OnEnable"}));
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, DeferredAwakeTest,
                         ::testing::Values(InactiveCase{"OwnFlagOff", false}, InactiveCase{"ParentInactive", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FrameOrderTest : public CoreTest {
protected:
    void TearDown() override {
        // The world was given a pointer to a member of this fixture, so it has to be taken out
        // before the fixture is destroyed. Tests here must register no other system without
        // removing it too.
        world().RemoveSystem(&system_);
        CoreTest::TearDown();
    }
    RecordingSystem system_;
};

TEST_F(FrameOrderTest, FixedUpdateThenUpdateThenRoutinesThenLateUpdateThenDestroys) {
    world().AddSystem(&system_);
    GameObject* go = Create("A");
    go->AddComponent<Recorder>()->StartRoutine(NoteEachFrame("A.Routine"));
    TakeLog();

    Steps(1);
    // The routine's first line already appears in frame 1, after the updates and before
    // LateUpdate. "System.FixedStep" is absent because no physics step is due yet.
    EXPECT_EQ(TakeLog(), (Lines{"System.BeginFrame", "A.Start", "A.Update", "A.Routine", "System.AfterRoutines",
                                "A.LateUpdate", "System.Render"}));

    // Frame 2 has a physics step; the destroy asked for between frames is carried out at its end.
    world().Destroy(go);
    Steps(1);
    // An object waiting to be destroyed still gets its whole frame, routine included. OnDisable
    // and OnDestroy follow LateUpdate but precede Render, so the object is gone before that frame
    // is drawn.
    EXPECT_EQ(TakeLog(),
              (Lines{"System.BeginFrame", "A.FixedUpdate", "System.FixedStep", "A.Update", "A.Routine",
                     "System.AfterRoutines", "A.LateUpdate", "A.OnDisable", "A.OnDestroy", "System.Render"}));

    Steps(1);
    // The physics step still reaches the system without any behaviour left to receive it, and the
    // routine has ended with its owner.
    EXPECT_EQ(TakeLog(), (Lines{"System.BeginFrame", "System.FixedStep", "System.AfterRoutines", "System.Render"}));
}

// Counts physics steps; overrides FixedUpdate alone.
class StepCounter : public Behaviour {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

struct StepCase {
    const char* name;
    float timeScale;
    int frames;  // one game second at this scale
    // Frame length in game time over 0.02 s, rounded up: at double speed a frame is 1/30 s, or
    // 1.67 steps, so some frames take two.
    int maxStepsPerFrame;
};

class PhysicsStepTest : public CoreTest, public ::testing::WithParamInterface<StepCase> {};

// Each running case covers one game second whatever its scale, for example 120 frames of 1/120 s
// at half speed, so the count must be 50 in all of them. The paused case must give none.
TEST_P(PhysicsStepTest, FiftyStepsPerGameSecond) {
    const StepCase& c = GetParam();
    auto* counter = Create("Body")->AddComponent<StepCounter>();
    Steps(1);  // Start; no step is due yet at 1/60 s
    ASSERT_EQ(counter->steps, 0);

    // Set only after the first frame, so every case starts with the same 1/60 s carried over. One
    // more game second makes 1.017 s, which holds 50 whole steps with room for rounding.
    Time::SetTimeScale(c.timeScale);
    int framesWithoutStep = 0;
    for (int f = 0; f < c.frames; ++f) {
        const int before = counter->steps;
        Steps(1);
        const int made = counter->steps - before;
        EXPECT_LE(made, c.maxStepsPerFrame) << "frame " << f;
        if (made == 0) ++framesWithoutStep;
    }
    EXPECT_EQ(counter->steps, c.timeScale == 0.0f ? 0 : 50);
    // At 60 frames per second a step is due on five frames of six.
    if (c.timeScale == 1.0f) {
        // Counting the warm-up as frame 1, the carried time returns to zero after frame 6, so
        // frames 7, 13 and so on up to 61 have no step: ten of them.
        EXPECT_EQ(framesWithoutStep, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, PhysicsStepTest,
                         ::testing::Values(StepCase{"RealTime", 1.0f, 60, 1}, StepCase{"HalfSpeed", 0.5f, 120, 1},
                                           StepCase{"DoubleSpeed", 2.0f, 30, 2}, StepCase{"Paused", 0.0f, 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, DeactivatingAParentSwitchesItsActiveChildrenOffAndBackOn) {
    GameObject* parent = Create("P");
    parent->AddComponent<Recorder>();
    GameObject* child = Create("C", parent);
    child->AddComponent<Recorder>();
    GameObject* sleeper = Create("S", parent);
    // The sleeper goes off before it gets its recorder, so its Awake is still owed when the test
    // reaches its last lines.
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>();
    Steps(1);
    TakeLog();

    parent->SetActive(false);
    // The parent comes before its child, and the sleeper logs nothing because it was already off.
    // The child's own flag stays true; only its effective state changes.
    EXPECT_EQ(TakeLog(), (Lines{"P.OnDisable", "C.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Steps(3);
    EXPECT_EQ(TakeLog(), Lines{});

    parent->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"P.OnEnable", "C.OnEnable"}));
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_FALSE(sleeper->activeInHierarchy()) << "a child keeps its own flag";
    Steps(1);
    // Start is absent: coming back through the parent resumes the calls without starting the child
    // again.
    EXPECT_EQ(Only(TakeLog(), "C."), (Lines{"C.FixedUpdate", "C.Update", "C.LateUpdate"}));

    sleeper->SetActive(true);
    // The owed Awake runs as soon as both the object's own flag and its parent are on; the
    // parent's earlier reactivation was not enough.
    EXPECT_EQ(TakeLog(), (Lines{"S.Awake", "S.OnEnable"}));
}

TEST_F(LifecycleTest, DisablingABehaviourStopsItsCallsAndEnablingResumesThem) {
    GameObject* go = Create("A");
    auto* rec = go->AddComponent<Recorder>();
    Steps(1);
    TakeLog();

    rec->SetEnabled(false);
    // Repeating the same value must change nothing, hence the single OnDisable in the log.
    rec->SetEnabled(false);
    EXPECT_EQ(TakeLog(), (Lines{"A.OnDisable"}));
    EXPECT_FALSE(rec->isActiveAndEnabled());
    EXPECT_TRUE(go->activeInHierarchy());
    Steps(3);
    EXPECT_EQ(TakeLog(), Lines{});

    rec->SetEnabled(true);
    EXPECT_EQ(TakeLog(), (Lines{"A.OnEnable"}));
    Steps(1);
    EXPECT_EQ(TakeLog(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    // On an inactive object the flag changes quietly and takes effect at the next activation.
    go->SetActive(false);
    TakeLog();
    rec->SetEnabled(false);
    rec->SetEnabled(true);
    // The last value decides: the behaviour is left disabled, so activating the object brings no
    // OnEnable until the flag is set on the active object.
    rec->SetEnabled(false);
    EXPECT_EQ(TakeLog(), Lines{});
    go->SetActive(true);
    EXPECT_EQ(TakeLog(), Lines{});
    rec->SetEnabled(true);
    EXPECT_EQ(TakeLog(), (Lines{"A.OnEnable"}));
}

TEST_F(LifecycleTest, BehaviourDisabledBeforeItsFirstActivationAwakesButStartsOnlyWhenEnabled) {
    GameObject* go = Create("A");
    go->SetActive(false);
    auto* rec = go->AddComponent<Recorder>();
    rec->SetEnabled(false);

    go->SetActive(true);
    // Awake depends on the object being active, not on the behaviour's enabled flag; OnEnable and
    // Start need both.
    EXPECT_EQ(TakeLog(), (Lines{"A.Awake"}));
    Steps(2);
    EXPECT_EQ(TakeLog(), Lines{});

    rec->SetEnabled(true);
    EXPECT_EQ(TakeLog(), (Lines{"A.OnEnable"}));
    Steps(1);
    // Start waited through two active frames and now runs in the first frame after enabling, ahead
    // of that frame's Update.
    EXPECT_EQ(TakeLog(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsCarriedOutAtTheEndOfTheFrameWithOnDisableBeforeOnDestroy) {
    GameObject* parent = Create("P");
    parent->AddComponent<Recorder>();
    Create("C", parent)->AddComponent<Recorder>();
    Steps(1);
    TakeLog();

    world().Destroy(parent);
    EXPECT_EQ(TakeLog(), Lines{}) << "nothing happens at the call";
    // The object also stays among the scene's roots until the frame ends, so code that runs in
    // between still finds it.
    EXPECT_EQ(scene().roots().size(), 1u);

    Steps(1);
    const Lines log = TakeLog();
    // The frame runs in full, then both objects are switched off and destroyed.
    const Lines tail(log.end() - 4, log.end());
    // Two objects with two calls each make the last four lines; everything before them is the
    // ordinary frame, in which doomed objects take full part.
    EXPECT_EQ(Lines(log.begin(), log.end() - 4),
              (Lines{"P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));
    // Each object is checked on its own, which fixes OnDisable before OnDestroy but leaves open
    // whether parent or child goes first.
    for (const char* name : {"P", "C"}) {
        const Lines mine = Only(tail, std::string(name) + ".");
        EXPECT_EQ(mine, (Lines{std::string(name) + ".OnDisable", std::string(name) + ".OnDestroy"}));
    }
    EXPECT_TRUE(scene().roots().empty());

    Steps(2);
    EXPECT_EQ(TakeLog(), Lines{});
}

struct DestroyStateCase {
    const char* name;
    // Called on an inactive object whose recorder has not woken yet. The cases pass lambdas
    // without captures, since only those convert to a plain function pointer.
    void (*prepare)(GameObject& go, Recorder& rec);
    Lines expected;  // calls made by the destroy
};

class DestroyStateTest : public CoreTest, public ::testing::WithParamInterface<DestroyStateCase> {};

TEST_P(DestroyStateTest, OnlyWhatWasSwitchedOnIsSwitchedOff) {
    GameObject* go = Create("A");
    // Starting inactive keeps AddComponent from waking the recorder, so that the case which
    // prepares nothing really has never been active.
    go->SetActive(false);
    auto* rec = go->AddComponent<Recorder>();
    GetParam().prepare(*go, *rec);
    Steps(1);
    TakeLog();

    world().Destroy(go);
    Steps(1);
    // The "A.On" prefix drops the update calls that the active case still gets in its final frame.
    EXPECT_EQ(Only(TakeLog(), "A.On"), GetParam().expected);
}

// OnDisable is owed only if an OnEnable is still outstanding, and OnDestroy only if Awake ever
// ran. The disabled behaviour wakes without being enabled, so it gets OnDestroy alone; the object
// that was never active gets neither.
INSTANTIATE_TEST_SUITE_P(Lifecycle, DestroyStateTest,
                         ::testing::Values(DestroyStateCase{"Active",
                                                            [](GameObject& go, Recorder&) { go.SetActive(true); },
                                                            {"A.OnDisable", "A.OnDestroy"}},
                                           DestroyStateCase{"DeactivatedAfterAwake",
                                                            [](GameObject& go, Recorder&) {
                                                                go.SetActive(true);
                                                                go.SetActive(false);
                                                            },
                                                            {"A.OnDestroy"}},
                                           DestroyStateCase{"BehaviourDisabled",
                                                            [](GameObject& go, Recorder& rec) {
                                                                rec.SetEnabled(false);
                                                                go.SetActive(true);
                                                            },
                                                            {"A.OnDestroy"}},
                                           DestroyStateCase{"NeverActive", [](GameObject&, Recorder&) {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes the frame its object is destroyed in.
class DestroyWatch : public Behaviour {
public:
    void OnDestroy() override { Record("destroyed@" + std::to_string(Time::frameCount())); }
};

struct DelayCase {
    const char* name;
    float delay;
    float timeScale;
    int expectedFrame;  // 0: not within the frames stepped
};

class DelayedDestroyTest : public CoreTest, public ::testing::WithParamInterface<DelayCase> {};

// The delay starts at the call, after frame 30. Half a second at full speed is 30 frames, so the
// object goes in frame 60; one second at half speed is 120 frames, so frame 150. Counted in real
// time that last case would end at frame 90.
TEST_P(DelayedDestroyTest, DelayIsInGameSeconds) {
    const DelayCase& c = GetParam();
    GameObject* go = Create("A");
    go->AddComponent<DestroyWatch>();
    // Half a second of real time first, so that game and real time differ when the scale is not 1.
    Time::SetTimeScale(c.timeScale);
    Steps(30);
    world().Destroy(go, c.delay);
    // Runs up to frame 270, well past the latest expected frame of 150, so the paused case shows a
    // delay that does not elapse.
    Steps(240);
    const Lines expected = c.expectedFrame > 0 ? Lines{"destroyed@" + std::to_string(c.expectedFrame)} : Lines{};
    EXPECT_EQ(TakeLog(), expected);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, DelayedDestroyTest,
                         ::testing::Values(DelayCase{"NoDelay", 0.0f, 1.0f, 31},
                                           DelayCase{"HalfSecond", 0.5f, 1.0f, 60},
                                           DelayCase{"OneSecond", 1.0f, 1.0f, 90},
                                           DelayCase{"OneSecondAtHalfSpeed", 1.0f, 0.5f, 150},
                                           DelayCase{"Paused", 1.0f, 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Per-frame calls are dispatched only to the types that override them.
class UpdateOnly : public Behaviour {
public:
    void Update() override { ++updates; }
    // Reads the mask that decides which per-frame calls a type receives; a clear bit means the
    // world need not visit it for that call.
    bool TakesFixedUpdate() const { return (CallbackMask() & CB_FIXED) != 0; }
    bool TakesLateUpdate() const { return (CallbackMask() & CB_LATE) != 0; }
    int updates = 0;
};

class FixedOnly : public Behaviour {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// Overrides Update; its FixedUpdate comes from its base and must still be called.
class InheritsFixed : public FixedOnly {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

TEST_F(LifecycleTest, PerFrameCallsGoOnlyToTheTypesThatOverrideThem) {
    auto* updateOnly = Create("U")->AddComponent<UpdateOnly>();
    auto* fixedOnly = Create("F")->AddComponent<FixedOnly>();
    auto* inherits = Create("I")->AddComponent<InheritsFixed>();
    Steps(1);
    // FixedOnly is left out of the update list altogether, rather than being called with an empty
    // Update.
    EXPECT_EQ(world().updateCount(), 2u) << "UpdateOnly and InheritsFixed";
    EXPECT_FALSE(updateOnly->TakesFixedUpdate());
    EXPECT_FALSE(updateOnly->TakesLateUpdate());

    // With the first frame this makes 61 frames, hence 61 updates, and 1.017 s of game time, hence
    // 50 physics steps. The inherited FixedUpdate must reach the same count as the direct one.
    Steps(60);
    EXPECT_EQ(updateOnly->updates, 61);
    EXPECT_EQ(fixedOnly->steps, 50);
    EXPECT_EQ(inherits->steps, 50);
    EXPECT_EQ(inherits->updates, 61);
}

}  // namespace

namespace {

// Keeps its object across scene loads from its Awake, as the game's single services do.
class Keeper : public engine::Behaviour {
public:
    void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
};

// Keep leaves the scene's root list during its own Awake, while the scene is waking its roots. A
// walk by index over the live list would then find B in Keep's old place and step past it.
TEST_F(LifecycleTest, ARootThatMovesToThePersistentSceneAsItWakesSkipsNoSibling) {
    // Objects built in a scene that is not active yet do not wake on AddComponent; their Awake
    // calls come from SetActiveScene below.
    auto scene = std::make_unique<engine::Scene>("Next", 1);
    std::vector<engine::GameObject*> roots;
    for (const char* name : {"Keep", "B", "C"}) {
        engine::GameObject* go = scene->CreateObject(name);
        if (std::string(name) == "Keep") go->AddComponent<Keeper>();
        go->AddComponent<Recorder>();
        roots.push_back(go);
    }
    TakeLog();
    world().SetActiveScene(std::move(scene));
    const Lines log = TakeLog();
    for (const char* name : {"B", "C"})
        EXPECT_NE(std::find(log.begin(), log.end(), std::string(name) + ".Awake"), log.end()) << name;
    // Keep is checked too: it must be active although it now lives in the persistent scene.
    for (engine::GameObject* go : roots) EXPECT_TRUE(go->activeInHierarchy()) << go->name;
}

}  // namespace

namespace {

// Moves its own object under `target` from OnEnable or OnDisable, at once or the deferred way: a child
// that re-parents itself while its parent walks its children.
class SelfMover : public engine::Behaviour {
public:
    engine::GameObject* target = nullptr;
    bool inOnDisable = false;
    bool deferred = false;
    // Reads the fields at the moment of the call, so they have to be set before the object is
    // first enabled.
    void OnEnable() override {
        if (!inOnDisable) Move();
    }
    void OnDisable() override {
        if (inOnDisable) Move();
    }

private:
    // Moving at once asks for a change to the parent's child list while that list is being walked;
    // the deferred call only queues the change.
    void Move() {
        if (deferred)
            engine::World::Get().DeferSetParent(gameObject(), target, false);
        else
            gameObject()->SetParent(target, false);
    }
};

struct SelfMoveCase {
    const char* name;
    bool inOnDisable;
    bool deferred;
};

class SelfMoveTest : public LifecycleTest, public ::testing::WithParamInterface<SelfMoveCase> {};

TEST_P(SelfMoveTest, EverySiblingStillWakesOrSleepsAndTheMoveIsRefusedOrDeferred) {
    const SelfMoveCase& c = GetParam();
    engine::GameObject* parent = scene().CreateObject("Parent");
    engine::GameObject* elsewhere = scene().CreateObject("Elsewhere");
    // The parent starts in the state opposite to the one under test, so that the SetActive below
    // triggers the callback that moves the child.
    if (!c.inOnDisable) parent->SetActive(false);
    std::vector<engine::GameObject*> children;
    // Mover sits second, so B and C come after it in the walk and are the ones a changed child
    // list could skip.
    for (const char* name : {"A", "Mover", "B", "C"}) {
        engine::GameObject* go = Create(name, parent);
        go->AddComponent<Recorder>();
        children.push_back(go);
    }
    children[1]->SetActive(false);  // its fields first, as a loaded scene sets them
    auto* mover = children[1]->AddComponent<SelfMover>();
    mover->target = elsewhere;
    mover->inOnDisable = c.inOnDisable;
    mover->deferred = c.deferred;
    // No move happens here: in the OnEnable cases the parent is still inactive, and in the
    // OnDisable cases OnEnable does nothing.
    children[1]->SetActive(true);
    TakeLog();

    // Has to exist before the parent is switched, since the refusal is logged during that call.
    engine::LogCapture capture;
    parent->SetActive(c.inOnDisable ? false : true);
    const char* call = c.inOnDisable ? ".OnDisable" : ".OnEnable";
    const Lines log = TakeLog();
    for (engine::GameObject* go : children) {
        EXPECT_TRUE(Contains(log, go->name + call)) << go->name;
        EXPECT_EQ(go->activeInHierarchy(), !c.inOnDisable) << go->name;
    }
    // Refused at once with a message naming the deferred way; the deferred move lands at the frame's end.
    EXPECT_EQ(capture.Contains("World::DeferSetParent", engine::LogLevel::Error), !c.deferred);
    // Holds for both ways: a refused move never happens, and a deferred one has not happened yet.
    EXPECT_EQ(children[1]->parent(), parent);
    Steps(1);
    EXPECT_EQ(children[1]->parent(), c.deferred ? elsewhere : parent);
    // The parent keeps all four children after a refusal and three once Mover has gone to its new
    // place.
    EXPECT_EQ(parent->childCount(), c.deferred ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(Moves, SelfMoveTest,
                         ::testing::Values(SelfMoveCase{"OnEnable", false, false},
                                           SelfMoveCase{"OnDisable", true, false},
                                           SelfMoveCase{"OnEnableDeferred", false, true},
                                           SelfMoveCase{"OnDisableDeferred", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
