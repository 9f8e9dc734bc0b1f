// Particle systems and line renderers without GL: emission on game time, the pool, the playback
// calls the game makes, the curves, world against local space, what the batch hands the renderer,
// and the errors a bad effect file gets.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleBatch.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using namespace engine;

// Runs particle systems and lines without a renderer, by stepping the world in fixed frames or by
// calling a system's own simulation for finer steps. The tests set a system's fields, restart it
// so that they apply from time 0, advance it, and read its live particles or the batch built from
// them. Scene-file tests put a single component into a small JSON scene and look at the loaded
// fields or the collected errors. Time scale, the random state and the active world are shared
// between tests, so a test that changes the time scale relies on the tear-down to put it back.
constexpr float FRAME = Time::LOGIC_FRAME;

class ParticleTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        // The time scale is global; a test that fails while paused would otherwise leave later
        // tests standing still.
        Time::SetTimeScale(1.0f);
        RenderTest::TearDown();
    }

    // A system that lives long enough to count what it emitted.
    static ParticleSystem* AddSystem(const std::string& name = "Effect", bool active = true) {
        GameObject* go = scene().CreateObject(name);
        // Deactivated before the component is added, so that its first activation happens when the
        // test asks for it, with the test's own settings in place.
        if (!active) go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // 100 s is longer than these tests run, so unless a test shortens it the live count equals
        // the number emitted.
        ps->lifetime = {100.0f, 100.0f};
        ps->rate = 0.0f;
        ps->maxParticles = 1000;
        ps->duration = 10.0f;
        // Added to a live object, OnEnable already ran with the defaults; start over with these.
        if (active) ps->Restart();
        return ps;
    }

    // Steps the whole world, so the time scale and activation count here, unlike in a direct call
    // to Simulate. 60 frames are one second.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(FRAME);
    }
};

// ---- emission ----

struct EmissionCase {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool loop;
    int frames;
    // Particles alive after `frames` steps; nothing expires in that time, so this is also the
    // total emitted.
    int expected;
};

class ParticleEmissionTest : public ParticleTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmissionTest, EmitsByRateAndBurstsOverGameTime) {
    const EmissionCase& c = GetParam();
    ParticleSystem* ps = AddSystem();
    ps->rate = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->loop = c.loop;
    // The helper already started the system with a rate of 0 and no bursts; starting over puts the
    // emission clock back to 0 with the row's values.
    ps->Restart();
    Frames(c.frames);
    EXPECT_EQ(ps->aliveCount(), c.expected);
}

// RateAndBursts: 60 frames are 1 s, giving 30 x 1 + 5 + 7 = 42. BurstsOnly never reaches its burst
// at 2.0 s, so it stays at 12. LoopRepeatsTheBursts runs 110 frames, about 1.83 s, and fires at
// 0.1, 0.6, 1.1 and 1.6 s, four times 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmissionTest,
    ::testing::Values(EmissionCase{"RateOnly", 30.0f, {}, 10.0f, false, 60, 30},
                      EmissionCase{"BurstsOnly", 0.0f, {{0.0f, 5}, {0.5f, 7}, {2.0f, 9}}, 10.0f, false, 60, 12},
                      EmissionCase{"RateAndBursts", 30.0f, {{0.0f, 5}, {0.5f, 7}}, 10.0f, false, 60, 42},
                      // 0.5 s of rate, then nothing: the duration is over.
                      EmissionCase{"StopsAtTheEndOfTheDuration", 20.0f, {}, 0.5f, false, 120, 10},
                      // Each 0.5 s cycle repeats its burst: cycles start at 0, 0.5, 1.0, 1.5.
                      EmissionCase{"LoopRepeatsTheBursts", 0.0f, {{0.1f, 3}}, 0.5f, true, 110, 12},
                      // A pool of 1000 holds no more.
                      EmissionCase{"ThePoolCapsABurst", 0.0f, {{0.0f, 5000}}, 1.0f, false, 2, 1000}),
    [](const ::testing::TestParamInfo<EmissionCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, NothingMovesOrIsEmittedWhileTheGameIsPaused) {
    ParticleSystem* ps = AddSystem();
    ps->rate = 30.0f;
    ps->startSpeed = {5.0f, 5.0f};
    ps->bursts = {{0.0f, 4}};
    ps->Restart();
    Frames(10);
    const int before = ps->aliveCount();
    const glm::vec3 where = ps->particles()[0].position;
    const float age = ps->particles()[0].age;

    // Frames still pass while paused, but they carry no game time, so count, position and age have
    // to stay as they were.
    Time::SetTimeScale(0.0f);
    Frames(120);
    EXPECT_EQ(ps->aliveCount(), before);
    rendertest::ExpectNear(ps->particles()[0].position, where);
    EXPECT_FLOAT_EQ(ps->particles()[0].age, age);

    Time::SetTimeScale(1.0f);
    Frames(30);
    // Half a second at 30 per second gives 15. If the 120 paused frames were made up for
    // afterwards, 60 more would appear.
    EXPECT_EQ(ps->aliveCount(), before + 15);
}

