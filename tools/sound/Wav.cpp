/*
 * Turns a clip's float samples into a complete WAV image in memory, then puts that image on disk.
 * EncodeWav sizes the buffer first, and the Put helpers fill it through one pointer that each call
 * moves forward, so the order of the calls is the file layout. WriteWav makes the folder before it
 * encodes and writes.
 */
#include "tools/sound/Wav.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace sound {

namespace {

// Little-endian writers into a buffer sized up front (growing it byte by byte trips GCC 12's
// overflow warning on vector inserts).
void Put16(uint8_t*& p, uint32_t v) {
    *p++ = static_cast<uint8_t>(v & 0xFF);
    *p++ = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void Put32(uint8_t*& p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}
void PutTag(uint8_t*& p, const char (&tag)[5]) {
    std::memcpy(p, tag, 4);
    p += 4;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Sound& s) {
    const auto channels = static_cast<uint32_t>(std::clamp(s.channels, 1, 2));
    // Dividing first drops an incomplete last frame: 5 stereo samples give 5 / 2 * 2 * 2 = 8
    // bytes, so the fifth is left out.
    const auto dataBytes = static_cast<uint32_t>(s.samples.size() / channels * channels * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    uint8_t* p = out.data();
    PutTag(p, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves, hence 44 - 8 = 36.
    Put32(p, 36 + dataBytes);
    PutTag(p, "WAVE");
    PutTag(p, "fmt ");
    Put32(p, 16);
    Put16(p, 1);  // PCM
    Put16(p, channels);
    Put32(p, SAMPLE_RATE);
    Put32(p, SAMPLE_RATE * channels * 2);  // bytes per second
    Put16(p, channels * 2);                // bytes per frame
    Put16(p, 16);
    PutTag(p, "data");
    Put32(p, dataBytes);
    for (size_t i = 0; i < dataBytes / 2; ++i) {
        const float v = std::clamp(s.samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767.
        const auto q = static_cast<int16_t>(std::lround(v * 32767.0f));
        Put16(p, static_cast<uint16_t>(q));
    }
    return out;
}

bool WriteWav(const std::filesystem::path& file, const Sound& s, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            error = file.string() + ": cannot create the folder (" + ec.message() + ")";
            return false;
        }
    }
    const std::vector<uint8_t> bytes = EncodeWav(s);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = file.string() + ": cannot write the file (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace sound
