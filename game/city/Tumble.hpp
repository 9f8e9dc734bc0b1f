#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace game {

// What the giant's body did to the street in the running level, counted where it happens. The session
// clears it when it opens.
struct BodyStats {
    int carsShoved = 0;
    int treesFelled = 0;
    float shovedFarthest = 0.0f;  // metres a shoved vehicle slid, at most
    float shovedHighest = 0.0f;   // metres it rose above where it stood while sliding, at most

    static BodyStats& Get();
    static void Reset() { Get() = BodyStats{}; }
};

// A parked vehicle that the dinosaur walks into is shoved out of its way: it slides off to the side
// the giant meets it on, far enough to clear the giant's body (or up to whatever stands there), with a
// little hop, and rolls onto its side unless it drives on a navigation agent. The move is played on the
// kinematic body rather than left to the solver: a body tonnes heavier that moves by being placed makes
// the solver fire a car off, or press it into the ground, at the speed of the overlap it finds.
class Tumble {
public:
    static constexpr float SECONDS = 0.55f;       // the slide
    static constexpr float AHEAD_SHARE = 0.3f;    // of the slide along the giant's heading (or back)
    static constexpr float CLEARANCE = 1.0f;      // metres left between the giant's flank and the car
    static constexpr float MIN_SLIDE = 2.0f;      // metres
    static constexpr float MAX_SLIDE = 9.0f;      // metres
    static constexpr float HOP = 0.6f;            // metres at the middle of the slide
    static constexpr float ROLL_DEGREES = 90.0f;  // onto its side
    static constexpr float TURN_DEGREES = 25.0f;  // a vehicle on an agent only slews round
    static constexpr float MAX_ACROSS = 16.0f;    // metres: farthest slide out under the giant to its far flank
    static constexpr float MIN_ROOM = 0.5f;       // metres: with less on both sides it is boxed in
    static constexpr float RETRY_SECONDS = 0.5f;  // a car the giant keeps leaning on is shoved again this often

    // The direction a thing at `at` is pushed by a giant at `giant` heading along `heading` (both
    // flattened): to the side it stands on, a little along the heading (back for what is behind the
    // giant's middle). Unit length, y = 0.
    static glm::vec3 AwayFrom(const glm::vec3& giant, const glm::vec3& heading, const glm::vec3& at);

    // Starts the slide of `body` away from `giant` (its box collider gives the flank to clear), unless
    // it is not kinematic (thrown by its own death) or already sliding. `agent`, when given, is left for
    // the slide and put back on the mesh where the vehicle ends.
    void Shove(engine::Rigidbody& body, const engine::GameObject& giant, engine::NavMeshAgent* agent);
    // The giant touches the body (a contact's start, or every step it goes on): a Shove, at most one
    // each RETRY_SECONDS of game time `now`. A car slid only part of the way, or that the giant follows
    // and leans on again, goes on out of its way. One boxed in with no room on either side (and no
    // agent) stays put and the giant walks over it, as over the trampled (CORPSE_LAYER).
    void Touching(engine::Rigidbody& body, const engine::GameObject& giant, engine::NavMeshAgent* agent, float now);
    // Every physics step (before the step): places the body along its slide.
    void Step(float dt);
    bool active() const { return active_; }
    // Ends a slide where it is (the vehicle switched off and on again, or loosened by its death).
    void Forget();

private:
    void Finish();

    engine::Handle<engine::Rigidbody> body_;
    engine::Handle<engine::NavMeshAgent> agent_;
    glm::vec3 from_{0.0f}, to_{0.0f};
    glm::quat turnFrom_{1.0f, 0.0f, 0.0f, 0.0f}, turnTo_{1.0f, 0.0f, 0.0f, 0.0f};
    float ground_ = 0.0f;  // world height of what it stood on
    float seconds_ = 0.0f;
    float nextShove_ = 0.0f;  // game seconds
    bool active_ = false;
};

}  // namespace game
