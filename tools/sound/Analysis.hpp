#pragma once
// Measurements of a finished clip, printed by make_sounds and checked by the tests: there is no
// listening here, so these numbers are how a clip is judged.
#include "tools/sound/Sound.hpp"

namespace sound {

struct ClipStats {
    double seconds = 0;
    float peakDb = -200;   // highest |sample|, dBFS
    float rmsDb = -200;    // over the whole clip, all channels, dBFS
    float centroidHz = 0;  // power-weighted mean frequency of the mono mix: "brightness"
    float clipped = 0;     // fraction of samples at or beyond 0.999 full scale
    float startLevel = 0;  // |first frame|, largest channel
    float endLevel = 0;    // |last frame|, largest channel
    // Step from the last frame to the first (largest channel), and the RMS of all frame-to-frame steps:
    // a loop wraps without a click when its seam step is of the order of its ordinary steps.
    float seamStep = 0;
    float stepRms = 0;
};

ClipStats Analyse(const Sound& s);

}  // namespace sound