TEST_F(ParticleTest, ExpiredParticlesGoBackToThePoolForTheNextBurst) {
    ParticleSystem* ps = AddSystem();
    ps->maxParticles = 10;
    // The longest life ends at 0.5 s, before the second burst at 0.55 s. With a pool of just 10,
    // that burst can only be complete if the expired particles' places were given back.
    ps->lifetime = {0.3f, 0.5f};
    ps->bursts = {{0.0f, 10}, {0.55f, 10}};
    ps->Restart();
    Frames(2);
    EXPECT_EQ(ps->aliveCount(), 10);
    Frames(30);  // 0.53 s: every particle of the first burst has run out
    EXPECT_EQ(ps->aliveCount(), 0);
    // 35 frames in all, about 0.58 s. The small ages checked below show that these are new
    // particles and not survivors.
    Frames(3);  // the second burst finds the whole pool free again
    EXPECT_EQ(ps->aliveCount(), 10);
    for (int i = 0; i < ps->aliveCount(); ++i) EXPECT_LT(ps->particles()[i].age, 0.1f);
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishAndRestartStartsOverFromNothing) {
    ParticleSystem* ps = AddSystem();
    ps->loop = true;
    ps->duration = 1.0f;
    ps->rate = 60.0f;
    ps->lifetime = {0.5f, 0.5f};
    ps->Restart();
    // Half a second at 60 per second gives about 30 particles, and their life is also 0.5 s, so
    // the count is near its steady level when Stop comes.
    Frames(30);
    const int alive = ps->aliveCount();
    ASSERT_GT(alive, 20);

    ps->Stop();
    // Stop ends emission but not playback: isEmitting turns false at once, while isPlaying holds
    // until the last particle has gone.
    Frames(1);
    EXPECT_TRUE(ps->isPlaying()) << "stopped, but its particles are still showing";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_LE(ps->aliveCount(), alive);
    // 32 frames after Stop, about 0.53 s, outlast the 0.5 s life of even the newest particle.
    Frames(31);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    Frames(30);
    ASSERT_GT(ps->aliveCount(), 20);
    // Unlike Stop, Restart drops the live particles immediately, so the count is 0 before another
    // frame runs. Six frames at one particle each then give exactly 6.
    ps->Restart();
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    Frames(6);
    EXPECT_EQ(ps->aliveCount(), 6);
}

TEST_F(ParticleTest, PlayOnAwakePlaysAtEveryActivationAndOnlyThen) {
    // Both systems are created inactive, so their settings are complete before the first
    // activation can start them.
    ParticleSystem* awake = AddSystem("Explosion", false);
    awake->bursts = {{0.0f, 8}};
    awake->duration = 0.2f;
    awake->lifetime = {0.3f, 0.3f};
    ParticleSystem* manual = AddSystem("Blood", false);
    manual->playOnAwake = false;
    manual->bursts = {{0.0f, 5}};

    // Two rounds show that each activation plays the effect again, not just the first one.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        awake->gameObject()->SetActive(true);
        manual->gameObject()->SetActive(true);
        Frames(1);
        EXPECT_EQ(awake->aliveCount(), 8);
        EXPECT_FALSE(manual->isPlaying());
        // With the frame before, about 0.52 s have passed: the 0.2 s duration is over, and
        // particles emitted at its start lived 0.3 s.
        Frames(30);
        EXPECT_FALSE(awake->isPlaying()) << "the effect is over";
        awake->gameObject()->SetActive(false);
        manual->gameObject()->SetActive(false);
    }

    // Deactivated mid-effect, it comes back fresh rather than with the old particles.
    awake->gameObject()->SetActive(true);
    Frames(1);
    // Deactivation itself empties the pool; the count is read without another frame.
    awake->gameObject()->SetActive(false);
    EXPECT_EQ(awake->aliveCount(), 0);

    manual->gameObject()->SetActive(true);
    // With playOnAwake off, activation starts nothing, but an explicit Restart still plays the
    // effect.
    manual->Restart();
    Frames(1);
    EXPECT_EQ(manual->aliveCount(), 5);
}

