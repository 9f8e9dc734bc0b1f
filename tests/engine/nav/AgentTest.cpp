// Agents walking the test city: around a building in about the time their speed allows, stopping short,
// standing still and resuming, the remaining distance, refused destinations, pooled objects that are
// switched off and on or moved by other code, a paused game, bad fields, and no NavSystem at all.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/nav/NavTestSupport.hpp"

namespace navtest {
namespace {

using AgentTest = NavTest;

// Sends agents across a baked test city and judges them by where they stand, how long they took
// and what they report about their path. A test bakes the surface, places an agent, sets a
// destination and then steps frames, since the path is searched and walked during steps and not
// inside SetDestination. Loops that wait for an arrival also have a time limit, so an agent that
// gets stuck fails a check instead of hanging the run. Distances are compared with tolerances,
// because the walk ends near its goal and not exactly on it; exact comparison is kept for agents
// that must not move.
TEST_F(AgentTest, WalksAroundTheTowerToItsFarSideInTheTimeItsSpeedAllows) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-20.0f, 0.0f, 0.0f});
    const glm::vec3 goal(20.0f, 0.0f, 0.0f);
    ASSERT_TRUE(a->SetDestination(goal));
    // The destination is read back with a tolerance because it is the point found on the surface,
    // which may differ slightly from the one asked for.
    EXPECT_LT(glm::distance(a->destination(), goal), 0.05f);

    std::vector<glm::vec3> corners;
    // A separate search between the same two points gives the length to judge by; the straight 40
    // m would be too short, as the tower stands between them.
    ASSERT_TRUE(Mesh().FindPath(a->transform().position(), goal, corners));
    const float ideal = engine::NavMesh::PathLength(corners) / a->speed;

    // Taken before the two frames below, so the time spent waiting for the search counts as part
    // of the walk.
    const float start = engine::Time::time();
    bool facedMotion = false;
    float fastest = 0.0f;
    // Gives the search time to run; until then the path is still pending and the loop could end
    // before the walk begins.
    Frames(2);
    while (a->hasPath() && engine::Time::time() - start < 60.0f) {
        world().Step();
        const glm::vec3 p = a->transform().position();
        ASSERT_FALSE(InsideTower(p)) << "walked through the tower at " << p.x << ", " << p.z;
        const glm::vec3 v = a->velocity();
        fastest = std::max(fastest, glm::length(v));
        // Facing is judged only above 2 m/s, when the agent has a clear direction; the test order
        // also keeps normalize away from a zero vector. A dot product of 0.95 means within about
        // 18 degrees.
        if (glm::length(v) > 2.0f && glm::dot(a->transform().forward(), glm::normalize(v)) > 0.95f) facedMotion = true;
    }
    const float taken = engine::Time::time() - start;
    EXPECT_LT(Flat(a->transform().position(), goal), 0.2f);
    // No faster than the path at top speed; slower only by speeding up, turning and braking.
    EXPECT_GE(taken, ideal);
    // The slack has a share that grows with the path, 15 percent, and a flat two seconds for
    // setting off and braking: an ideal of 12 s would allow 15.8 s.
    EXPECT_LT(taken, ideal * 1.15f + 2.0f);
    EXPECT_LE(fastest, a->speed + 0.01f);
    EXPECT_TRUE(facedMotion) << "updateRotation turns the object to face where it goes";
    EXPECT_FALSE(a->hasPath());
    EXPECT_NEAR(a->remainingDistance(), 0.0f, 0.2f);
    // Standing at the goal afterwards.
    const glm::vec3 there = a->transform().position();
    Seconds(1.0f);
    EXPECT_LT(glm::distance(a->transform().position(), there), 0.01f);
}

// The stopping distance and the braking are varied separately, since an agent that does not brake
// must still halt at the same distance.
struct StopCase {
    const char* name;
    float stoppingDistance;
    bool autoBraking;
};

