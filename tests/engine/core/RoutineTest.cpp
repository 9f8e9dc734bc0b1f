// Routines: when each kind of wait resumes, how routines nest, and that a routine ends with its
// object (deactivated or destroyed) and never comes back, even when it switched the object off itself.

#include <string>
#include <vector>

#include "CoreTestSupport.hpp"
#include "engine/core/RoutineScheduler.hpp"

namespace {

using namespace engine;
using namespace coretest;
using Lines = std::vector<std::string>;

// Runs small coroutines on behaviours, steps the world a set number of frames and compares the log
// they wrote with the lines expected. Log entries can carry the frame number, and a guard among a
// routine's locals logs when those locals are destroyed, so one list shows when a routine resumed,
// in what order, and when it ended. TakeLog empties the log as it reads it, so a check sees just
// what happened since the one before. A frame is a sixtieth of a second, which turns waits into
// frame numbers: 0.5 s at normal speed is 30 frames.
class RoutineTest : public CoreTest {
protected:
    static size_t Running() { return World::Get().routines().ActiveCount(); }
    static Host* MakeHost(const std::string& name, GameObject* parent = nullptr) {
        return Create(name, parent)->AddComponent<Host>();
    }
};

// The frame count is 0 until the first step, so a line logged straight from StartRoutine in a
// fresh world ends in "@0".
std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// Notes when the frame of a routine is freed: its locals are destroyed with it.
struct FrameGuard {
    std::string line;
    // Runs both when the body reaches its end and when a suspended routine is destroyed from
    // outside, so the same line marks either way of ending.
    ~FrameGuard() { Record(line); }
};

enum class WaitKind { Game, Real, Frame };

// The name is taken by value because the coroutine outlives the call: a reference would point at
// the caller's temporary string, gone by the time the routine resumes.
Routine WaitOnce(std::string name, WaitKind kind, float seconds) {
    // Declared first, so it is destroyed after the last Record: a normal end logs "w.end@60" and
    // then "w.freed".
    FrameGuard guard{name + ".freed"};
    switch (kind) {
        case WaitKind::Game:
            co_await Wait(seconds);
            break;
        case WaitKind::Real:
            co_await WaitRealtime(seconds);
            break;
        case WaitKind::Frame:
            co_await NextFrame();
            break;
    }
    Record(At(name + ".end"));
}

// The expected frame is the wait divided by the game time of one frame, and at least 1. At scale 2
// a frame is worth 2/60 s, so 0.1 s takes 3 frames; at scale 0.5 it is worth 1/120 s, so 1 s takes
// 120.
struct WaitCase {
    const char* name;
    WaitKind kind;
    float seconds;
    float timeScale;
    int expectedFrame;
};

class WaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesOnTheFrameItsWaitIsOver) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    MakeHost("H")->StartRoutine(WaitOnce("w", c.kind, c.seconds));
    // For an expected frame of 1 this steps nothing, and the check below then shows that even a
    // zero wait suspends instead of running on inside StartRoutine.
    Steps(c.expectedFrame - 1);
    EXPECT_EQ(TakeLog(), Lines{}) << "resumed early";
    Steps(1);
    EXPECT_EQ(TakeLog(), (Lines{"w.end@" + std::to_string(c.expectedFrame), "w.freed"}));
    EXPECT_EQ(Running(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routine, WaitTest,
                         ::testing::Values(WaitCase{"OneSecond", WaitKind::Game, 1.0f, 1.0f, 60},
                                           WaitCase{"HalfSecond", WaitKind::Game, 0.5f, 1.0f, 30},
                                           WaitCase{"OneSecondAtHalfSpeed", WaitKind::Game, 1.0f, 0.5f, 120},
                                           WaitCase{"TenthAtDoubleSpeed", WaitKind::Game, 0.1f, 2.0f, 3},
                                           WaitCase{"ZeroWaitsForTheNextFrame", WaitKind::Game, 0.0f, 1.0f, 1},
                                           WaitCase{"RealtimeIgnoresTimeScale", WaitKind::Real, 1.0f, 0.5f, 60},
                                           WaitCase{"NextFrame", WaitKind::Frame, 0.0f, 1.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, PauseFreezesGameTimeWaitsWhileRealtimeWaitsRunOn) {
    Host* host = MakeHost("H");
    host->StartRoutine(WaitOnce("game", WaitKind::Game, 1.0f));
    host->StartRoutine(WaitOnce("real", WaitKind::Real, 1.0f));
    // Set after both routines have begun to wait, so the scale has to act on waits already under
    // way, not just on ones started later.
    Time::SetTimeScale(0.0f);

    Steps(60);
    EXPECT_EQ(TakeLog(), (Lines{"real.end@60", "real.freed"}));
    // Brings the pause to 600 frames, ten times the length of the wait; the game routine must
    // still owe its full 60 frames, which puts its end at 660.
    Steps(540);
    EXPECT_EQ(TakeLog(), Lines{});

    // Game time picks up where it stopped: the wait still has its whole second to go.
    Time::SetTimeScale(1.0f);
    Steps(60);
    EXPECT_EQ(TakeLog(), (Lines{"game.end@660", "game.freed"}));
}

// Logs after each wait and not before the first, so a start in frame s gives the entries s+1 to
// s+count.
Routine NoteFrames(std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        co_await NextFrame();
        Record(At(name));
    }
}

// Starts a routine from its Update on a chosen frame.
class LateStarter : public Behaviour {
public:
    void Update() override {
        if (Time::frameCount() == 5) StartRoutine(NoteFrames("late", 2));
    }
};

// The early routine starts before any step and logs frames 1 to 3. The late one starts inside the
// Update of frame 5; if routines due were resumed later in that same frame it would log "late@5",
// so its first entry must be 6. The eighth step shows that neither goes on after its count.
TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndNeverInTheFrameItWasAskedIn) {
    MakeHost("H")->StartRoutine(NoteFrames("early", 3));
    Create("L")->AddComponent<LateStarter>();
    Steps(8);
    EXPECT_EQ(TakeLog(), (Lines{"early@1", "early@2", "early@3", "late@6", "late@7"}));
}

Routine Child(std::string name, float seconds) {
    FrameGuard guard{name + ".freed"};
    Record(At(name + ".begin"));
    co_await Wait(seconds);
    Record(At(name + ".end"));
}

Routine Parent(std::string name) {
    FrameGuard guard{name + ".freed"};
    Record(At(name + ".begin"));
    // The child's locals are gone before the caller continues, which is why "P/first.freed" comes
    // ahead of "P.between" in the log.
    co_await Child(name + "/first", 0.5f);
    Record(At(name + ".between"));
    co_await Child(name + "/second", 0.25f);
    Record(At(name + ".end"));
}

Routine GrandParent() {
    co_await Parent("P");
    Record(At("G.end"));
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideItsCallerAndHandsBackWhenItEnds) {
    MakeHost("H")->StartRoutine(GrandParent());
    // No frame has been stepped yet: StartRoutine itself runs the routine down through all three
    // levels until the innermost one reaches its first Wait.
    EXPECT_EQ(TakeLog(), (Lines{"P.begin@0", "P/first.begin@0"}));
    EXPECT_EQ(Running(), 1u) << "the nested routines run as one";

    // The first child waits 0.5 s, so it ends in frame 30, and the second begins in that same
    // frame. Its 0.25 s count from there: 30 + 15 = 45, where child, parent and grandparent all
    // finish without a frame lost between levels.
    Steps(30);
    EXPECT_EQ(TakeLog(), (Lines{"P/first.end@30", "P/first.freed", "P.between@30", "P/second.begin@30"}));
    Steps(15);
    EXPECT_EQ(TakeLog(), (Lines{"P/second.end@45", "P/second.freed", "P.end@45", "P.freed", "G.end@45"}));
    EXPECT_EQ(Running(), 0u);
}

struct EndCase {
    const char* name;
    bool onParent;  // act on the parent of the routine's object
    bool destroy;   // destroy instead of deactivating
};

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, RoutineEndsWithItsObjectAndNeverResumes) {
    const EndCase& c = GetParam();
    GameObject* parent = Create("P");
    Host* host = MakeHost("H", parent);
    GameObject* target = c.onParent ? parent : host->gameObject();
    host->StartRoutine(Parent("R"));
    // The first child's wait lasts 30 frames, so after 10 both it and its caller are suspended,
    // one inside the other.
    Steps(10);  // inside the first child's wait
    TakeLog();

    if (c.destroy) {
        world().Destroy(target);
        // Destroy takes effect later than the call, whereas SetActive(false) below takes the
        // routine off its host's count at once.
        EXPECT_EQ(Running(), 1u) << "the routine lives until the end of the frame";
    } else {
        target->SetActive(false);
        EXPECT_EQ(host->RunningRoutineCount(), 0u);
    }
    Steps(1);
    // Both frames, the caller's and the awaited one's, are freed at once.
    const Lines freed = TakeLog();
    // The size together with the two Contains checks demands exactly these two entries but leaves
    // open which frame is freed first.
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_TRUE(Contains(freed, "R.freed"));
    EXPECT_TRUE(Contains(freed, "R/first.freed"));
    EXPECT_EQ(Running(), 0u);

    // A destroyed target must not be touched again, so only the deactivated one is switched back
    // on, to show that this does not revive the routine.
    if (!c.destroy) target->SetActive(true);
    // Two seconds, well past the 20 frames left of the first wait and the 15 of the second, so a
    // surviving routine would have logged something.
    Steps(120);
    EXPECT_EQ(TakeLog(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Routine, RoutineEndTest,
                         ::testing::Values(EndCase{"DeactivateOwnObject", false, false},
                                           EndCase{"DeactivateParent", true, false},
                                           EndCase{"DestroyOwnObject", false, true},
                                           EndCase{"DestroyParent", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SelfStopCase {
    const char* name;
    bool fromFirstRun;      // switch off inside StartRoutine, before the routine ever waited
    bool onParent;          // switch off the parent instead of the own object
    bool reactivateAtOnce;  // switch it back on before the routine's next wait
};

Routine SwitchesOwnerOff(GameObject* target, SelfStopCase c) {
    FrameGuard guard{"S.freed"};
    // Picks who is running the routine when it switches the object off: the scheduler during a
    // step, or StartRoutine, which has not yet returned to its caller.
    if (!c.fromFirstRun) co_await NextFrame();
    Record("S.before");
    // The routine is executing here, so its frame cannot be destroyed under it. It has to be
    // marked as ended and run on, which "S.after" proves.
    target->SetActive(false);
    // Switching the object back on before the next wait must not cancel the ending that the line
    // above brought about.
    if (c.reactivateAtOnce) target->SetActive(true);
    Record("S.after");
    // Ending happens at this wait: the guard logs "S.freed" and "S.resumed" must not appear.
    co_await NextFrame();
    Record("S.resumed");
}

class SelfStopTest : public RoutineTest, public ::testing::WithParamInterface<SelfStopCase> {};

TEST_P(SelfStopTest, RoutineThatSwitchesItsObjectOffEndsCleanly) {
    const SelfStopCase& c = GetParam();
    GameObject* parent = Create("P");
    Host* host = MakeHost("H", parent);
    GameObject* target = c.onParent ? parent : host->gameObject();

    host->StartRoutine(SwitchesOwnerOff(target, c));
    Steps(1);
    // The routine runs on to its next wait, then ends there.
    EXPECT_EQ(TakeLog(), (Lines{"S.before", "S.after", "S.freed"}));
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(host->RunningRoutineCount(), 0u);

    // Has nothing left to switch on in the case that reactivated at once; in the others it checks
    // that a later reactivation does not bring the routine back.
    target->SetActive(true);
    Steps(5);
    EXPECT_EQ(TakeLog(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Routine, SelfStopTest,
                         ::testing::Values(SelfStopCase{"WhileResumed", false, false, false},
                                           SelfStopCase{"InItsFirstRun", true, false, false},
                                           SelfStopCase{"ParentWhileResumed", false, true, false},
                                           SelfStopCase{"AndBackOnAtOnce", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Has no way out of its loop, so its ".freed" entry can only come from the routine being stopped
// or its object ending it.
Routine Forever(std::string name, float period) {
    FrameGuard guard{name + ".freed"};
    for (;;) {
        co_await Wait(period);
        Record(At(name));
    }
}

// Starts its routine in OnEnable, as blinking lights and spawners do.
class StartsOnEnable : public Behaviour {
public:
    void OnEnable() override { StartRoutine(Forever("blink", 0.5f)); }
};

TEST_F(RoutineTest, RoutineStartedInOnEnableRunsAgainAfterReactivationAsOneFreshCopy) {
    GameObject* go = Create("B");
    auto* b = go->AddComponent<StartsOnEnable>();
    Steps(30);
    EXPECT_EQ(TakeLog(), (Lines{"blink@30"}));

    // Off and on again with no step between: the old copy must already be gone when OnEnable
    // starts the new one. The new wait counts from frame 30, so a single "blink@60" follows; a
    // leftover copy would add a second.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"blink.freed"}));
    EXPECT_EQ(b->RunningRoutineCount(), 1u);
    Steps(30);
    EXPECT_EQ(TakeLog(), (Lines{"blink@60"}));
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutineAndAStaleIdStopsNothing) {
    Host* host = MakeHost("H");
    const RoutineId a = host->StartRoutine(Forever("a", 0.5f));
    host->StartRoutine(Forever("b", 0.5f));
    Steps(30);
    EXPECT_EQ(TakeLog(), (Lines{"a@30", "b@30"}));

    host->StopRoutine(a);
    EXPECT_EQ(TakeLog(), (Lines{"a.freed"}));
    EXPECT_EQ(host->RunningRoutineCount(), 1u);

    // The freed slot goes to the next routine; the old id must not reach it.
    const RoutineId c = host->StartRoutine(Forever("c", 0.5f));
    // An assert, because without the reuse the stale id would point at an empty slot and the
    // StopRoutine below would prove nothing.
    ASSERT_EQ(c.task, a.task) << "expected the slot to be reused";
    host->StopRoutine(a);
    Steps(30);
    // Both routines are due in frame 60, one of them in a reused slot, so the checks do not depend
    // on their order.
    const Lines later = TakeLog();
    EXPECT_EQ(later.size(), 2u);
    EXPECT_TRUE(Contains(later, "b@60"));
    EXPECT_TRUE(Contains(later, "c@60"));

    host->StopAllRoutines();
    const Lines freed = TakeLog();
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_TRUE(Contains(freed, "b.freed"));
    EXPECT_TRUE(Contains(freed, "c.freed"));
    EXPECT_EQ(Running(), 0u);
}

// A routine that stops itself through its own id.
class StopsItself : public Behaviour {
public:
    Routine Run() {
        FrameGuard guard{"self.freed"};
        // This wait is needed: StartRoutine returns the id only after the first run has suspended,
        // so before it the member is still unset.
        co_await NextFrame();
        // Stopping the running routine lets it carry on to its next wait, hence "self.stopped" is
        // logged before "self.freed".
        StopRoutine(id);
        Record("self.stopped");
        co_await NextFrame();
        Record("self.resumed");
    }
    RoutineId id;
};

TEST_F(RoutineTest, RoutineCanStopItselfByItsId) {
    auto* s = Create("S")->AddComponent<StopsItself>();
    s->id = s->StartRoutine(s->Run());
    Steps(3);
    EXPECT_EQ(TakeLog(), (Lines{"self.stopped", "self.freed"}));
    EXPECT_EQ(Running(), 0u);
}

// A countdown that restarts a fresh copy of its routine each second, as the level timer does.
class Countdown : public Behaviour {
public:
    Routine Tick() {
        co_await Wait(1.0f);
        --remaining;
        Record(At("tick"));
        // The last tick leaves without starting a successor, so five ticks a second apart end the
        // countdown in frame 300.
        if (remaining <= 0) co_return;
        // Must come before StartRoutine, or it would stop the fresh copy too. It also stops the
        // routine making the call, which still runs on and starts its successor.
        if (stopAllFirst) StopAllRoutines();
        // Does not recurse without end: the new copy runs only as far as its own Wait and then
        // control returns here, where the old copy finishes.
        StartRoutine(Tick());
    }
    int remaining = 5;
    bool stopAllFirst = false;
};

class CountdownTest : public RoutineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CountdownTest, RestartingItselfEverySecondKeepsExactlyOneRoutine) {
    auto* cd = Create("Timer")->AddComponent<Countdown>();
    cd->stopAllFirst = GetParam();
    cd->StartRoutine(cd->Tick());
    // Stops ten frames short of the last tick, since the count drops to 0 in frame 300. The range
    // covers the restarts in frames 60, 120, 180 and 240, where a leak would show as 2 and a lost
    // restart as 0.
    for (int f = 1; f <= 290; ++f) {
        Steps(1);
        ASSERT_EQ(cd->RunningRoutineCount(), 1u) << "frame " << f;
        ASSERT_EQ(Running(), 1u) << "frame " << f;
    }
    Steps(10);
    EXPECT_EQ(TakeLog(), (Lines{"tick@60", "tick@120", "tick@180", "tick@240", "tick@300"}));
    EXPECT_EQ(cd->remaining, 0);
    EXPECT_EQ(Running(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routine, CountdownTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "StopAllFirst" : "Plain"); });

TEST_F(RoutineTest, RoutineStartedOnAnInactiveObjectIsDropped) {
    Host* host = MakeHost("H");
    host->gameObject()->SetActive(false);
    const RoutineId id = host->StartRoutine(NoteFrames("never", 3));
    // A task of 0 is what the caller gets back when nothing was started.
    EXPECT_EQ(id.task, 0u);
    EXPECT_EQ(Running(), 0u);
    host->gameObject()->SetActive(true);
    Steps(5);
    EXPECT_EQ(TakeLog(), Lines{});
}

}  // namespace
