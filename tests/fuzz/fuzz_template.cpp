// A template file's text, registered under a fixed name and then copied as a spawner copies it.
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SceneLoader& loader = fuzzsupport::Loader();
    nlohmann::json j;
    engine::JsonProblem problem;
    if (!engine::ParseJson(fuzzsupport::Text(data, size), j, problem)) return 0;
    std::string error;
    if (engine::GameObject* proto = loader.AddTemplate("fuzz/thing", j, error)) {
        std::unique_ptr<engine::GameObject> copy = engine::World::Get().Clone(*proto);
    }
    // A replaced prototype stays in the template store, so each input starts from an empty one.
    engine::World::Reset();
    return 0;
}