class StoppingTest : public NavTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingTest, StopsTheStoppingDistanceShortOfTheDestination) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-40.0f, 0.0f, -40.0f});
    a->stoppingDistance = GetParam().stoppingDistance;
    a->autoBraking = GetParam().autoBraking;
    const glm::vec3 goal(-40.0f, 0.0f, 0.0f);
    ASSERT_TRUE(a->SetDestination(goal));
    // The way is a straight 40 m, so with a stopping distance of 8 the agent should halt after
    // about 32 m.
    WalkUntilArrived(*a, 30.0f);
    ASSERT_FALSE(a->hasPath());
    // Kept as the reference for the two checks that follow: the agent's own figure must agree with
    // it, and a second later it must not have changed.
    const float left = Flat(a->transform().position(), goal);
    EXPECT_NEAR(left, GetParam().stoppingDistance, 0.3f);
    EXPECT_NEAR(a->remainingDistance(), left, 0.05f);
    // It halts there rather than drifting on.
    Seconds(1.0f);
    EXPECT_NEAR(Flat(a->transform().position(), goal), left, 0.05f);
    // Halting short must not move the destination itself to the place where the agent stopped.
    EXPECT_LT(glm::distance(a->destination(), goal), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppingTest,
                         ::testing::Values(StopCase{"AtTheGoal", 0.0f, true}, StopCase{"ThreeShort", 3.0f, true},
                                           StopCase{"FarShort", 8.0f, true},
                                           StopCase{"AtTheGoalWithoutBraking", 0.0f, false},
                                           StopCase{"ThreeShortWithoutBraking", 3.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentTest, WithoutAutoBrakingItKeepsItsSpeedIntoTheGoal) {
    BakedCity();
    engine::NavMeshAgent* braking = Agent("Braking", {-40.0f, 0.0f, -40.0f});
    // The two walk matching 30 m stretches in streets 80 m apart, so they differ in braking and
    // not in the way they have to go.
    engine::NavMeshAgent* running = Agent("Running", {40.0f, 0.0f, -40.0f});
    running->autoBraking = false;
    ASSERT_TRUE(braking->SetDestination({-40.0f, 0.0f, -10.0f}));
    ASSERT_TRUE(running->SetDestination({40.0f, 0.0f, -10.0f}));
    Frames(2);
    float slowestRunning = 100.0f;
    for (int f = 0; f < 30 * 60 && (braking->hasPath() || running->hasPath()); ++f) {
        world().Step();
        const float left = Flat(running->transform().position(), {40.0f, 0.0f, -10.0f});
        // Samples the last stretch, where a braking agent would already be slowing down, and
        // leaves out the final 0.3 m, where the arrival itself ends the motion.
        if (running->hasPath() && left < 1.5f && left > 0.3f)
            slowestRunning = std::min(slowestRunning, glm::length(running->velocity()));
    }
    EXPECT_GT(slowestRunning, 0.9f * running->speed) << "it ran in at full speed";
    // A wider tolerance than for the braking agent, as one that comes in at full speed cannot halt
    // as exactly.
    EXPECT_LT(Flat(running->transform().position(), {40.0f, 0.0f, -10.0f}), 0.6f);
    EXPECT_LT(Flat(braking->transform().position(), {-40.0f, 0.0f, -10.0f}), 0.2f);
}

TEST_F(AgentTest, IsStoppedHoldsItStillWithItsDestinationAndClearingItResumes) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-40.0f, 0.0f, -40.0f});
    const glm::vec3 goal(-40.0f, 0.0f, 0.0f);
    ASSERT_TRUE(a->SetDestination(goal));
    Seconds(2.0f);
    a->isStopped = true;
    // The stop has one frame to take hold. The position is taken right after it, so the check of
    // 0.01 m below allows no braking distance beyond that frame.
    Frames(1);
    const glm::vec3 held = a->transform().position();
    EXPECT_GT(Flat(held, {-40.0f, 0.0f, -40.0f}), 3.0f) << "it had set off";
    Seconds(3.0f);
    EXPECT_LT(glm::distance(a->transform().position(), held), 0.01f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    // A stopped agent still has its path and destination, which is why clearing the flag is enough
    // to send it on, with no new SetDestination.
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(glm::distance(a->destination(), goal), 0.05f);
    // The street is straight and clear, so the remaining path is about as long as the direct
    // distance.
    EXPECT_NEAR(a->remainingDistance(), Flat(held, goal), 0.3f);

    a->isStopped = false;
    WalkUntilArrived(*a, 30.0f);
    EXPECT_LT(Flat(a->transform().position(), goal), 0.2f);
}

