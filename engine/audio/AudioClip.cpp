/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a playable clip, or into an error text that
 * begins with the file's name. Load checks the size, reads the bytes and hands them to Parse,
 * which goes by the leading bytes: Ogg data goes to DecodeOgg, while RIFF chunks are walked until
 * the samples are found. PCM clips carry their samples ready to play. Long Ogg clips carry the
 * encoded bytes, and OpenStream puts a separate decoder over them for each caller. The decoders
 * share those bytes but no playback position.
 */
#include "engine/audio/AudioClip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

// The implementation is in Debian's libstb; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioStreamer.hpp"

namespace engine {

namespace {

// Starts at 1, so no clip gets serial 0. Being atomic, it gives clips made on different threads
// different numbers.
std::atomic<uint64_t> nextSerial{1};

// Sounds are short effects and loops of a few seconds; anything far larger is a wrong file.
constexpr uintmax_t MAX_FILE_BYTES = 256u << 20;
// Keeps a rate read from a header well inside int, which the clip constructors take; a 32-bit
// field could otherwise turn negative in the cast.
constexpr uint32_t MAX_SAMPLE_RATE = 768000;

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Put together byte by byte, so the result is the same on any host and `p` needs no alignment. The
// bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// The array size of 5 admits just four-character tags plus their terminator. The caller must have
// made sure that four bytes can be read at `p`.
bool Is(const uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

// Used for the error text alone, after PCM has been ruled out.
const char* FormatName(uint16_t format) {
    switch (format) {
        case 2:
            return "ADPCM";
        case 3:
            return "float";
        case 6:
            return "A-law";
        case 7:
            return "mu-law";
        case 0x11:
            return "IMA ADPCM";
        case 0x55:
            return "MP3";
        default:
            return "compressed";
    }
}

// A chunk id as text for messages; ids are meant to be printable but a broken file may hold anything.
std::string ChunkName(const uint8_t* p) {
    // Bytes outside printable ASCII keep the question mark, so a damaged id cannot put control
    // characters in the log.
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7F) s[static_cast<size_t>(i)] = static_cast<char>(p[i]);
    return s;
}

struct Format {
    uint16_t format = 0;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
};

// Checks a fmt chunk's body; returns an empty text when the clip can be played.
std::string ReadFormat(const uint8_t* p, uint32_t size, Format& f) {
    // The reads below reach up to byte 15, so this check has to come first.
    if (size < 16) return fmt::format("fmt chunk too short ({} bytes, needs 16)", size);
    f.format = Le16(p);
    f.channels = Le16(p + 2);
    f.rate = Le32(p + 4);
    f.bits = Le16(p + 14);
    if (f.format == FORMAT_EXTENSIBLE) {
        // The real format code is the first two bytes of the sub-format GUID.
        if (size < 40) return fmt::format("extensible fmt chunk too short ({} bytes, needs 40)", size);
        // Overwriting the wrapper code lets the PCM check below treat plain and extensible files
        // alike.
        f.format = Le16(p + 24);
    }
    // Tested before the bit depth, so that a 4-bit ADPCM file is reported as ADPCM and not as an
    // odd sample size.
    if (f.format != FORMAT_PCM)
        return fmt::format("unsupported format {} ({}); only 8- and 16-bit PCM can be played", f.format,
                           FormatName(f.format));
    // Parse divides by the frame size, so a zero channel count must not get past here.
    if (f.channels == 0) return "zero channels";
    if (f.channels > 2) return fmt::format("unsupported channel count {} (only mono and stereo)", f.channels);
    if (f.bits != 8 && f.bits != 16) return fmt::format("unsupported {} bits per sample (only 8 and 16)", f.bits);
    if (f.rate == 0) return "zero sample rate";
    if (f.rate > MAX_SAMPLE_RATE) return fmt::format("sample rate {} Hz is out of range", f.rate);
    return {};
}

// One voice's decoder over a streamed clip's bytes, which the clip keeps alive.
class VorbisStream final : public PcmStream {
public:
    // Takes ownership of `v`, which must have been opened over these same bytes.
    VorbisStream(std::shared_ptr<const std::vector<uint8_t>> bytes, stb_vorbis* v, int channels)
        : bytes_(std::move(bytes)), v_(v), channels_(channels) {}
    // The body runs before the members are destroyed, so the decoder is closed while its bytes
    // still exist.
    ~VorbisStream() override { stb_vorbis_close(v_); }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int channels() const override { return channels_; }
    int Read(int16_t* out, int frames) override {
        // The decoder is given room in single values but answers in frames: 1024 stereo frames ask
        // for 2048 values and return at most 1024. Zero means that nothing more was decoded.
        return std::max(stb_vorbis_get_samples_short_interleaved(v_, channels_, out, frames * channels_), 0);
    }
    bool SeekFrame(uint32_t frame) override {
        return frame == 0 ? stb_vorbis_seek_start(v_) != 0 : stb_vorbis_seek(v_, frame) != 0;
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    stb_vorbis* v_;
    int channels_;
};

// Ogg Vorbis: a long stream is kept encoded for streaming, a short one decoded whole into 16-bit samples.
std::shared_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> bytes, const std::string& fileName, std::string& error,
                                     std::string name) {
    auto fail = [&](const std::string& what) {
        error = fileName + ": " + what;
        return std::shared_ptr<AudioClip>();
    };
    // The decoder takes its length as an int, so a larger size would be cut by the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("file too large");
    int vorbisError = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &vorbisError, nullptr);
    if (v == nullptr) return fail(fmt::format("not a readable Ogg Vorbis stream (decoder error {})", vorbisError));
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    std::string why;
    if (info.channels < 1 || info.channels > 2)
        why = fmt::format("unsupported channel count {} (only mono and stereo)", info.channels);
    else if (info.sample_rate == 0 || info.sample_rate > MAX_SAMPLE_RATE)
        why = fmt::format("sample rate {} Hz is out of range", info.sample_rate);
    // The reasons are gathered first so that the decoder is closed in one place before the
    // refusal.
    if (!why.empty()) {
        stb_vorbis_close(v);
        return fail(why);
    }
    const unsigned declared = stb_vorbis_stream_length_in_samples(v);
    // At 44100 Hz, 441000 declared frames make 10 seconds and are streamed, while 352800 make
    // exactly 8 and are decoded whole. A declared length of zero also takes the decoding path.
    if (declared > 0 &&
        static_cast<float>(declared) / static_cast<float>(info.sample_rate) > AudioClip::STREAM_ABOVE_SECONDS) {
        stb_vorbis_close(v);
        error.clear();
        // The span belongs to the caller (in Load, a local buffer), so a clip that decodes later
        // needs its own copy.
        auto encoded = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
        return std::make_shared<AudioClip>(name.empty() ? fileName : std::move(name), std::move(encoded), info.channels,
                                           static_cast<int>(info.sample_rate), declared);
    }
    std::vector<int16_t> samples;
    // A header may claim anything; the reserve is capped and the real length is what decodes.
    samples.reserve(std::min<size_t>(static_cast<size_t>(declared) * static_cast<size_t>(info.channels),
                                     MAX_FILE_BYTES / sizeof(int16_t)));
    // Room for 4096 frames. The size passed to the decoder counts values, so it already includes
    // the channels.
    std::vector<short> chunk(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        const int frames =
            stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
        // Checked after every chunk, because a small file can decode to far more than its own
        // size.
        if (samples.size() * sizeof(int16_t) > MAX_FILE_BYTES) {
            stb_vorbis_close(v);
            return fail("decodes to more sound than any clip of the game holds");
        }
    }
    stb_vorbis_close(v);
    if (samples.empty()) return fail("Ogg Vorbis stream holds no samples");
    error.clear();
    return AudioClip::FromPcm16(name.empty() ? std::string(fileName) : std::move(name), std::move(samples),
                                info.channels, static_cast<int>(info.sample_rate));
}

}  // namespace

