#include "engine/render/QualitySettings.hpp"

#include <algorithm>

namespace engine {

namespace {
QualityPreset& Current() {
    static QualityPreset preset = QualitySettings::Preset(QualitySettings::NORMAL);
    return preset;
}
}  // namespace

QualityPreset QualitySettings::Preset(int level) {
    switch (std::clamp(level, LOW, HIGH)) {
        // Multisampling costs a software renderer about a third of its pixel time, so only High pays it.
        case LOW:
            return {LOW, 1024, 1, 0.75f, 500, 2.0f, 40.0f, 0.5f};
        case HIGH:
            return {HIGH, 4096, 4, 1.0f, 5000, 0.0f, 0.0f, 1.0f};
        default:
            return {NORMAL, 2048, 1, 1.0f, 2000, 1.0f, 60.0f, 0.75f};
    }
}

void QualitySettings::SetLevel(int level) { Current() = Preset(level); }
int QualitySettings::level() { return Current().level; }
const QualityPreset& QualitySettings::current() { return Current(); }

}  // namespace engine