TEST_F(ParticleTest, TheSameSeedReplaysTheSameEffect) {
    auto run = [&] {
        // Seeding is part of each run, because both runs draw from one shared random stream that
        // the first has already moved on.
        Random::InitState(1234);
        ParticleSystem* ps = AddSystem();
        ps->shape = ParticleShape::Cone;
        ps->startSpeed = {2.0f, 9.0f};
        ps->gravity = 1.0f;
        ps->bursts = {{0.0f, 20}};
        ps->Restart();
        Frames(20);
        std::vector<glm::vec3> out;
        for (int i = 0; i < ps->aliveCount(); ++i) out.push_back(ps->particles()[i].position);
        // Switched off after its positions are copied, so the first system takes no part in the
        // frames of the second run.
        ps->gameObject()->SetActive(false);
        return out;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    // A tolerance of zero: the replay has to match exactly, not just closely.
    for (size_t i = 0; i < a.size(); ++i) rendertest::ExpectNear(a[i], b[i], 0.0f);
}

TEST_F(ParticleTest, ShapesEmitWithinTheirVolumeAndGravityAndDragBendThePath) {
    ParticleSystem* ps = AddSystem();
    ps->shape = ParticleShape::Cone;
    ps->angle = 20.0f;
    ps->radius = 0.5f;
    ps->startSpeed = {10.0f, 10.0f};
    ps->bursts = {{0.0f, 200}};
    ps->Restart();
    Frames(1);
    for (int i = 0; i < ps->aliveCount(); ++i) {
        const Particle& p = ps->particles()[i];
        // Holds after a whole frame because a particle is not moved in the step that emits it. At
        // 10 m/s and 20 degrees a frame's travel would already carry one from the rim about 0.06 m
        // past the 0.5 m radius.
        EXPECT_LE(glm::length(glm::vec2(p.position.x, p.position.z)), 0.5f + 1e-4f);
        // A direction within 20 degrees of the axis keeps an upward speed of at least 10 x cos(20
        // degrees), about 9.4 m/s.
        EXPECT_GE(p.velocity.y, 10.0f * std::cos(glm::radians(20.0f)) - 1e-3f);
    }

    // Thrown straight up at 10 m/s with gravity: after 1 s it is at 10 - 9.81/2 and falling.
    ps->angle = 0.0f;
    // No spread and no radius leave a single path straight up from the origin, which can be
    // compared with the formula.
    ps->radius = 0.0f;
    ps->gravity = 1.0f;
    ps->bursts = {{0.0f, 1}};
    ps->Restart();
    // This tiny step just releases the burst, so the thousand steps that follow make up the
    // particle's full second of flight.
    ps->Simulate(1e-6f);  // emitted at the origin
    for (int i = 0; i < 1000; ++i) ps->Simulate(0.001f);
    ASSERT_EQ(ps->aliveCount(), 1);
    // Semi-implicit steps of 1 ms land within centimetres of the exact arc.
    EXPECT_NEAR(ps->particles()[0].position.y, 10.0f - 9.81f * 0.5f, 0.02f);
    // Constant acceleration adds up exactly except for rounding, so the speed gets a tighter
    // tolerance than the height: about 0.19 m/s is left.
    EXPECT_NEAR(ps->particles()[0].velocity.y, 10.0f - 9.81f, 1e-3f);

    ps->gravity = 0.0f;
    ps->drag = 2.0f;
    const float v0 = ps->particles()[0].velocity.y;
    // 1000 steps of 0.5 ms are 0.5 s; with a drag of 2 per second the speed falls by exp(-2 x 0.5)
    // = exp(-1), to about 37 percent.
    for (int i = 0; i < 1000; ++i) ps->Simulate(0.0005f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, v0 * std::exp(-1.0f), 1e-3f);
}

// Chunks dropped from 1 m above a 4 m square floor at height 10, with the ground at 0 past its edge:
// those over the floor come to rest on it, those past its edge on the ground, none in between.
TEST_F(ParticleTest, ParticlesLandOnTheFloorUnderThemOrOnTheGroundPastItsEdge) {
    struct Case {
        const char* name;
        bool floor;
        float boxSide;  // of the emission box, centred on the emitter
    };
    for (const Case c : {Case{"all over the floor", true, 3.0f}, Case{"past its edge too", true, 12.0f},
                         Case{"no floor", false, 3.0f}}) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = AddSystem();
        ps->transform().SetPosition({5.0f, 11.0f, -3.0f});
        ps->shape = ParticleShape::Box;
        // The emission box has no height, so every particle starts at exactly y = 11, one metre
        // above the floor.
        ps->boxSize = {c.boxSide, 0.0f, c.boxSide};
        ps->startSpeed = {0.0f, 0.0f};
        ps->startSize = {0.4f, 0.4f};
        ps->gravity = 1.0f;
        ps->floor = c.floor;
        ps->floorHeight = 10.0f;
        ps->floorSize = {4.0f, 4.0f};
        ps->groundHeight = 0.0f;
        ps->bursts = {{0.0f, 60}};
        ps->Restart();
        // Three seconds are enough to settle: falling 1 m takes about 0.45 s and 11 m to the
        // ground about 1.5 s.
        Frames(180);
        ASSERT_EQ(ps->aliveCount(), 60);
        int onFloor = 0, onGround = 0;
        for (int i = 0; i < ps->aliveCount(); ++i) {
            const Particle& p = ps->particles()[i];
            // The floor is centred on the emitter at x = 5, z = -3 and reaches 2 m to either side.
            // Where a particle ends up decides which surface it should be resting on.
            const bool over = std::abs(p.position.x - 5.0f) <= 2.0f && std::abs(p.position.z + 3.0f) <= 2.0f;
            if (!c.floor) {
                // Without a floor the ground height is ignored too: after 3 s of free fall from 11
                // the particles are far below 0.
                EXPECT_LT(p.position.y, 0.0f);  // straight through both
                continue;
            }
            // A particle rests with its centre half its size above the surface: 10 + 0.4 / 2 =
            // 10.2 on the floor, 0 + 0.2 on the ground.
            EXPECT_NEAR(p.position.y, over ? 10.2f : 0.2f, 1e-3f);
            EXPECT_LT(glm::length(p.velocity), 0.05f);  // settled, not bouncing or sliding on
            ++(over ? onFloor : onGround);
        }
        if (c.floor) {
            EXPECT_GT(onFloor, 0);
            // A box side of 3 drops particles within 1.5 m of the centre, inside the floor's 2 m,
            // so none may reach the ground. A side of 12 spreads them up to 6 m out, and some have
            // to.
            EXPECT_EQ(onGround > 0, c.boxSide > 4.0f);
        }
    }
}

