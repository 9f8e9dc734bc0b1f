// An animator controller file's text, as the animation library reads it.
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AnimatorController controller;
    std::vector<std::string> errors;
    engine::ParseAnimatorController(std::string(fuzzsupport::Text(data, size)), "anim/controllers/fuzz.json",
                                    controller, errors);
    return 0;
}
