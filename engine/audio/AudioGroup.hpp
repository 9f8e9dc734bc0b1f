#pragma once
#include <string>
#include <string_view>

namespace engine {

// A named set of sources turned up and down as one, the way a mixer's bus is: every AudioSource whose
// "group" names it plays at its own volume times the group's gain. The gain rests at a level (1 until
// told otherwise) that RampTo moves, and a Dip takes it down for a moment on top of that: at once, held,
// then back up in a straight line. Both run on real (unscaled) time, so a game that slows or stops its
// clock for a beat does not hold a dip down with it.
//
// Groups are made on first use and live to the end of the program (sources keep pointers to them);
// ResetAll puts every one back at rest. The AudioSystem advances them once a frame.
class AudioGroup {
public:
    // The group of that name, made (at rest, gain 1) the first time it is asked for.
    static AudioGroup& Get(std::string_view name);
    // Every group by `seconds` of real time.
    static void AdvanceAll(float seconds);
    // Every group at level 1 with no dip and no ramp, at once (a new session).
    static void ResetAll();

    explicit AudioGroup(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // 0..1 now: the level times the dip.
    float gain() const { return level_ * dip_; }
    float level() const { return level_; }
    bool dipping() const { return dip_ < 1.0f; }

    // Moves the resting level to `level` (0..1) in a straight line over `seconds` (0: at once).
    void RampTo(float level, float seconds);
    // Takes the gain down by `depth` (0..1) of its level at once, holds it `hold` seconds and brings it
    // back over `release` seconds. A dip while one runs goes as deep as the deeper of the two and holds
    // for the longer.
    void Dip(float depth, float hold, float release);
    // Ends a dip at once.
    void EndDip();
    void Advance(float seconds);

private:
    std::string name_;
    float level_ = 1.0f;
    float levelTo_ = 1.0f;
    float levelRate_ = 0.0f;  // per second, towards levelTo_
    float dip_ = 1.0f;        // multiplier on the level, 1 when no dip runs
    float hold_ = 0.0f;       // seconds of the dip's hold left
    float rise_ = 0.0f;       // per second, back towards 1 once the hold is over
};

}  // namespace engine