// ---- curves ----

struct SampleCase {
    float t;
    float size;
    Color color;
};

class ParticleCurveTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ParticleCurveTest, ColourAndSizeFollowTheirKeysOverLife) {
    ParticleGradient gradient;
    // The keys leave out both ends of life on purpose, so that sampling before 0.2 and after 0.6
    // shows the nearest key being held.
    gradient.keys = {{0.2f, {1.0f, 0.5f, 0.0f, 1.0f}}, {0.6f, {0.0f, 0.5f, 1.0f, 0.0f}}};
    ParticleCurve curve;
    curve.keys = {{0.0f, 0.5f}, {0.5f, 2.0f}, {1.0f, 1.0f}};
    const SampleCase& c = GetParam();
    EXPECT_NEAR(curve.Sample(c.t), c.size, 1e-5f);
    const Color got = gradient.Sample(c.t);
    EXPECT_NEAR(got.r, c.color.r, 1e-5f);
    EXPECT_NEAR(got.g, c.color.g, 1e-5f);
    EXPECT_NEAR(got.b, c.color.b, 1e-5f);
    EXPECT_NEAR(got.a, c.color.a, 1e-5f);
}

// The size at 0.2 lies between keys 0 and 0.5: 0.5 + 0.4 x (2.0 - 0.5) = 1.1. At 0.75 it is
// halfway from 2.0 down to 1.0, so 1.5. At 0.4 the colour is midway between its two keys.
INSTANTIATE_TEST_SUITE_P(Keys, ParticleCurveTest,
                         ::testing::Values(SampleCase{0.0f, 0.5f, {1.0f, 0.5f, 0.0f, 1.0f}},    // before the first
                                           SampleCase{0.2f, 1.1f, {1.0f, 0.5f, 0.0f, 1.0f}},    // on a key
                                           SampleCase{0.4f, 1.7f, {0.5f, 0.5f, 0.5f, 0.5f}},    // between
                                           SampleCase{0.75f, 1.5f, {0.0f, 0.5f, 1.0f, 0.0f}},   // after the last
                                           SampleCase{1.0f, 1.0f, {0.0f, 0.5f, 1.0f, 0.0f}}));  // end of life

// White and 1 leave the particle's colour and start size as they are, so an effect without curves
// needs no special case.
TEST(ParticleCurveDefaults, EmptyCurvesReadWhiteAndOne) {
    EXPECT_EQ(ParticleGradient{}.Sample(0.3f), Color::White());
    EXPECT_FLOAT_EQ(ParticleCurve{}.Sample(0.3f), 1.0f);
}

