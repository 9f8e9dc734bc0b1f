#pragma once
#include "engine/anim/Animation.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

// What the runs of this session came to, for the report.
struct RunnerStats {
    int laneChanges = 0;
    int deaths = 0;
    double distance = 0.0;  // metres run
    float topSpeed = 0.0f;
};

// The runner: runs along +x without end, ever faster, on one of three lanes (z = 4, 0, -4; left is +z).
// A step off the track's edge brings the chasing vehicle and a warning; a second step off while warned
// kills, as does running into a tank. Things tagged "CanDestroy" are knocked away.
class MnG_PlayerController : public engine::Behaviour, public engine::ITriggerHandler {
public:
    static inline engine::Handle<MnG_PlayerController> Instance;
    static MnG_PlayerController* Get() { return Instance.Get(); }

    static constexpr int LANE = 4;               // metres between lanes
    static constexpr float LANE_SECONDS = 0.1f;  // the slide to a new lane
    static constexpr float ANIM_SPEED = 0.7f;

    float speed = 12.0f;           // m/s, grows every running frame
    float force = 20.0f;           // impulse given to a knocked thing
    float speedIncreate = 0.002f;  // m/s added every running frame (per frame, not per second)
    int curZ = 0;                  // the lane's z
    engine::Handle<engine::Animation> anim;
    bool isDead = false;         // dead, or waiting for the countdown's "Go"
    bool isWillDead = false;     // the edge warning is on
    float timeShowEnemy = 0.0f;  // seconds left of the edge warning

    // Run figures for the report, counted where they happen; they outlive a scene reload.
    static inline RunnerStats stats;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // One lane change from the swipe input (true: to the right, -z).
    void ChangePos(bool isRight);
    // Slides the runner's z to curZ.
    void Move(float duration);
    // After a continue: another lane at random, at once, and the idle pose.
    void Respawn();
    void Dead();
    // Plays a clip of the runner (the design's animation triggers "run", "die", "idle").
    void Trigger(const char* clip);

    static void Describe(engine::TypeBuilder<MnG_PlayerController>& t);

private:
    engine::Routine ShowGameoverPanelRoutine();
    engine::Tween move_;
};

}  // namespace game