TEST_F(AgentTest, RemainingDistanceFollowsThePathAndShrinksToZero) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-20.0f, 0.0f, 0.0f});
    // Zero here means that there is nowhere to go, unlike the infinite value read while a search
    // is pending.
    EXPECT_EQ(a->remainingDistance(), 0.0f) << "no destination";
    ASSERT_TRUE(a->SetDestination({20.0f, 0.0f, 0.0f}));
    // Until the search has run the distance is unknown, and reads as infinite.
    EXPECT_TRUE(a->pathPending());
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
    Frames(2);
    ASSERT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    std::vector<glm::vec3> corners;
    // Searched anew from where the agent stands after two frames, so that the two lengths start
    // from nearly the same point.
    ASSERT_TRUE(Mesh().FindPath(a->transform().position(), {20.0f, 0.0f, 0.0f}, corners));
    float last = a->remainingDistance();
    EXPECT_NEAR(last, engine::NavMesh::PathLength(corners), 1.0f) << "along the path, not straight (40 m)";
    while (a->hasPath() && engine::Time::time() < 60.0f) {
        Seconds(0.5f);
        const float now = a->remainingDistance();
        // Must shrink from one half second to the next; the 0.05 m allows for small corrections of
        // the path on the way.
        EXPECT_LE(now, last + 0.05f);
        last = now;
    }
    EXPECT_LT(a->remainingDistance(), 0.2f);
}

TEST_F(AgentTest, ADestinationOffTheSurfaceIsRefusedAndChangesNothing) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-40.0f, 0.0f, -40.0f});
    const glm::vec3 goal(-40.0f, 0.0f, 0.0f);
    ASSERT_TRUE(a->SetDestination(goal));
    Frames(2);
    // The points fail for different reasons. The one below the ground lies straight under the
    // valid goal, so its height alone rules it out, and the one on the roof is above the tower
    // that the first point is inside. The one that is not a number makes ordered comparisons
    // false, so a plain limit check could let it through.
    const struct {
        const char* name;
        glm::vec3 point;
    } refused[] = {{"inside the tower", {0.0f, 0.0f, 0.0f}},
                   {"on the tower roof", {0.0f, TOWER_HEIGHT, 0.0f}},
                   {"beyond the ground", {200.0f, 0.0f, 0.0f}},
                   {"below the ground", {-40.0f, -10.0f, 0.0f}},
                   {"not a number", {std::nanf(""), 0.0f, 0.0f}}};
    for (const auto& r : refused) {
        EXPECT_FALSE(a->SetDestination(r.point)) << r.name;
        // Checked after each refusal with no step between, so the old destination must survive the
        // refused call itself.
        EXPECT_LT(glm::distance(a->destination(), goal), 0.05f) << r.name;
        EXPECT_TRUE(a->hasPath()) << r.name;
    }
}

// The four ways differ in whether the agent is active when its object is moved and whether the
// agent is told of the move, as it is by Warp alone.
enum class Interruption { Deactivate, DeactivateAndMove, MoveWhileActive, Warp };

struct InterruptCase {
    const char* name;
    Interruption how;
};

