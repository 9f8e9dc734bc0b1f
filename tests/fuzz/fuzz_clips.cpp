// A clip-set file's text, as the animation library reads it.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ClipSet set;
    std::vector<std::string> errors;
    engine::ParseClipSet(std::string(fuzzsupport::Text(data, size)), "anim/fuzz.json", set, errors);
    return 0;
}
