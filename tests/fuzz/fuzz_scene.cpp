// A scene file's text: parsed and built into a scene (not live), as a level load does.
#include <nlohmann/json.hpp>

#include "engine/core/Scene.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SceneLoader& loader = fuzzsupport::Loader();
    nlohmann::json j;
    engine::JsonProblem problem;
    if (!engine::ParseJson(fuzzsupport::Text(data, size), j, problem)) return 0;
    std::string error;
    // Never live, so dropping it runs no lifecycle call.
    std::unique_ptr<engine::Scene> scene = loader.BuildScene(j, "scenes/fuzz.json", 1, error);
    return 0;
}
