#pragma once
// Writing finished clips as the RIFF/WAVE files the engine's AudioClip reads: 16-bit PCM,
// little-endian, mono or stereo, at SAMPLE_RATE.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sound/Sound.hpp"

namespace sound {

// The whole file: a 44-byte header and the samples, each rounded to the nearest 16-bit value (values
// beyond [-1, 1] are clamped).
std::vector<uint8_t> EncodeWav(const Sound& s);

// Writes EncodeWav(s) to `file`, creating its folder. On failure returns false and sets `error` to
// "<file>: <what went wrong>".
bool WriteWav(const std::filesystem::path& file, const Sound& s, std::string& error);

}  // namespace sound
