// One physics step of a city block as the game runs it, through the engine layer (PhysicsSystem) and
// through raw Bullet with the same shapes, bodies and motion, so the cost of the layer shows as a ratio:
//
//   300 buildings    static boxes, no Rigidbody              never move
//   1,000 props      kinematic 1 m boxes                     untouched, asleep
//   400 pedestrians  kinematic capsules                      walk 3 cm a step
//   150 cars         kinematic boxes                         drive 30 cm a step
//   50 crates        dynamic boxes                           bounce on the ground, one kicked up each step
//
// plus the ground slab. Each case reports the heap allocations per step once warmed up; the program
// prints the engine/Bullet ratio after the runs.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingNew.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace {

constexpr float STEP = 0.02f;
constexpr int WARM_UP_STEPS = 200;  // props fall asleep after Bullet's 2 s of rest

// ---- the city, the same for both worlds ----

struct Thing {
    glm::vec3 position;
    glm::vec3 size;      // box edge lengths; capsules: radius, total height
    glm::vec3 velocity;  // per step, for the movers
};

struct City {
    std::vector<Thing> buildings, props, people, cars, crates;
};

// A small fixed generator, so both worlds get the same city on every machine.
struct Lcg {
    uint32_t state = 12345u;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Blocks of 40 m on a 20 x 15 grid, a building on each; props along the pavements; people and cars
// in the streets between the blocks.
City MakeCity() {
    City c;
    Lcg rng;
    constexpr float BLOCK = 40.0f;
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 20) * BLOCK, z = static_cast<float>(i / 20) * BLOCK;
        const glm::vec3 size{rng.Next(8, 24), rng.Next(8, 60), rng.Next(8, 24)};
        c.buildings.push_back({{x, 0.5f * size.y, z}, size, glm::vec3(0.0f)});
    }
    for (int i = 0; i < 1000; ++i) {
        const float x = static_cast<float>(i % 50) * 16.0f + 14.0f, z = static_cast<float>(i / 50) * 29.0f + 14.0f;
        c.props.push_back({{x, 0.5f, z}, glm::vec3(1.0f), glm::vec3(0.0f)});
    }
    for (int i = 0; i < 400; ++i) {
        const float x = rng.Next(0, 760), z = static_cast<float>(i % 15) * BLOCK + 20.0f + rng.Next(-4, 4);
        c.people.push_back({{x, 0.9f, z}, {0.3f, 1.8f, 0.0f}, {(i % 2 != 0 ? 0.03f : -0.03f), 0.0f, 0.0f}});
    }
    for (int i = 0; i < 150; ++i) {
        const float x = static_cast<float>(i % 20) * BLOCK + 20.0f + rng.Next(-3, 3), z = rng.Next(0, 560);
        c.cars.push_back({{x, 0.75f, z}, {1.9f, 1.5f, 4.5f}, {0.0f, 0.0f, (i % 2 != 0 ? 0.3f : -0.3f)}});
    }
    for (int i = 0; i < 50; ++i) {
        const float x = static_cast<float>(i % 10) * BLOCK + 20.0f, z = static_cast<float>(i / 10) * BLOCK + 20.0f;
        c.crates.push_back({{x, rng.Next(2, 10), z}, glm::vec3(1.0f), glm::vec3(0.0f)});
    }
    return c;
}

// Movers turn back at the edges of the city, so the motion goes on for any number of steps.
void Advance(glm::vec3& position, glm::vec3& velocity) {
    position += velocity;
    if (position.x < 0.0f || position.x > 760.0f) velocity.x = -velocity.x;
    if (position.z < 0.0f || position.z > 560.0f) velocity.z = -velocity.z;
}
void Advance(engine::Transform& t, glm::vec3& velocity) {
    glm::vec3 position = t.localPosition();
    Advance(position, velocity);
    t.SetLocalPosition(position);
}

// The crate whose turn it is (each gets one every 50 steps) is thrown up again if it lies on the
// ground, so the crates keep landing and never fall asleep.
constexpr float KICK = 6.0f;       // m/s
constexpr float ON_GROUND = 0.6f;  // m, the height of a resting crate's centre is 0.5

void SetAllocationCounter(benchmark::State& state, long before) {
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                           static_cast<double>(state.iterations()));
}

// ---- through the engine ----

