#include "tools/sound/Sound.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sound {

Sound MonoSound(Buffer b) {
    Sound s;
    s.samples = std::move(b);
    return s;
}

Sound MonoLoop(Buffer b, size_t loopStart, double loopSeconds, double crossfadeSeconds) {
    Sound s;
    s.samples = std::move(b);
    s.loopStart = loopStart;
    s.loopFrames = Frames(loopSeconds);
    s.crossfadeFrames = Frames(crossfadeSeconds);
    return s;
}

namespace {

void CutLoop(Sound& s) {
    const auto ch = static_cast<size_t>(s.channels);
    const size_t start = std::min(s.loopStart, s.frames());
    const size_t length = std::min(s.loopFrames, s.frames() - start);
    // The blend can only use what was rendered after the cycle.
    const size_t fade = std::min({s.crossfadeFrames, s.frames() - start - length, length});
    Buffer out(length * ch);
    for (size_t i = 0; i < length; ++i)
        for (size_t c = 0; c < ch; ++c) out[i * ch + c] = s.samples[(start + i) * ch + c];
    // Equal-power blend: at frame 0 the sound is wholly the run that followed the cycle's last frame,
    // by `fade` it is wholly the cycle. It suits correlated (periodic) and uncorrelated (noise) content.
    for (size_t i = 0; i < fade; ++i) {
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        const auto inGain = static_cast<float>(std::sin(x * std::numbers::pi / 2));
        const auto outGain = static_cast<float>(std::cos(x * std::numbers::pi / 2));
        for (size_t c = 0; c < ch; ++c)
            out[i * ch + c] = out[i * ch + c] * inGain + s.samples[(start + length + i) * ch + c] * outGain;
    }
    for (size_t c = 0; c < ch; ++c) {
        double mean = 0;
        for (size_t i = 0; i < length; ++i) mean += out[i * ch + c];
        mean /= static_cast<double>(std::max<size_t>(length, 1));
        for (size_t i = 0; i < length; ++i) out[i * ch + c] -= static_cast<float>(mean);
    }
    s.samples = std::move(out);
    s.loopStart = 0;
    s.loopFrames = length;
    s.crossfadeFrames = 0;
}

void FadeEnds(Sound& s) {
    const auto ch = static_cast<size_t>(s.channels);
    const size_t n = s.frames();
    for (size_t c = 0; c < ch; ++c) {
        Biquad dc(Biquad::Kind::HighPass, 20.0f, 0.707f);
        for (size_t i = 0; i < n; ++i) s.samples[i * ch + c] = dc.Process(s.samples[i * ch + c]);
    }
    // Short clips (a UI click) keep most of their body: the fades take at most a tenth of the length each.
    const size_t fadeIn = std::min(Frames(0.003), n / 10);
    const size_t fadeOut = std::min(Frames(0.020), n / 10);
    for (size_t i = 0; i < fadeIn; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fadeIn);
        for (size_t c = 0; c < ch; ++c) s.samples[i * ch + c] *= g;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fadeOut);
        for (size_t c = 0; c < ch; ++c) s.samples[(n - 1 - i) * ch + c] *= g;
    }
}

}  // namespace

void Finish(Sound& s, float peakDb) {
    s.channels = std::clamp(s.channels, 1, 2);
    s.samples.resize(s.frames() * static_cast<size_t>(s.channels));
    if (s.isLoop())
        CutLoop(s);
    else
        FadeEnds(s);
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::abs(v));
    if (peak > 1e-9f) {
        const float gain = DbToGain(peakDb) / peak;
        for (float& v : s.samples) v *= gain;
    }
}

}  // namespace sound
