#pragma once

namespace engine {

// What a graphics quality level buys.
struct QualityPreset {
    int level = 1;
    int shadowMapSize = 2048;   // texels on a side; 0 turns sun shadows off
    int msaaSamples = 2;        // 1 is no multisampling
    float renderScale = 1.0f;   // the 3D image's size relative to the window, upscaled when below 1
    int particleBudget = 2000;  // live particles the effects may spend, summed over every system
    // Shadow casters whose bounds' diagonal is below smallCasterSize (metres) cast only within
    // smallCasterDistance of the camera: a bin's or a far pedestrian's shadow is a few pixels. 0: all cast.
    float smallCasterSize = 1.0f;
    float smallCasterDistance = 60.0f;
    // Small things (people, props, the parts of rigs) are not drawn past this share of the way from
    // the fog's start to its end, where the fog has all but hidden them. 1: drawn until wholly fogged.
    float smallDrawFogShare = 0.75f;
};

// The graphics quality level: 0 Low, 1 Normal, 2 High. Plain data, no GL, so headless code (particle
// systems, the settings menu) reads the same numbers the renderer applies; the renderer picks up a
// change at its next frame.
class QualitySettings {
public:
    static constexpr int LOW = 0;
    static constexpr int NORMAL = 1;
    static constexpr int HIGH = 2;

    // Levels outside 0..2 are clamped.
    static QualityPreset Preset(int level);
    static void SetLevel(int level);
    static int level();
    static const QualityPreset& current();
};

}  // namespace engine
