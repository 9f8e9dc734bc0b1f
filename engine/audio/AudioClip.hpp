#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as PCM: 8-bit unsigned or 16-bit signed native-endian samples, mono or
// stereo, interleaved, at any rate. Clips never change once made, so sources and the audio device
// share one by pointer.
class AudioClip {
public:
    // Reads a RIFF/WAVE or an Ogg Vorbis file (told apart by their first bytes; Ogg is decoded whole to
    // 16-bit samples). On failure returns null and sets `error` to "<file>: <what is wrong>".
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
    // Raw interleaved samples, ready for the device (8-bit unsigned or 16-bit native-endian).
    std::span<const uint8_t> data() const { return data_; }
    // Unique for the life of the process, so caches can key device buffers without holding the clip.
    uint64_t serial() const { return serial_; }

    AudioClip(std::string name, std::vector<uint8_t> data, int channels, int sampleRate, int bitsPerSample);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    std::string name_;
    std::vector<uint8_t> data_;
    int channels_;
    int sampleRate_;
    int bitsPerSample_;
    uint32_t frameCount_;
    float length_;
    uint64_t serial_;
};

}  // namespace engine
