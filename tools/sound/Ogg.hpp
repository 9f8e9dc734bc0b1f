#pragma once
// Writing finished clips as Ogg Vorbis, which the engine decodes with stb_vorbis: about a tenth of the
// WAV's size. The encoder is libvorbis at a fixed quality with a stream serial taken from the clip's name,
// so the same clip gives the same bytes on the same libraries.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sound/Sound.hpp"

namespace sound {

// False when this build of the tool has no Ogg encoder (libvorbis-dev was missing when it was built).
bool HaveOggEncoder();

// The whole Ogg Vorbis file of `s` at SAMPLE_RATE; empty with `error` set when it cannot be made.
std::vector<uint8_t> EncodeOgg(const Sound& s, const std::string& name, std::string& error);

// Writes EncodeOgg(s) to `file`, creating its folder. On failure returns false and sets `error` to
// "<file>: <what went wrong>".
bool WriteOgg(const std::filesystem::path& file, const Sound& s, std::string& error);

}  // namespace sound
