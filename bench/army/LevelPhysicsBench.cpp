// The physics step of a real level against Bullet alone on the same bodies. Level 5 runs with all three
// waves out and every pedestrian fleeing (as in bench_army); after a warm-up, every body in our Bullet
// world is copied into a bare btDiscreteDynamicsWorld (same shapes, poses, masses, flags and velocities,
// Bullet's default pair filtering). Each physics step of the game is then timed twice on this thread's
// CPU clock: our PhysicsSystem::FixedStep (placing what the game moved, the step, writing back, contact
// callbacks), and the bare world's step with its kinematic bodies moved to where ours were placed. The
// bodies activated or parked during the measured stretch are not mirrored (the copy is taken once).
// Bullet's own heap allocations per step are counted for both.

#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "bench/support/CountingBullet.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "game/GameSession.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class F>
void Walk(engine::GameObject& go, const F& visit) {
    visit(go);
    for (const auto& c : go.children()) Walk(*c, visit);
}

// Bullet on its own, holding copies of the bodies of our world.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Kinematic copies and the bodies of ours they follow.
    std::vector<std::pair<btCollisionObject*, const btCollisionObject*>> followers;

    explicit BareWorld(btDiscreteDynamicsWorld& ours) {
        world.setGravity(ours.getGravity());
        const btCollisionObjectArray& all = ours.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            const engine::PhysicsBody* body = engine::BodyOf(o);
            if (body == nullptr || body->parked) continue;
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                const float mass = rb->getInvMass() > 0.0f ? 1.0f / rb->getInvMass() : 0.0f;
                btVector3 inertia(0, 0, 0);
                if (mass > 0.0f) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(
                    mass, nullptr, const_cast<btCollisionShape*>(rb->getCollisionShape()), inertia);
                info.m_startWorldTransform = rb->getWorldTransform();
                info.m_linearDamping = rb->getLinearDamping();
                info.m_angularDamping = rb->getAngularDamping();
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setCollisionFlags(rb->getCollisionFlags());
                copy->setLinearFactor(rb->getLinearFactor());
                copy->setAngularFactor(rb->getAngularFactor());
                copy->setLinearVelocity(rb->getLinearVelocity());
                copy->setAngularVelocity(rb->getAngularVelocity());
                copy->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
                copy->setCcdMotionThreshold(rb->getCcdMotionThreshold());
                copy->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
                world.addRigidBody(copy.get());
                copy->setGravity(rb->getGravity());
                copy->forceActivationState(rb->getActivationState());
                if (rb->isKinematicObject()) followers.emplace_back(copy.get(), rb);
                objects.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
                copy->setWorldTransform(o->getWorldTransform());
                copy->setCollisionFlags(o->getCollisionFlags());
                world.addCollisionObject(
                    copy.get(),
                    o->isStaticObject() ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter,
                    o->isStaticObject() ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                                        : btBroadphaseProxy::AllFilter);
                copy->forceActivationState(o->getActivationState());
                if (o->isKinematicObject()) followers.emplace_back(copy.get(), o);
                objects.push_back(std::move(copy));
            }
        }
    }
    ~BareWorld() {
        for (auto& o : objects) {
            if (btRigidBody* rb = btRigidBody::upcast(o.get()))
                world.removeRigidBody(rb);
            else
                world.removeCollisionObject(o.get());
        }
    }

    void Step(float dt) {
        for (auto& [copy, ours] : followers)
            if (!(copy->getWorldTransform() == ours->getWorldTransform())) {
                copy->setWorldTransform(ours->getWorldTransform());
                copy->activate(true);
            }
        world.stepSimulation(dt, 0, dt);
    }
};

// Stands in for the physics system in the World so that each of its steps can be timed, with the bare
// world stepped right after it.
struct TimedPhysics : engine::System {
    engine::PhysicsSystem* physics = nullptr;
    BareWorld* bare = nullptr;
    double oursCpu = 0.0, bareCpu = 0.0;
    long oursBulletAllocs = 0, bareBulletAllocs = 0;  // Bullet's own heap allocations in each
    long steps = 0;
    long synced = 0;  // bodies our layer looked over before its steps

    void FixedStep(float dt) override {
        const long a0 = bench::BulletRequests();
        const double t0 = ThreadCpuSeconds();
        physics->FixedStep(dt);
        const double t1 = ThreadCpuSeconds();
        const long a1 = bench::BulletRequests();
        if (bare == nullptr) return;
        bare->Step(dt);
        const double t2 = ThreadCpuSeconds();
        oursCpu += t1 - t0;
        bareCpu += t2 - t1;
        oursBulletAllocs += a1 - a0;
        synced += physics->stats().synced;
        bareBulletAllocs += bench::BulletRequests() - a1;
        ++steps;
    }
    void OnSceneUnloading(engine::Scene& s) override { physics->OnSceneUnloading(s); }
};

}  // namespace

static void BM_LevelStepAgainstBullet(benchmark::State& state) {
    // Ours, timed, and the crowd after it, as the game orders them; they outlive the session.
    engine::PhysicsSystem physics;
    TimedPhysics timed;
    timed.physics = &physics;
    engine::NavSystem nav;
    game::SessionSetup setup;
    setup.physics = setup.navigation = setup.audio = setup.events = false;
    setup.firstScene = 5;
    std::string error;
    auto session = game::GameSession::Open(std::move(setup), error);
    if (session == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    session->AddSystem(&timed);
    session->AddSystem(&nav);
    if (!session->Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session->Step();
    game::UIMapManager::Get()->BackToGame(1);
    auto* player = game::PlayerController::Get();
    player->health = 1e9f;
    game::ScoreManager::Get()->totalScore = 1000000;
    session->Frames(180);
    for (const auto& root : session->world().activeScene().roots())
        Walk(*root, [&](engine::GameObject& go) {
            if (auto* p = go.GetComponent<game::PeopleManager>(); p != nullptr && go.activeInHierarchy())
                p->RunRunRun(*player->gameObject());
        });
    session->Frames(600);

    BareWorld bare(*physics.bullet()->world);
    timed.bare = &bare;
    for (auto _ : state) session->Step();
    timed.bare = nullptr;
    const auto n = static_cast<double>(timed.steps > 0 ? timed.steps : 1);
    state.counters["ours_us"] = 1e6 * timed.oursCpu / n;
    state.counters["bullet_us"] = 1e6 * timed.bareCpu / n;
    state.counters["ratio"] = timed.bareCpu > 0.0 ? timed.oursCpu / timed.bareCpu : 0.0;
    state.counters["ours_bullet_allocs"] = static_cast<double>(timed.oursBulletAllocs) / n;
    state.counters["bare_bullet_allocs"] = static_cast<double>(timed.bareBulletAllocs) / n;
    state.counters["bodies"] = static_cast<double>(bare.objects.size());
    state.counters["kinematic"] = static_cast<double>(bare.followers.size());
    state.counters["synced"] = static_cast<double>(timed.synced) / n;
}
BENCHMARK(BM_LevelStepAgainstBullet)->Iterations(1200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