// Takes decoded samples and cuts them to whole frames. For 16-bit stereo a frame is 4 bytes, so 10
// bytes give 2 frames and the data shrinks to 8. Channels and rate are raised to at least 1, which
// keeps both divisions valid, and a bit depth other than 8 is taken as 16.
AudioClip::AudioClip(std::string name, std::vector<uint8_t> data, int channels, int sampleRate, int bitsPerSample)
    : name_(std::move(name)),
      data_(std::move(data)),
      channels_(std::max(channels, 1)),
      sampleRate_(std::max(sampleRate, 1)),
      bitsPerSample_(bitsPerSample == 8 ? 8 : 16),
      serial_(nextSerial.fetch_add(1)) {
    const size_t frameBytes = static_cast<size_t>(channels_) * static_cast<size_t>(bitsPerSample_ / 8);
    frameCount_ = static_cast<uint32_t>(data_.size() / frameBytes);
    data_.resize(frameCount_ * frameBytes);
    length_ = static_cast<float>(static_cast<double>(frameCount_) / sampleRate_);
}

// The frame count is taken as given, since nothing is decoded here. The length divides by the
// member sampleRate_, which is declared before length_ and so is already set and at least 1.
AudioClip::AudioClip(std::string name, std::shared_ptr<const std::vector<uint8_t>> encoded, int channels,
                     int sampleRate, uint32_t frameCount)
    : name_(std::move(name)),
      encoded_(std::move(encoded)),
      channels_(std::max(channels, 1)),
      sampleRate_(std::max(sampleRate, 1)),
      bitsPerSample_(16),
      frameCount_(frameCount),
      length_(static_cast<float>(static_cast<double>(frameCount) / sampleRate_)),
      serial_(nextSerial.fetch_add(1)) {}