void BM_CityStepEngine(benchmark::State& state) {
    engine::World::Reset();
    auto physics = std::make_unique<engine::PhysicsSystem>();  // stepped here directly, not by World frames
    auto& scene = engine::World::Get().activeScene();
    City city = MakeCity();

    auto box = [&](const char* name, const Thing& t, int kind) {
        engine::GameObject* go = scene.CreateObject(name);
        go->transform().SetLocalPosition(t.position);
        if (kind != 0) {
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->isKinematic = kind == 1;
        }
        go->AddComponent<engine::BoxCollider>()->size = t.size;
        return go;
    };
    box("Ground", {{380.0f, -0.5f, 280.0f}, {900.0f, 1.0f, 700.0f}, glm::vec3(0.0f)}, 0);
    for (const Thing& t : city.buildings) box("Building", t, 0);
    for (const Thing& t : city.props) box("Prop", t, 1);
    std::vector<engine::Transform*> people, cars;
    for (const Thing& t : city.people) {
        engine::GameObject* go = scene.CreateObject("Person");
        go->transform().SetLocalPosition(t.position);
        go->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->radius = t.size.x;
        capsule->height = t.size.y;
        people.push_back(&go->transform());
    }
    for (const Thing& t : city.cars) cars.push_back(&box("Car", t, 1)->transform());
    std::vector<engine::Rigidbody*> crates;
    for (const Thing& t : city.crates) crates.push_back(box("Crate", t, 2)->GetComponent<engine::Rigidbody>());

    int step = 0;
    auto oneStep = [&] {
        for (size_t i = 0; i < people.size(); ++i) Advance(*people[i], city.people[i].velocity);
        for (size_t i = 0; i < cars.size(); ++i) Advance(*cars[i], city.cars[i].velocity);
        engine::Rigidbody* kicked = crates[static_cast<size_t>(step) % crates.size()];
        if (kicked->position().y < ON_GROUND) kicked->SetVelocity({0.0f, KICK, 0.0f});
        physics->FixedStep(STEP);
        ++step;
    };
    for (int i = 0; i < WARM_UP_STEPS; ++i) oneStep();

    const long before = bench::allocations.load();
    for (auto _ : state) oneStep();
    SetAllocationCounter(state, before);
    const engine::PhysicsStats& s = physics->stats();
    state.counters["kinematic"] = s.kinematicBodies;
    state.counters["dynamic"] = s.dynamicBodies;
    state.counters["pairs"] = s.broadphasePairs;
    state.counters["manifolds"] = s.manifolds;
    physics.reset();
    engine::World::Reset();
}
BENCHMARK(BM_CityStepEngine)->Unit(benchmark::kMicrosecond);

// ---- raw Bullet, the same city moved the same way ----

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    RawWorld() { world.setForceUpdateAllAabbs(false); }
    ~RawWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    // Scenery meets dynamic bodies only; kinematic bodies meet dynamic ones only.
    void AddStatic(btCollisionShape* shape, const glm::vec3& p) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
        objects.push_back(std::move(o));
    }
    btRigidBody* AddBody(btCollisionShape* shape, const glm::vec3& p, bool kinematic, bool asleep) {
        btVector3 inertia(0, 0, 0);
        const float mass = kinematic ? 0.0f : 1.0f;
        if (!kinematic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = body.get();
        if (kinematic) {
            raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(raw, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::DefaultFilter);
            raw->setActivationState(asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        } else {
            // The settings the engine gives a dynamic 1 m box with default fields.
            raw->setSleepingThresholds(0.2f, 0.2f);
            raw->setDamping(0.0f, 1.0f - std::exp(-0.05f));
            raw->setCcdMotionThreshold(0.5f);
            raw->setCcdSweptSphereRadius(0.4f);
            world.addRigidBody(raw, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        objects.push_back(std::move(body));
        return raw;
    }
    btCollisionShape* Box(const glm::vec3& size) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f * size.x, 0.5f * size.y, 0.5f * size.z)));
        return shapes.back().get();
    }
};

void BM_CityStepBullet(benchmark::State& state) {
    City city = MakeCity();
    auto raw = std::make_unique<RawWorld>();
    raw->AddStatic(raw->Box({900.0f, 1.0f, 700.0f}), {380.0f, -0.5f, 280.0f});
    for (const Thing& t : city.buildings) raw->AddStatic(raw->Box(t.size), t.position);
    for (const Thing& t : city.props) raw->AddBody(raw->Box(t.size), t.position, true, true);
    std::vector<btRigidBody*> people, cars, crates;
    for (const Thing& t : city.people) {
        raw->shapes.push_back(std::make_unique<btCapsuleShape>(t.size.x, t.size.y - 2.0f * t.size.x));
        people.push_back(raw->AddBody(raw->shapes.back().get(), t.position, true, false));
    }
    for (const Thing& t : city.cars) cars.push_back(raw->AddBody(raw->Box(t.size), t.position, true, false));
    for (const Thing& t : city.crates) crates.push_back(raw->AddBody(raw->Box(t.size), t.position, false, false));

    int step = 0;
    auto move = [](btRigidBody* b, Thing& t) {
        Advance(t.position, t.velocity);
        b->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(t.position.x, t.position.y, t.position.z)));
    };
    auto oneStep = [&] {
        for (size_t i = 0; i < people.size(); ++i) move(people[i], city.people[i]);
        for (size_t i = 0; i < cars.size(); ++i) move(cars[i], city.cars[i]);
        btRigidBody* kicked = crates[static_cast<size_t>(step) % crates.size()];
        if (kicked->getWorldTransform().getOrigin().y() < ON_GROUND) {
            kicked->setLinearVelocity(btVector3(0.0f, KICK, 0.0f));
            kicked->activate(true);
        }
        raw->world.stepSimulation(STEP, 0, STEP);
        ++step;
    };
    for (int i = 0; i < WARM_UP_STEPS; ++i) oneStep();

    const long before = bench::allocations.load();
    for (auto _ : state) oneStep();
    SetAllocationCounter(state, before);
    state.counters["pairs"] = raw->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    state.counters["manifolds"] = raw->dispatcher.getNumManifolds();
}
BENCHMARK(BM_CityStepBullet)->Unit(benchmark::kMicrosecond);

// Shows the runs as usual and then the engine/Bullet ratio of the CPU times (the machine may be shared).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            // A single run, or the mean of repetitions (--benchmark_repetitions).
            if ((r.run_type == Run::RT_Iteration && r.iterations > 0) ||
                (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean"))
                seconds_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto e = seconds_.find("BM_CityStepEngine"), b = seconds_.find("BM_CityStepBullet");
        if (e != seconds_.end() && b != seconds_.end() && b->second > 0.0)
            std::printf("engine / raw Bullet: %.3f (target at most 1.2)\n", e->second / b->second);
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
