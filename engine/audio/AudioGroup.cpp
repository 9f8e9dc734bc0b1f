/*
 * Keeps the mixer groups and moves their gain over time. RampTo and Dip set targets and rates, and
 * Advance applies them to two separate factors, so a dip can run during a ramp without disturbing
 * it. The list has no lock.
 */
#include "engine/audio/AudioGroup.hpp"

#include <algorithm>
#include <deque>

namespace engine {

namespace {

// A deque keeps each group where it is as more are made: sources hold pointers.
std::deque<AudioGroup>& Groups() {
    static std::deque<AudioGroup> groups;
    return groups;
}

}  // namespace

AudioGroup& AudioGroup::Get(std::string_view name) {
    for (AudioGroup& g : Groups())
        if (g.name() == name) return g;
    return Groups().emplace_back(std::string(name));
}

void AudioGroup::AdvanceAll(float seconds) {
    for (AudioGroup& g : Groups()) g.Advance(seconds);
}

void AudioGroup::ResetAll() {
    for (AudioGroup& g : Groups()) {
        g.RampTo(1.0f, 0.0f);
        g.EndDip();
    }
}

void AudioGroup::RampTo(float level, float seconds) {
    levelTo_ = std::clamp(level, 0.0f, 1.0f);
    if (seconds <= 0.0f) {
        level_ = levelTo_;
        levelRate_ = 0.0f;
    } else {
        // Going from 1 to 0.5 over 2 seconds gives 0.25 per second.
        levelRate_ = std::abs(levelTo_ - level_) / seconds;
    }
}

void AudioGroup::Dip(float depth, float hold, float release) {
    const float to = 1.0f - std::clamp(depth, 0.0f, 1.0f);
    // A shallower dip leaves the running depth and rise alone: at 0.5, a depth of 0.25 asks for
    // 0.75 and is passed over.
    if (to <= dip_) {
        dip_ = to;
        // Back from this depth over the whole release.
        rise_ = release > 0.0f ? (1.0f - to) / release : 0.0f;
    }
    hold_ = std::max(hold_, std::max(hold, 0.0f));
    if (release <= 0.0f && hold_ <= 0.0f) EndDip();
}

void AudioGroup::EndDip() {
    dip_ = 1.0f;
    hold_ = 0.0f;
    rise_ = 0.0f;
}

void AudioGroup::Advance(float seconds) {
    if (seconds <= 0.0f) return;
    if (level_ != levelTo_) {
        const float step = levelRate_ * seconds;
        level_ = levelTo_ > level_ ? std::min(levelTo_, level_ + step) : std::max(levelTo_, level_ - step);
    }
    if (dip_ >= 1.0f) return;
    // Time left after the hold goes to the rise in the same call: with 0.1 s of hold and a 0.25 s
    // step, 0.15 s of rise follows.
    float left = seconds;
    if (hold_ > 0.0f) {
        const float held = std::min(hold_, left);
        hold_ -= held;
        left -= held;
    }
    if (left <= 0.0f) return;
    if (rise_ <= 0.0f) {
        EndDip();
        return;
    }
    dip_ = std::min(1.0f, dip_ + rise_ * left);
    if (dip_ >= 1.0f) EndDip();
}

}  // namespace engine
