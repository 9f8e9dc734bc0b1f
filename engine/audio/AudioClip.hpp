#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PcmStream;

// A sound held in memory as PCM: 8-bit unsigned or 16-bit signed native-endian samples, mono or
// stereo, interleaved, at any rate. Or, for a long Ogg Vorbis clip (music), the file's own bytes,
// decoded a little at a time while it plays (streamed()). Clips never change once made, so sources
// and the audio device share one by pointer.
class AudioClip {
public:
    // Ogg clips longer than this stream; shorter ones (every effect) are decoded whole when they load.
    static constexpr float STREAM_ABOVE_SECONDS = 8.0f;

    // Reads a RIFF/WAVE or an Ogg Vorbis file (told apart by their first bytes; a short Ogg is decoded
    // whole to 16-bit samples, a long one kept as it is and streamed). On failure returns null and sets
    // `error` to "<file>: <what is wrong>".
    // The clip is called `name`, or the file's stem when that is empty.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error,
                                           std::string name = {});
    // Same, from the file's bytes already in memory; `fileName` names the source in errors (and the
    // clip, when `name` is empty).
    static std::shared_ptr<AudioClip> Parse(std::span<const uint8_t> bytes, const std::string& fileName,
                                            std::string& error, std::string name = {});
    // A clip made in code (generated tones, tests). `samples` holds channels * frames values.
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::vector<int16_t> samples, int channels,
                                                int sampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int bitsPerSample() const { return bitsPerSample_; }
    // Sample frames (one value per channel each).
    uint32_t frameCount() const { return frameCount_; }
    // Seconds of sound at pitch 1.
    float length() const { return length_; }
    // Raw interleaved samples, ready for the device (8-bit unsigned or 16-bit native-endian); empty
    // for a streamed clip.
    std::span<const uint8_t> data() const { return data_; }
    // Kept encoded and decoded as it plays: read it through OpenStream, never data().
    bool streamed() const { return encoded_ != nullptr; }
    // A decoder of its own for one voice, at the clip's start; null for a clip that does not stream or
    // whose decoder will not open. Several voices may stream one clip at once.
    std::unique_ptr<PcmStream> OpenStream() const;
    // Bytes the clip holds in memory (encoded or decoded).
    size_t memoryBytes() const { return encoded_ ? encoded_->size() : data_.size(); }
    // Unique for the life of the process, so caches can key device buffers without holding the clip.
    uint64_t serial() const { return serial_; }

    AudioClip(std::string name, std::vector<uint8_t> data, int channels, int sampleRate, int bitsPerSample);
    // A streamed clip over an Ogg Vorbis file's bytes, whose header gave the rest.
    AudioClip(std::string name, std::shared_ptr<const std::vector<uint8_t>> encoded, int channels, int sampleRate,
              uint32_t frameCount);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    std::string name_;
    std::vector<uint8_t> data_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    int channels_;
    int sampleRate_;
    int bitsPerSample_;
    uint32_t frameCount_;
    float length_;
    uint64_t serial_;
};

}  // namespace engine
