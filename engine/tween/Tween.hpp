#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/tween/Ease.hpp"

namespace engine {

class Transform;

// A handle to one running tween. It stays safe to keep and call after the tween has finished or
// been killed (its slot may already serve another tween): then every call does nothing and
// IsActive() reads false. The setters return the handle, so they chain:
//   Tweens::ScaleTo(t, glm::vec3(2.0f), 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
class Tween {
public:
    Tween() = default;

    // Called once, when the tween reaches its end or is killed with complete = true; never when it
    // is killed otherwise or its target is destroyed.
    Tween OnComplete(std::function<void()> callback) const;
    // OutQuad unless set (Linear for shakes), as in the usual tween libraries.
    Tween SetEase(Ease ease) const;
    // true: runs on unscaled time, through a time scale of 0 (menus while the game is paused).
    Tween SetUpdate(bool unscaled) const;
    // Stops the tween where it is, or with `complete` jumps it to its end and calls OnComplete.
    void Kill(bool complete = false) const;
    bool IsActive() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenSystem;
    Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live tween
};

// Tweens on Transforms, run by the TweenSystem after the frame's routines, on game time (frozen
// while the time scale is 0) unless SetUpdate(true). Start values are taken when the tween is made.
// A tween whose object is destroyed is dropped silently; one whose object is inactive keeps running
// (as in the usual tween libraries), so a pooled object comes back with its tween finished.
class Tweens {
public:
    // localScale to `target`.
    static Tween ScaleTo(Transform& t, const glm::vec3& target, float duration);
    // One axis of the world position to `target`; the other two axes stay as they are each frame.
    static Tween MoveX(Transform& t, float target, float duration);
    static Tween MoveY(Transform& t, float target, float duration);
    static Tween MoveZ(Transform& t, float target, float duration);
    // The same on the local position.
    static Tween LocalMoveX(Transform& t, float target, float duration);
    static Tween LocalMoveY(Transform& t, float target, float duration);
    static Tween LocalMoveZ(Transform& t, float target, float duration);
    // Shakes the local position around where it is now, and puts it back there at the end.
    // strength: the largest offset per axis (metres); vibrato: shakes per second; randomness: how
    // far (degrees, 0..180) each shake's direction strays from straight back through the start;
    // snapping: whole-number positions while shaking; fadeOut: the shakes shrink towards the end.
    static Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // Kills every tween on `t`'s object; returns how many.
    static int Kill(Transform& t, bool complete = false);
    static bool IsTweening(const Transform& t);

private:
    static Tween Move(Transform& t, float target, float duration, uint8_t axis, bool world);
};

}  // namespace engine
