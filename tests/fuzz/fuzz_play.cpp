// A scene file's text, loaded as the live level with physics and navigation, and played for a few frames.
#include <nlohmann/json.hpp>

#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "game/core/Boot.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {
constexpr int FRAMES = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SceneLoader& loader = fuzzsupport::Loader();
    nlohmann::json j;
    engine::JsonProblem problem;
    if (!engine::ParseJson(fuzzsupport::Text(data, size), j, problem)) return 0;
    // Static, so it is opened once and outlives the calls. DeleteAll empties it after an input, so
    // prefs written by one scene don't reach the next.
    static std::unique_ptr<engine::PrefStore> store = engine::PrefStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    engine::World::Reset();
    auto& world = engine::World::Get();
    loader.Install(world);
    engine::PhysicsSystem physics;
    world.AddSystem(&physics);
    engine::NavSystem nav;
    world.AddSystem(&nav);
    std::string error;
    // A scene that fails to build skips the play but still reaches the clean-up below. Text that
    // isn't JSON has returned before the systems were added.
    if (auto scene = loader.BuildScene(j, "scenes/fuzz.json", 1, error)) {
        world.SetActiveScene(std::move(scene));
        for (int i = 0; i < FRAMES; ++i) world.Step(engine::Time::LOGIC_FRAME);
    }
    // Both systems are locals of this call, so the world has to let go of them before they are
    // destroyed.
    world.RemoveSystem(&nav);
    world.RemoveSystem(&physics);
    engine::World::Reset();
    store->DeleteAll();
    return 0;
}