// The stream gets its own share of the bytes, so it may outlive the clip.
std::unique_ptr<PcmStream> AudioClip::OpenStream() const {
    if (!encoded_) return nullptr;
    int vorbisError = 0;
    stb_vorbis* v = stb_vorbis_open_memory(encoded_->data(), static_cast<int>(encoded_->size()), &vorbisError, nullptr);
    if (v == nullptr) return nullptr;
    return std::make_unique<VorbisStream>(encoded_, v, channels_);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::vector<int16_t> samples, int channels,
                                                int sampleRate) {
    std::vector<uint8_t> bytes(samples.size() * sizeof(int16_t));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(bytes.data(), samples.data(), bytes.size());
    return std::make_shared<AudioClip>(std::move(name), std::move(bytes), channels, sampleRate, 16);
}

std::shared_ptr<AudioClip> AudioClip::Parse(std::span<const uint8_t> bytes, const std::string& fileName,
                                            std::string& error, std::string name) {
    auto fail = [&](const std::string& what) {
        error = fileName + ": " + what;
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.size() >= 4 && Is(bytes.data(), "OggS")) return DecodeOgg(bytes, fileName, error, std::move(name));
    if (bytes.size() < 12 || !Is(bytes.data(), "RIFF") || !Is(bytes.data() + 8, "WAVE"))
        return fail("not a RIFF/WAVE file (nor Ogg Vorbis)");

    // The RIFF size field is often wrong in files from careless writers, so chunks are walked up to the
    // real end of the bytes instead.
    const uint8_t* base = bytes.data();
    const size_t end = bytes.size();
    // Skips the RIFF tag, its size field and the WAVE tag.
    size_t pos = 12;
    Format format;
    bool haveFormat = false;
    // Needs a whole 8-byte chunk header. The padding byte can carry `pos` one past the end, and
    // this test then stops the walk before `available` could wrap below zero.
    while (pos + 8 <= end) {
        const uint8_t* header = base + pos;
        const uint32_t size = Le32(header + 4);
        pos += 8;
        const size_t available = end - pos;
        if (Is(header, "data")) {
            // The frame size comes from the fmt chunk, so samples cannot be measured without it.
            if (!haveFormat) return fail("data chunk comes before any fmt chunk");
            if (size > available)
                return fail(
                    fmt::format("truncated data chunk (it declares {} bytes, the file holds {})", size, available));
            // With 16-bit stereo the frame is 4 bytes, so a chunk of 4099 bytes yields 4096 usable
            // ones. ReadFormat has ruled out a zero here.
            const size_t frameBytes = static_cast<size_t>(format.channels) * static_cast<size_t>(format.bits / 8);
            // A partial frame at the end (an odd trailing byte) is dropped rather than refused.
            const size_t usable = size / frameBytes * frameBytes;
            if (usable == 0) return fail("data chunk holds no samples");
            std::vector<uint8_t> samples(base + pos, base + pos + usable);
            // WAV samples are little-endian and the clip promises native order. Single-byte
            // samples need no swap.
            if constexpr (std::endian::native == std::endian::big) {
                if (format.bits == 16)
                    for (size_t i = 0; i + 1 < samples.size(); i += 2) std::swap(samples[i], samples[i + 1]);
            }
            error.clear();
            return std::make_shared<AudioClip>(name.empty() ? std::string(fileName) : std::move(name),
                                               std::move(samples), format.channels, static_cast<int>(format.rate),
                                               format.bits);
        }
        // Guards both the fmt read and the step to the next chunk. Data chunks have returned by
        // now, with a message of their own that gives the byte counts.
        if (size > available) return fail(fmt::format("truncated '{}' chunk", ChunkName(header)));
        if (Is(header, "fmt ")) {
            if (std::string why = ReadFormat(base + pos, size, format); !why.empty()) return fail(why);
            haveFormat = true;
        }
        // Chunks are padded to an even length.
        pos += size + (size & 1u);
    }
    // Reached when the chunks run out before any samples were found.
    return fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string& error,
                                           std::string clipName) {
    const std::string name = file.string();
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = name + ": cannot read the file (" + ec.message() + ")";
        return nullptr;
    }
    // Refused before the buffer is allocated, so a huge file costs no memory.
    if (size > MAX_FILE_BYTES) {
        error = fmt::format("{}: file too large for a sound ({} bytes)", name, size);
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = name + ": cannot read the file (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // Errors carry the full path while the clip gets the short name: "sounds/hit.wav" with no name
    // given becomes "hit".
    return Parse(bytes, name, error, clipName.empty() ? file.stem().string() : std::move(clipName));
}

}  // namespace engine
