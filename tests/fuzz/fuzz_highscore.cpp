// The stored high-score list, as the game reads it back at start-up; what reads is written again and must read
// back the same.
#include <cstdlib>
#include <string>

#include "game/core/HighScore.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::ListHighScore list;
    std::string error;
    if (!game::ListHighScore::FromJson(std::string(fuzzsupport::Text(data, size)), list, error)) return 0;
    game::ListHighScore again;
    if (!game::ListHighScore::FromJson(list.ToJson(), again, error) || again.highScores != list.highScores)
        std::abort();
    return 0;
}
