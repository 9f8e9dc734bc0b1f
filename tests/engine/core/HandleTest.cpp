// Generation-checked handles: a handle reads empty once its target is gone, and only then; a static
// Instance left over from a replaced scene reads as absent; a reused slot never revives an old handle.

#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.hpp"
#include "engine/core/Handle.hpp"

namespace {

using namespace engine;
using namespace coretest;

// Drives a small world frame by frame and checks when a Handle stops resolving. The tests point
// handles at an object, its component or its child, destroy or replace the target, then compare
// Get(), the bool conversion and IsNull(). The behaviours report through Record what they see
// during the frame, and the tests read that back with TakeLog. The static Director::Instance
// outlives a single test, so its fixture resets it on teardown.
class HandleTest : public CoreTest {};

// Watches another object's handles through the frame, as a behaviour holding a target does.
class Watcher : public Behaviour {
public:
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    // A handle adds its suffix only while it converts to true, so the one line
    // "Update:object:recorder:child" shows that all three still resolved in that phase.
    void Note(const char* phase) const {
        Record(std::string(phase) + (object ? ":object" : "") + (recorder ? ":recorder" : "") +
               (child ? ":child" : ""));
    }
    Handle<GameObject> object;
    Handle<Recorder> recorder;
    Handle<GameObject> child;
};

// Checks in its own OnDestroy that handles to it still resolve.
class SeesItselfInOnDestroy : public Behaviour {
public:
    void OnDestroy() override {
        // Both handles are made from raw pointers in the middle of the destroy, so the targets
        // must still be resolvable while OnDestroy runs.
        const Handle<GameObject> self(gameObject());
        const Handle<SeesItselfInOnDestroy> me(this);
        Record(std::string("OnDestroy") + (self ? ":object" : "") + (me ? ":behaviour" : ""));
    }
};

TEST_F(HandleTest, HandleReadsEmptyFromTheEndOfTheFrameItsTargetWasDestroyedIn) {
    GameObject* target = Create("Target");
    auto* rec = target->AddComponent<Recorder>();
    target->AddComponent<SeesItselfInOnDestroy>();
    GameObject* child = Create("Child", target);
    auto* watcher = Create("Watcher")->AddComponent<Watcher>();
    watcher->object = target;
    watcher->recorder = rec;
    watcher->child = child;
    // Copied before the destroy, to show that emptiness follows the target and not the one handle
    // that was assigned.
    const Handle<GameObject> copy = watcher->object;
    Steps(1);

    world().Destroy(target);
    EXPECT_EQ(copy.Get(), target) << "still there right after the call";
    CallLog().clear();
    Steps(1);
    const auto log = TakeLog();
    EXPECT_TRUE(Contains(log, "Update:object:recorder:child"));
    EXPECT_TRUE(Contains(log, "LateUpdate:object:recorder:child"));
    EXPECT_TRUE(Contains(log, "OnDestroy:object:behaviour"));

    EXPECT_FALSE(watcher->object);
    EXPECT_FALSE(watcher->recorder);
    EXPECT_FALSE(watcher->child) << "children go with their parent";
    EXPECT_EQ(copy.Get(), nullptr) << "every copy of a handle reads empty";
    EXPECT_FALSE(copy.IsNull()) << "a handle that was set is not null, only empty";
    EXPECT_TRUE(Handle<GameObject>().IsNull());
    EXPECT_FALSE(Handle<GameObject>());
}

TEST_F(HandleTest, DestroyedComponentReadsEmptyWhileItsObjectStays) {
    GameObject* go = Create("A");
    const Handle<Recorder> rec(go->AddComponent<Recorder>());
    const Handle<GameObject> object(go);
    world().Destroy(rec.Get());
    EXPECT_TRUE(rec);
    Steps(1);
    EXPECT_FALSE(rec);
    EXPECT_EQ(object.Get(), go);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

// The game's singletons: a static handle set in Awake.
class Director : public Behaviour {
public:
    void Awake() override { Instance = this; }
    static inline Handle<Director> Instance;
};

class StaticInstanceTest : public CoreTest {
protected:
    // Instance is cleared before the base teardown, so that no test inherits the director of the
    // one before.
    void TearDown() override {
        Director::Instance.Reset();
        CoreTest::TearDown();
    }
};

TEST_F(StaticInstanceTest, InstanceFromAReplacedSceneReadsAbsent) {
    // The object is active, so Awake runs inside AddComponent and Instance is set without stepping
    // a frame.
    Create("Director")->AddComponent<Director>();
    ASSERT_TRUE(Director::Instance);

    // No frame is stepped after the switch: the old scene's objects must be gone when the call
    // returns, not at a frame's end.
    world().SetActiveScene(std::make_unique<Scene>("Next", 1));
    EXPECT_FALSE(Director::Instance);
    EXPECT_EQ(Director::Instance.Get(), nullptr);

    // A new scene's director takes the place; the old handle stays empty.
    const Handle<Director> old = Director::Instance;
    world().activeScene().CreateObject("Director")->AddComponent<Director>();
    EXPECT_TRUE(Director::Instance);
    EXPECT_FALSE(old);
}

TEST_F(StaticInstanceTest, InstanceKeptAcrossLoadsSurvivesTheSceneSwitch) {
    GameObject* go = Create("Director");
    go->AddComponent<Director>();
    world().DontDestroyOnLoad(go);
    world().SetActiveScene(std::make_unique<Scene>("Next", 1));
    EXPECT_TRUE(Director::Instance);
}

TEST_F(HandleTest, ReusedSlotNeverRevivesAnOldHandle) {
    std::vector<Handle<GameObject>> old;
    GameObject* go = Create("First");
    const uint32_t slot = go->InstanceId();
    for (int round = 0; round < 100; ++round) {
        old.emplace_back(go);
        world().Destroy(go);
        Steps(1);
        go = Create("Next");
        // Without reuse the comparisons below would prove nothing about old handles to the same
        // slot, so a different id ends the test.
        ASSERT_EQ(go->InstanceId(), slot) << "expected the freed slot to be reused";
        // The list grows from one handle in round 0 to 100 in round 99. Each must read empty and
        // differ from a handle to the new occupant, although the slot is the same.
        for (const auto& h : old) {
            ASSERT_FALSE(h) << "round " << round;
            ASSERT_FALSE(h == Handle<GameObject>(go));
        }
    }
    EXPECT_EQ(Handle<GameObject>(go).Get(), go);
}

}  // namespace