class InterruptTest : public NavTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, CarriesOnToItsDestinationFromWhereItsObjectIs) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Person", {-40.0f, 0.0f, -40.0f});
    const glm::vec3 goal(40.0f, 0.0f, -40.0f);
    ASSERT_TRUE(a->SetDestination(goal));
    Seconds(2.0f);
    GameObject* go = a->gameObject();
    // Well away from the route, which runs along z = -40, so an agent that returned to its old
    // place or path would show clearly.
    const glm::vec3 elsewhere(-40.0f, 0.0f, 40.0f);
    glm::vec3 restart = go->transform().position();
    switch (GetParam().how) {
        case Interruption::Deactivate:
            go->SetActive(false);
            Seconds(1.0f);
            // Compared exactly: an agent that is switched off must not write to the transform at
            // all.
            EXPECT_EQ(go->transform().position(), restart) << "an inactive agent does not move";
            go->SetActive(true);
            break;
        case Interruption::DeactivateAndMove:
            go->SetActive(false);
            Seconds(1.0f);
            // Moved while switched off, so on reactivation the agent has to read its place from
            // the object and not from what it remembered.
            go->transform().SetLocalPosition(elsewhere);
            restart = elsewhere;
            go->SetActive(true);
            break;
        case Interruption::MoveWhileActive:
            // The agent is active and gets no notice; it must take over the new position instead
            // of pulling the object back to where it had walked.
            go->transform().SetLocalPosition(elsewhere);
            restart = elsewhere;
            break;
        case Interruption::Warp:
            // Aims 0.7 m above the ground to show that Warp puts the object on the surface and not
            // at the raw point.
            a->Warp(elsewhere + glm::vec3(0.0f, 0.7f, 0.0f));
            restart = elsewhere;
            EXPECT_LT(glm::distance(go->transform().position(), elsewhere), 0.3f) << "snapped to the surface";
            break;
    }
    Frames(1);
    // One frame is enough for an agent to drag its object back to a remembered place, and too
    // short to walk 0.3 m from the right one.
    EXPECT_LT(Flat(go->transform().position(), restart), 0.3f) << "it goes on from where the object is";
    EXPECT_TRUE(a->isOnNavMesh());
    const float taken = WalkUntilArrived(*a, 60.0f);
    EXPECT_LT(Flat(go->transform().position(), goal), 0.2f);
    // From the restart point, straight there (the streets are clear): not a detour back.
    EXPECT_LT(taken, Flat(restart, goal) / a->speed + 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptTest,
                         ::testing::Values(InterruptCase{"Deactivate", Interruption::Deactivate},
                                           InterruptCase{"DeactivateAndMove", Interruption::DeactivateAndMove},
                                           InterruptCase{"MoveWhileActive", Interruption::MoveWhileActive},
                                           InterruptCase{"Warp", Interruption::Warp}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentTest, NothingMovesWhileTheTimeScaleIsZero) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-40.0f, 0.0f, -40.0f});
    ASSERT_TRUE(a->SetDestination({-40.0f, 0.0f, 0.0f}));
    Seconds(1.0f);
    engine::Time::SetTimeScale(0.0f);
    const glm::vec3 p = a->transform().position();
    const glm::quat r = a->transform().rotation();
    Frames(120);
    // Exact equality, for position and rotation alike: with no game time passing, not even a
    // rounding-sized change is accepted over 120 frames.
    EXPECT_EQ(a->transform().position(), p);
    EXPECT_EQ(a->transform().rotation(), r);
    engine::Time::SetTimeScale(1.0f);
    Seconds(1.0f);
    // Movement resumes by itself once the scale is back, with the destination kept through the
    // pause.
    EXPECT_GT(Flat(a->transform().position(), p), 2.0f);
}

TEST_F(AgentTest, ResetPathForgetsTheDestinationAndBrakesToAStop) {
    BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-40.0f, 0.0f, -40.0f});
    ASSERT_TRUE(a->SetDestination({-40.0f, 0.0f, 20.0f}));
    Seconds(3.0f);
    a->ResetPath();
    // Path and remaining distance are cleared by the call itself, before any step; the speed is
    // not, so the agent gets two seconds to brake before it is expected to stand.
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    Seconds(2.0f);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    const glm::vec3 p = a->transform().position();
    Seconds(1.0f);
    EXPECT_LT(glm::distance(a->transform().position(), p), 0.01f);
}

TEST_F(AgentTest, ABadFieldIsReportedOnceNamingObjectAndFieldAndAUsableValueIsTaken) {
    BakedCity();
    GameObject* squad = Create("Squad");
    engine::NavMeshAgent* a = Agent("Soldier", {-40.0f, 0.0f, -40.0f});
    // Placed under a parent so that the message has to name the object by its full path,
    // "/Squad/Soldier". The second argument keeps its place in the world, from which the distance
    // walked is measured below.
    a->gameObject()->SetParent(squad, true);
    a->speed = -2.0f;
    engine::LogCapture log;
    ASSERT_TRUE(a->SetDestination({-40.0f, 0.0f, 0.0f}));
    // Some 120 frames pass with the bad speed in place, which is what makes a count of one error
    // meaningful.
    Seconds(2.0f);
    EXPECT_TRUE(log.Contains("NavMeshAgent on '/Squad/Soldier': field \"speed\" is -2", engine::LogLevel::Error));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "once, not every frame";
    // At a speed of -2 it could not get 3 m along its way, so this shows that a usable speed took
    // its place.
    EXPECT_GT(Flat(a->transform().position(), {-40.0f, 0.0f, -40.0f}), 3.0f) << "walks at the default speed";
}