TEST_F(ParticleTest, AParticleIsDrawnWithTheColourAndSizeOfItsAge) {
    ParticleSystem* ps = AddSystem();
    ps->lifetime = {2.0f, 2.0f};
    ps->startSize = {3.0f, 3.0f};
    ps->bursts = {{0.0f, 1}};
    ps->colorOverLife.keys = {{0.0f, {1, 1, 0, 1}}, {1.0f, {1, 0, 0, 0}}};
    ps->sizeOverLife.keys = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    ps->Restart();
    // The particle appears in this step with age 0, so the next one brings it to exactly 1.0 of
    // its 2.0 s. The size curve then reads 2, and 3 x 2 = 6.
    ps->Simulate(0.001f);  // emitted at age 0
    ps->Simulate(1.0f);    // half its life
    ASSERT_EQ(ps->aliveCount(), 1);
    EXPECT_NEAR(ps->SizeOf(ps->particles()[0]), 6.0f, 1e-4f);
    EXPECT_NEAR(ps->ColorOf(ps->particles()[0]).g, 0.5f, 1e-4f);

    ParticleBatch batch;
    // The batch has to apply the same curves as SizeOf and ColorOf. The system is not additive and
    // has no mesh, so its particle is found among the alpha quads.
    batch.Build(ParticleSystem::Live(), glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 100);
    ASSERT_EQ(batch.alphaQuads.size(), 1u);
    EXPECT_NEAR(batch.alphaQuads[0].size, 6.0f, 1e-4f);
    EXPECT_NEAR(batch.alphaQuads[0].color.a, 0.5f, 1e-4f);
}

// ---- space ----

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesRideAlong) {
    ParticleSystem* world = AddSystem("Trail");
    ParticleSystem* local = AddSystem("Halo");
    local->worldSpace = false;
    for (ParticleSystem* ps : {world, local}) {
        // A point shape without speed puts the particle exactly at the emitter, so a later
        // difference comes from moving the emitter.
        ps->shape = ParticleShape::Point;
        ps->startSpeed = {0.0f, 0.0f};
        ps->bursts = {{0.0f, 1}};
        ps->gameObject()->transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
        ps->Restart();
    }
    Frames(1);
    // Moved only after the burst is out. The world-space particle has to stay at x = 2, the local
    // one to follow to (12,5,0).
    for (ParticleSystem* ps : {world, local}) ps->gameObject()->transform().SetLocalPosition({12.0f, 5.0f, 0.0f});
    Frames(5);

    ParticleBatch batch;
    batch.Build({world}, glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 100);
    ASSERT_EQ(batch.alphaQuads.size(), 1u);
    rendertest::ExpectNear(batch.alphaQuads[0].position, {2.0f, 0.0f, 0.0f});
    // The same batch is used again; finding one quad and not two shows that Build clears what the
    // last call left.
    batch.Build({local}, glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 100);
    ASSERT_EQ(batch.alphaQuads.size(), 1u);
    rendertest::ExpectNear(batch.alphaQuads[0].position, {12.0f, 5.0f, 0.0f});
}

// ---- the batch ----

TEST_F(ParticleTest, TheBatchSortsAlphaQuadsFarToNearPoolsAdditiveOnesAndGroupsMeshes) {
    ParticleSystem* smoke = AddSystem("Smoke");
    ParticleSystem* fire = AddSystem("Fire");
    ParticleSystem* debrisA = AddSystem("DebrisA");
    ParticleSystem* debrisB = AddSystem("DebrisB");
    fire->additive = true;
    debrisA->mesh = debrisB->mesh = "box";
    for (ParticleSystem* ps : {smoke, fire, debrisA, debrisB}) {
        ps->shape = ParticleShape::Box;
        ps->boxSize = {20.0f, 20.0f, 20.0f};
        ps->bursts = {{0.0f, 25}};
        ps->Restart();
    }
    Frames(1);
    ParticleBatch batch;
    const glm::vec3 eye(0, 0, -30), forward(0, 0, 1);
    // The budget of 1000 is well above the 100 live particles, so nothing is thinned and the
    // counts below are exact.
    batch.Build(ParticleSystem::Live(), eye, forward, 1000);
    EXPECT_EQ(batch.alive, 100u);
    EXPECT_EQ(batch.drawn, 100u);
    EXPECT_EQ(batch.alphaQuads.size(), 25u);
    EXPECT_EQ(batch.additiveQuads.size(), 25u);
    ASSERT_EQ(batch.meshBatches.size(), 1u) << "both debris systems share the box mesh";
    // 25 from each debris system: instances are grouped by mesh and not by the system they came
    // from.
    EXPECT_EQ(batch.meshBatches[0].instanceCount, 50u);
    EXPECT_EQ(batch.meshInstances.size(), 50u);
    // Alpha blending depends on order, so the far quads come first. Depth is measured along the
    // view direction, not as distance from the eye, and equal depths may stand in either order.
    // Additive quads are not checked, since a sum does not depend on order.
    for (size_t i = 1; i < batch.alphaQuads.size(); ++i)
        EXPECT_GE(glm::dot(batch.alphaQuads[i - 1].position - eye, forward),
                  glm::dot(batch.alphaQuads[i].position - eye, forward));
}

