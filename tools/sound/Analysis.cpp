/*
 * Measures a clip in one pass over its interleaved samples, gathering peak, energy, clipping and
 * frame-to-frame steps, and turns the sums into the reported figures. The same pass builds a mono
 * mix, which then goes through overlapping FFT frames to find its power-weighted mean frequency.
 * The end levels and the seam step are read straight from the first and last frames. No state is
 * kept between calls.
 */
#include "tools/sound/Analysis.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace sound {

namespace {

// Gives bins of 22050 / 1024, about 21.5 Hz. It must stay a power of two for Fft.
constexpr size_t FFT_SIZE = 1024;

// In-place iterative radix-2 FFT; `a.size()` is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order, with `j` counting in reversed bits: for n = 8, i = 1
    // pairs with 4 and i = 3 with 6. Testing i < j swaps each pair once; a second swap would undo
    // the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -TWO_PI / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                // Both inputs are read before either slot is overwritten, which is what allows the
                // transform to work in place.
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The floor avoids the logarithm of zero; 1e-10 is itself -200 dB, so the scale has no gap there.
float ToDb(double level) { return level > 1e-10 ? static_cast<float>(20.0 * std::log10(level)) : -200.0f; }

float Centroid(const Buffer& mono) {
    std::vector<double> power(FFT_SIZE / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(FFT_SIZE);
    // Hann-windowed frames overlapping by half; a clip shorter than one frame is zero-padded.
    for (size_t start = 0; start < std::max<size_t>(mono.size(), 1); start += FFT_SIZE / 2) {
        for (size_t i = 0; i < FFT_SIZE; ++i) {
            const double w = 0.5 - 0.5 * std::cos(TWO_PI * static_cast<double>(i) / FFT_SIZE);
            const size_t at = start + i;
            frame[i] = at < mono.size() ? mono[at] * w : 0.0;
        }
        Fft(frame);
        // Real input has a mirrored upper half, so bins 0 to 512 hold all the information.
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
        // Stops once a frame reaches the end: 1500 samples need only the frames starting at 0 and
        // 512.
        if (start + FFT_SIZE >= mono.size()) break;
    }
    double sum = 0, weighted = 0;
    for (size_t k = 1; k < power.size(); ++k) {  // bin 0 is DC, not brightness
        sum += power[k];
        weighted += power[k] * static_cast<double>(k) * SAMPLE_RATE / FFT_SIZE;
    }
    // Silence has no power to divide by and reports 0 Hz.
    return sum > 0 ? static_cast<float>(weighted / sum) : 0.0f;
}

}  // namespace

ClipStats Analyse(const Sound& s) {
    ClipStats st;
    const auto ch = static_cast<size_t>(std::max(s.channels, 1));
    // Counts whole frames only, so leftover samples of an incomplete last frame are ignored.
    const size_t n = s.samples.size() / ch;
    st.seconds = static_cast<double>(n) / SAMPLE_RATE;
    if (n == 0) return st;
    double peak = 0, squares = 0, steps = 0;
    size_t clipped = 0;
    Buffer mono(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < ch; ++c) {
            const float v = s.samples[i * ch + c];
            peak = std::max(peak, static_cast<double>(std::abs(v)));
            squares += static_cast<double>(v) * v;
            if (std::abs(v) >= 0.999f) ++clipped;
            mono[i] += v / static_cast<float>(ch);
            if (i > 0) {
                // Samples are interleaved, so the previous value of the same channel lies `ch`
                // places back. That gives n - 1 steps per channel, the divisor used for stepRms.
                const double d = v - s.samples[(i - 1) * ch + c];
                steps += d * d;
            }
        }
    }
    st.peakDb = ToDb(peak);
    st.rmsDb = ToDb(std::sqrt(squares / static_cast<double>(n * ch)));
    st.clipped = static_cast<float>(clipped) / static_cast<float>(n * ch);
    st.stepRms = n > 1 ? static_cast<float>(std::sqrt(steps / static_cast<double>((n - 1) * ch))) : 0.0f;
    for (size_t c = 0; c < ch; ++c) {
        const float first = s.samples[c];
        const float last = s.samples[(n - 1) * ch + c];
        st.startLevel = std::max(st.startLevel, std::abs(first));
        st.endLevel = std::max(st.endLevel, std::abs(last));
        st.seamStep = std::max(st.seamStep, std::abs(first - last));
    }
    st.centroidHz = Centroid(mono);
    return st;
}

}  // namespace sound
