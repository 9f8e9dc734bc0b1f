#pragma once
// Shared pieces of the audio tests: WAV bytes built field by field (so each broken file differs from
// a good one in exactly one place), generated clips, and a fixture with a headless audio system.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace audiotest {

struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t frames = 400;
    bool extensible = false;  // WAVE_FORMAT_EXTENSIBLE with `format` as the sub-format
    bool listBefore = false;  // an odd-sized LIST chunk before fmt, to exercise padding
    bool withFmt = true;
    bool withData = true;
    bool dataFirst = false;     // data chunk before fmt
    int64_t dataSizeDelta = 0;  // declared data size minus the bytes really present
    uint16_t fmtSize = 16;      // fmt chunk body size (40 for extensible unless changed)
    const char* riff = "RIFF";
    const char* wave = "WAVE";
};

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Sample k of frame f on channel c: distinct values, so a swapped or shifted copy shows.
inline int16_t Sample16(uint32_t f, uint16_t c) { return static_cast<int16_t>((f * 37 + c * 1000) % 20000 - 10000); }
inline uint8_t Sample8(uint32_t f, uint16_t c) { return static_cast<uint8_t>((f * 7 + c * 50) % 256); }

inline std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> fmt;
    const uint16_t bytesPerSample = static_cast<uint16_t>(s.bits / 8);
    Put16(fmt, s.extensible ? 0xFFFE : s.format);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    Put32(fmt, s.rate * s.channels * bytesPerSample);
    Put16(fmt, static_cast<uint16_t>(s.channels * bytesPerSample));
    Put16(fmt, s.bits);
    const uint16_t fmtSize = s.extensible && s.fmtSize == 16 ? 40 : s.fmtSize;
    if (fmtSize > 16) {
        Put16(fmt, static_cast<uint16_t>(fmtSize - 18));  // cbSize
        if (s.extensible) {
            Put16(fmt, s.bits);  // valid bits
            Put32(fmt, 0);       // channel mask
            Put16(fmt, s.format);
            static const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            fmt.insert(fmt.end(), guidTail, guidTail + 14);
        }
    }
    fmt.resize(fmtSize, 0);

    std::vector<uint8_t> data;
    for (uint32_t f = 0; f < s.frames; ++f)
        for (uint16_t c = 0; c < s.channels; ++c) {
            if (s.bits == 8)
                data.push_back(Sample8(f, c));
            else if (s.bits == 16)
                Put16(data, static_cast<uint16_t>(Sample16(f, c)));
            else
                data.insert(data.end(), bytesPerSample, 0x11);
        }

    std::vector<uint8_t> body;
    PutTag(body, s.wave);
    auto putFmt = [&] {
        if (!s.withFmt) return;
        PutTag(body, "fmt ");
        Put32(body, fmtSize);
        body.insert(body.end(), fmt.begin(), fmt.end());
    };
    auto putData = [&] {
        if (!s.withData) return;
        PutTag(body, "data");
        Put32(body, static_cast<uint32_t>(static_cast<int64_t>(data.size()) + s.dataSizeDelta));
        body.insert(body.end(), data.begin(), data.end());
    };
    if (s.listBefore) {
        PutTag(body, "LIST");
        Put32(body, 5);
        const char info[] = "INFOx";
        body.insert(body.end(), info, info + 5);
        body.push_back(0);  // pad byte
    }
    if (s.dataFirst) {
        putData();
        putFmt();
    } else {
        putFmt();
        putData();
    }
    std::vector<uint8_t> out;
    PutTag(out, s.riff);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A sine tone of `seconds` at `rate`, in code rather than from a file.
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, int channels = 1,
                                               int rate = 8000, float hz = 440.0f) {
    const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(12000.0 * std::sin(6.283185307 * hz * static_cast<double>(f) / rate));
    return engine::AudioClip::FromPcm16(name, std::move(samples), channels, rate);
}

// Starts every test from an empty world with a headless audio system of `voices` voices, the
// listener unpaused at full volume and no clips loaded.
class AudioTest : public ::testing::Test {
protected:
    explicit AudioTest(int voices = engine::AudioSystem::DEFAULT_VOICES) : voices_(voices) {}

    void SetUp() override {
        engine::World::Reset();
        engine::AudioListener::pause = false;
        engine::AudioListener::volume = 1.0f;
        engine::AudioClips::Clear();
        system_ = engine::AudioSystem::Create(true, voices_);
        engine::World::Get().AddSystem(system_.get());
    }
    void TearDown() override {
        engine::World::Reset();
        system_.reset();
        engine::World::Reset();
        engine::AudioListener::pause = false;
        engine::AudioListener::volume = 1.0f;
        engine::AudioClips::Clear();
    }

    engine::AudioSystem& audio() { return *system_; }
    // Ends the audio system ahead of the world, as an app shutting sound down first would.
    void DestroySystem() { system_.reset(); }
    engine::NullAudioBackend& device() { return static_cast<engine::NullAudioBackend&>(system_->backend()); }

    // A source on a new object, not playing on its own; `clip` may be null (one-shots only).
    static engine::AudioSource* Source(const std::string& name, std::shared_ptr<engine::AudioClip> clip,
                                       bool loop = false) {
        engine::GameObject* go = engine::World::Get().activeScene().CreateObject(name);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->loop = loop;
        if (clip) s->SetClip(std::move(clip));
        return s;
    }

    static void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step();
    }

    static constexpr float DT = engine::Time::LOGIC_FRAME;

private:
    int voices_;
    std::unique_ptr<engine::AudioSystem> system_;
};

}  // namespace audiotest