TEST_F(ParticleTest, TheBudgetThinsEverySystemEvenlyAndTheSameWayEachFrame) {
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* ps = AddSystem("Effect" + std::to_string(i));
        // One of the four systems uses a mesh, so thinning is tested for instances as well as for
        // quads.
        ps->mesh = i == 3 ? "sphere" : "";
        ps->bursts = {{0.0f, 400}};
        ps->Restart();
        systems.push_back(ps);
    }
    Frames(1);
    ParticleBatch batch;
    // A budget of 400 for 4 x 400 = 1600 live particles means a kept share of one quarter.
    batch.Build(systems, glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 400);
    EXPECT_EQ(batch.alive, 1600u);
    // Each live particle is counted once, as drawn or as thinned. The budget sets a share and not
    // a hard limit, which is why the drawn count is allowed to lie on either side of 400.
    EXPECT_EQ(batch.drawn + batch.thinned, 1600u);
    // Each particle's pick is uniform, so the kept share is near a quarter.
    EXPECT_NEAR(static_cast<float>(batch.drawn), 400.0f, 80.0f);
    EXPECT_EQ(batch.meshInstances.size(), batch.meshBatches[0].instanceCount);
    const size_t quads = batch.alphaQuads.size();
    Frames(1);
    // No particle is born or dies between the two builds, so an equal count fits a pick tied to
    // the particle. A new random pick each frame would make the effect flicker.
    batch.Build(systems, glm::vec3(0, 0, -10), glm::vec3(0, 0, 1), 400);
    EXPECT_EQ(batch.alphaQuads.size(), quads) << "the same particles are kept while they live";
}

// ---- lines ----

