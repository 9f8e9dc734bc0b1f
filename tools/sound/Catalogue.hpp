#pragma once
// The game's clips: every file make_sounds writes, with the length the game expects of it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/sound/Sound.hpp"

namespace sound {

struct ClipRecipe {
    std::string name;   // the AudioClips name: path under content/sounds/, without ".wav"
    double minSeconds;  // bounds on the finished length
    double maxSeconds;
    bool loop;  // played looped by the game, so it must wrap without a click
    std::function<Sound(Rng&)> render;
};

// Every clip, in a fixed order.
const std::vector<ClipRecipe>& Catalogue();
// The recipe called `name`, or null.
const ClipRecipe* FindRecipe(const std::string& name);

// The seed make_sounds uses unless told otherwise.
constexpr uint64_t DEFAULT_SEED = 0x5704B0115ull;

// Renders and finishes one clip. Each clip draws from its own generator, seeded from `seed` and the
// clip's name, so editing one recipe changes no other file.
Sound Render(const ClipRecipe& recipe, uint64_t seed);

}  // namespace sound