TEST(AgentWithoutSystemTest, StandsStillAndSaysSoOnce) {
    // Uses no fixture, as that one comes with a NavSystem; the world is therefore reset by hand
    // here, and again at the end so that these objects do not reach the next test.
    engine::World::Reset();
    engine::LogCapture log;
    GameObject* ground = engine::World::Get().activeScene().CreateObject("Ground");
    ground->AddComponent<engine::BoxCollider>()->size = {50.0f, 1.0f, 50.0f};
    engine::World::Get().activeScene().CreateObject("Navigation")->AddComponent<engine::NavMeshSurface>();
    GameObject* one = engine::World::Get().activeScene().CreateObject("One");
    one->AddComponent<engine::NavMeshAgent>();
    engine::World::Get().activeScene().CreateObject("Two")->AddComponent<engine::NavMeshAgent>();
    for (int i = 0; i < 60; ++i) engine::World::Get().Step();
    // The point lies on top of the ground box, which is 1 m high and centred on 0, so it is
    // refused for want of a system and not for its place.
    EXPECT_FALSE(one->GetComponent<engine::NavMeshAgent>()->SetDestination({10.0f, 0.5f, 0.0f}));
    EXPECT_EQ(one->transform().position(), glm::vec3(0.0f));
    // Two agents over 60 frames share a single warning, so it is held back across agents as well
    // as across frames.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("there is no NavSystem", engine::LogLevel::Warning));
    engine::World::Reset();
}

TEST_F(AgentTest, AgentsLiveBeforeTheSystemAreTakenInAndMoveWithTheCrowd) {
    // Removes the system the fixture made, so that both agents exist before the one created
    // further down.
    nav.reset();
    BakedCity();
    engine::NavMeshAgent* a = Agent("A", {-40.0f, 0.0f, -40.0f});
    engine::NavMeshAgent* b = Agent("B", {-40.0f, 0.0f, 40.0f});
    {
        // A frame without a system logs a warning; the capture takes it in and ends with this
        // block.
        engine::LogCapture quiet;
        Frames(1);
    }
    nav = engine::NavSystem::CreateInWorld();
    // Walking towards each other along one street: they pass without going through each other.
    ASSERT_TRUE(a->SetDestination({-40.0f, 0.0f, 40.0f}));
    ASSERT_TRUE(b->SetDestination({-40.0f, 0.0f, -40.0f}));
    // Counted before any step: agents that were already there must be placed as soon as they are
    // given a destination, without waiting for a frame.
    EXPECT_EQ(nav->placedAgents(), 2);
    Frames(2);
    float closest = 100.0f;
    // Allows 40 s for an 80 m walk in which both have to step aside for each other.
    for (int f = 0; f < 40 * 60 && (a->hasPath() || b->hasPath()); ++f) {
        world().Step();
        closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
    }
    // Two radii of 0.5 touch at 1 m between centres, so 0.8 accepts a slight overlap while passing
    // but not walking through each other.
    EXPECT_GT(closest, 0.8f) << "radius 0.5 each: they kept apart";
    EXPECT_LT(Flat(a->transform().position(), {-40.0f, 0.0f, 40.0f}), 0.3f);
    EXPECT_LT(Flat(b->transform().position(), {-40.0f, 0.0f, -40.0f}), 0.3f);
}

TEST_F(AgentTest, ARebakeReplacesAgentsWhereTheyStandAndTheyCarryOn) {
    engine::NavMeshSurface* surface = BakedCity();
    engine::NavMeshAgent* a = Agent("Walker", {-40.0f, 0.0f, -40.0f});
    const glm::vec3 goal(-40.0f, 0.0f, 40.0f);
    ASSERT_TRUE(a->SetDestination(goal));
    // Lets the agent get under way, so that the new bake meets it in the middle of a path laid
    // over the old surface.
    Seconds(2.0f);
    const glm::vec3 p = a->transform().position();
    // A building now stands in the way, across the street.
    Building("Fallen", -45.0f, 0.0f, {20.0f, 4.0f, 4.0f});
    std::string error;
    engine::LogCapture quiet;
    ASSERT_TRUE(surface->Bake(error)) << error;
    // One frame for the agent to be set on the new surface; it must be put back where it stands,
    // not where it began.
    Frames(1);
    EXPECT_LT(Flat(a->transform().position(), p), 0.3f);
    // No destination is set again: the old one has to outlast the bake, and the path to it has to
    // be searched anew around the building.
    WalkUntilArrived(*a, 60.0f);
    EXPECT_LT(Flat(a->transform().position(), goal), 0.2f);
}

}  // namespace
}  // namespace navtest