TEST_F(ParticleTest, LineRibbonsFaceTheCameraAndRunFromStartToEndColour) {
    GameObject* go = scene().CreateObject("Laser");
    auto* line = go->AddComponent<LineRenderer>();
    line->width = 0.4f;
    line->startColor = Color{1, 0, 0, 1};
    line->endColor = Color{0, 0, 1, 1};
    // Setting index 2 on a shorter line lengthens it; the middle point is filled in afterwards,
    // which leaves three points from x = 0 to 10.
    line->SetPosition(2, {10, 0, 0});  // grows to three points
    line->SetPosition(1, {5, 0, 0});
    ASSERT_EQ(line->positionCount(), 3);
    ASSERT_EQ(LineRenderer::Live().size(), 1u);

    ParticleBatch batch;
    // The eye matters because a ribbon is widened across both the line and the view direction: a
    // line along x seen from -z spreads along y.
    batch.BuildRibbons(LineRenderer::Live(), glm::vec3(5, 0, -20));
    ASSERT_EQ(batch.ribbons.size(), 12u);  // two segments, two triangles each
    for (const RibbonVertex& v : batch.ribbons) {
        // Seen from -z, the ribbon spreads along y, half the width either side.
        EXPECT_NEAR(std::abs(v.position.y), 0.2f, 1e-4f);
        EXPECT_NEAR(v.position.z, 0.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(batch.ribbons.front().color.r, 1.0f);
    // The second segment owns vertices 6 to 11, and vertex 8 lies at its far end, x = 10, where
    // the end colour is reached in full.
    EXPECT_FLOAT_EQ(batch.ribbons[8].color.b, 1.0f);  // the far end of the second segment

    line->loop = true;
    line->useWorldSpace = false;
    go->transform().SetLocalPosition({0, 3, 0});
    batch.BuildRibbons(LineRenderer::Live(), glm::vec3(5, 0, -20));
    // Closing the loop adds a segment from the last point to the first: 3 x 6 = 18 vertices. The
    // points now count from the object, so its y of 3 is added to them.
    EXPECT_EQ(batch.ribbons.size(), 18u);
    EXPECT_NEAR(line->WorldPoint(1).y, 3.0f, 1e-5f);

    // A single point makes no segment, and the rebuilt batch must not keep the ribbons of the
    // previous call.
    line->SetPositionCount(1);
    batch.BuildRibbons(LineRenderer::Live(), glm::vec3(5, 0, -20));
    EXPECT_TRUE(batch.ribbons.empty());
    go->SetActive(false);
    EXPECT_TRUE(LineRenderer::Live().empty());
}

// ---- scene files ----

class ParticleSceneTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // Component types have to be registered before a scene is built, since the JSON refers to
        // them by name.
        RegisterEngineComponents();
    }
    // Puts the one component on an object called Sparks in a scene built from memory. The path is
    // the one that error messages are expected to name. A null scene fails the test here, but
    // callers still check before using the result.
    std::unique_ptr<Scene> Build(const Json& component) {
        Json scene = {{"scene", "Fx"},
                      {"objects", Json::array({{{"name", "Sparks"}, {"components", Json::array({component})}}})}};
        std::string error;
        auto s = loader.BuildScene(scene, "scenes/Fx.json", -1, error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }
    std::string Errors() const {
        std::string all;
        for (const auto& e : loader.errors()) all += e + "\n";
        return all;
    }
    LogCapture log;
    testsupport::TempDir dir;
    // Declared after `dir` because members are initialised in that order and the loader needs the
    // folder's path.
    SceneLoader loader{dir.path()};
};

TEST_F(ParticleSceneTest, EveryFieldLoadsByItsName) {
    // The values are chosen to be told apart from one another, so a field read under the wrong
    // name would show. Some also test a short form: startSize is a single number where lifetime is
    // a pair.
    auto s = Build(Json::parse(R"json({"type": "ParticleSystem", "playOnAwake": false, "loop": true,
      "duration": 2.5, "rate": 40, "bursts": [[0, 10], [0.5, 3]], "maxParticles": 64, "lifetime": [0.5, 1.5],
      "startSpeed": [2, 4], "startSize": 0.75, "gravity": -0.2, "drag": 1.5, "shape": "cone", "radius": 0.3,
      "angle": 15, "boxSize": [1, 2, 3], "colorOverLife": [[0, "#ffcc00ff"], [1, "#20202000"]],
      "sizeOverLife": [[0, 0.5], [1, 2]], "worldSpace": false, "mesh": "box", "spin": [-90, 90], "additive": true,
      "floor": true, "floorHeight": 3.5, "floorSize": [4, 6], "groundHeight": -1, "bounce": 0.4})json"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << Errors();
    auto* ps = s->Find("Sparks")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->playOnAwake);
    EXPECT_TRUE(ps->loop);
    EXPECT_FLOAT_EQ(ps->duration, 2.5f);
    EXPECT_FLOAT_EQ(ps->rate, 40.0f);
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_FLOAT_EQ(ps->bursts[1].time, 0.5f);
    EXPECT_EQ(ps->bursts[1].count, 3);
    EXPECT_EQ(ps->maxParticles, 64);
    EXPECT_FLOAT_EQ(ps->lifetime.max, 1.5f);
    EXPECT_FLOAT_EQ(ps->startSpeed.min, 2.0f);
    // One number fills both ends of the range, so the start size does not vary.
    EXPECT_FLOAT_EQ(ps->startSize.min, 0.75f);
    EXPECT_FLOAT_EQ(ps->startSize.max, 0.75f);
    EXPECT_FLOAT_EQ(ps->gravity, -0.2f);
    EXPECT_FLOAT_EQ(ps->drag, 1.5f);
    EXPECT_EQ(ps->shape, ParticleShape::Cone);
    EXPECT_FLOAT_EQ(ps->radius, 0.3f);
    EXPECT_FLOAT_EQ(ps->angle, 15.0f);
    EXPECT_FLOAT_EQ(ps->boxSize.z, 3.0f);
    ASSERT_EQ(ps->colorOverLife.keys.size(), 2u);
    // In #ffcc00ff the green byte cc is 204, and 204 / 255 = 0.8. The last two digits are alpha,
    // so #20202000 ends fully transparent.
    EXPECT_NEAR(ps->colorOverLife.keys[0].color.g, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(ps->colorOverLife.keys[1].color.a, 0.0f);
    ASSERT_EQ(ps->sizeOverLife.keys.size(), 2u);
    EXPECT_FLOAT_EQ(ps->sizeOverLife.keys[1].value, 2.0f);
    EXPECT_FALSE(ps->worldSpace);
    EXPECT_EQ(ps->mesh, "box");
    EXPECT_FLOAT_EQ(ps->spin.min, -90.0f);
    EXPECT_TRUE(ps->additive);
    EXPECT_TRUE(ps->floor);
    EXPECT_FLOAT_EQ(ps->floorHeight, 3.5f);
    EXPECT_FLOAT_EQ(ps->floorSize.y, 6.0f);
    EXPECT_FLOAT_EQ(ps->groundHeight, -1.0f);
    EXPECT_FLOAT_EQ(ps->bounce, 0.4f);

    auto l = Build(Json::parse(R"json({"type": "LineRenderer", "points": [[0, 1, 2], [3, 4, 5]],
      "useWorldSpace": false, "width": 0.25, "color": "#00ff00", "endColor": [1, 0, 0], "loop": true})json"));
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << Errors();
    auto* line = l->Find("Sparks")->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_FLOAT_EQ(line->points[1].z, 5.0f);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_FLOAT_EQ(line->width, 0.25f);
    // Only `color` and `endColor` are given: the start falls back to the green of `color`, while
    // the end has its own red. The three-number form gets an alpha of 1.
    EXPECT_EQ(line->StartColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(line->EndColor(), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(line->loop);
}

TEST_F(ParticleSceneTest, ACopiedSystemKeepsItsSettingsAndStartsEmpty) {
    auto s = Build(Json::parse(R"json({"type": "ParticleSystem", "rate": 0, "bursts": [[0, 7]],
      "lifetime": [5, 5], "shape": "box", "floor": true, "floorHeight": 2, "floorSize": [3, 4], "groundHeight": -1,
      "bounce": 0.5})json"));
    ASSERT_NE(s, nullptr);
    // The loaded scene has to become the active one before frames are run, since stepping the
    // world is what emits the burst.
    World::Get().SetActiveScene(std::move(s));
    GameObject* original = scene().Find("Sparks");
    Frames(1);
    ASSERT_EQ(original->GetComponent<ParticleSystem>()->aliveCount(), 7);
    // Copied while the original has 7 live particles, so a copy that took over the pool as well
    // would not start at 0.
    GameObject* copy = Instantiate(*original);
    auto* ps = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->shape, ParticleShape::Box);
    EXPECT_TRUE(ps->floor);
    // Packs the four floor numbers into one vector, so they are compared in a single check: height
    // 2, size 3 by 4, ground -1.
    EXPECT_EQ(glm::vec4(ps->floorHeight, ps->floorSize, ps->groundHeight), glm::vec4(2.0f, 3.0f, 4.0f, -1.0f));
    EXPECT_FLOAT_EQ(ps->bounce, 0.5f);
    EXPECT_EQ(ps->aliveCount(), 0);
    Frames(1);
    // The copy has its own emission clock and fires its burst at time 0, although the original's
    // has already gone.
    EXPECT_EQ(ps->aliveCount(), 7);
}

// One wrong value for one field. `says` is the part of the message that tells what is wrong,
// checked besides the file, object, component and field names.
struct BadField {
    const char* name;
    const char* field;
    const char* value;  // JSON
    const char* says;   // a piece of the message
};

class ParticleBadFieldTest : public ParticleSceneTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(ParticleBadFieldTest, NamesTheFileObjectAndField) {
    const BadField& c = GetParam();
    // The good rate of 5 is there as a control: it has to load although the field beside it is
    // refused.
    Json component = {{"type", "ParticleSystem"}, {"rate", 5}};
    component[c.field] = Json::parse(c.value);
    auto s = Build(component);
    ASSERT_NE(s, nullptr) << "one bad field does not stop the scene";
    // Exactly one error, so a single bad value neither goes unreported nor sets off further
    // messages.
    ASSERT_EQ(loader.errors().size(), 1u) << Errors();
    const std::string& e = loader.errors()[0];
    EXPECT_NE(e.find("scenes/Fx.json"), std::string::npos) << e;
    EXPECT_NE(e.find("/Sparks"), std::string::npos) << e;
    EXPECT_NE(e.find("ParticleSystem"), std::string::npos) << e;
    EXPECT_NE(e.find(c.field), std::string::npos) << e;
    EXPECT_NE(e.find(c.says), std::string::npos) << e;
    // The rest of the component still loads.
    EXPECT_FLOAT_EQ(s->Find("Sparks")->GetComponent<ParticleSystem>()->rate, 5.0f);
}

// Positions in the messages count from 0: colorOverLife[0][1] is the second item, the colour, of
// the first key. SizeKeysOutOfOrder uses two keys at time 0, so equal times are refused as well as
// falling ones.
INSTANTIATE_TEST_SUITE_P(
    Fields, ParticleBadFieldTest,
    ::testing::Values(BadField{"UnknownShape", "shape", R"("hexagon")", "hexagon"},
                      BadField{"ColourKeysOutOfOrder", "colorOverLife", R"([[0.5, "#ffffff"], [0.2, "#000000"]])",
                               "colorOverLife[1]"},
                      BadField{"ColourKeyPastTheEndOfLife", "colorOverLife", R"([[0, "#ffffff"], [1.5, "#000000"]])",
                               "outside 0..1"},
                      BadField{"BadColour", "colorOverLife", R"([[0, "orange"]])", "colorOverLife[0][1]"},
                      BadField{"SizeKeysOutOfOrder", "sizeOverLife", "[[0, 1], [0, 2]]", "increasing"},
                      BadField{"RangeUpsideDown", "lifetime", "[3, 1]", "above max"},
                      BadField{"BurstWithoutCount", "bursts", "[[0.5]]", "bursts[0]"}),
    [](const ::testing::TestParamInfo<BadField>& info) { return std::string(info.param.name); });

}  // namespace
