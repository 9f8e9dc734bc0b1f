/*
 * Starts tweens and adjusts running ones; the stepping itself happens in TweenSystem. A starting
 * call takes a slot from the pool with Make, records start value, end value and duration in it,
 * and returns a handle. The handle's setters look the slot up again on each call, so they can
 * change a tween at any time until it ends.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Random.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/TweenSystem.hpp"

namespace engine {

// Replaces any earlier callback. On a handle whose tween has ended, the callback is discarded
// without being called.
Tween Tween::OnComplete(std::function<void()> callback) const {
    if (auto* s = TweenSystem::Get().Find(*this)) s->onComplete = std::move(callback);
    return *this;
}

// Takes effect at the next step without touching the elapsed time, so a change midway can make the
// value jump to the new curve.
Tween Tween::SetEase(Ease ease) const {
    if (auto* s = TweenSystem::Get().Find(*this)) s->ease = ease;
    return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
    if (auto* s = TweenSystem::Get().Find(*this)) s->unscaled = unscaled;
    return *this;
}

void Tween::Kill(bool complete) const { TweenSystem::Get().Kill(*this, complete); }

bool Tween::IsActive() const { return TweenSystem::Get().Find(*this) != nullptr; }

namespace {

// A duration of 0 still waits for the system's next pass, which completes the tween even when no
// time has passed.
float Duration(float d) { return d > 0.0f ? d : 0.0f; }  // NaN and negatives finish at once

}  // namespace

// Only the x parts of from and to are used, whatever the axis: moving y from 2 to 5 stores axis 1,
// from.x 2 and to.x 5. The axis must be 0, 1 or 2, as it indexes the position directly.
Tween Tweens::Move(Transform& t, float target, float duration, uint8_t axis, bool world) {
    auto& sys = TweenSystem::Get();
    Tween h = sys.Make(t, world ? TweenSystem::Kind::WorldMove : TweenSystem::Kind::LocalMove);
    // Find cannot fail right after Make. The reference holds only until another tween is made,
    // since that may grow the pool and move the slots.
    TweenSystem::Slot& s = *sys.Find(h);
    s.axis = axis;
    s.from.x = world ? t.position()[axis] : t.localPosition()[axis];
    s.to.x = target;
    s.duration = Duration(duration);
    return h;
}

Tween Tweens::ScaleTo(Transform& t, const glm::vec3& target, float duration) {
    auto& sys = TweenSystem::Get();
    Tween h = sys.Make(t, TweenSystem::Kind::Scale);
    TweenSystem::Slot& s = *sys.Find(h);
    s.from = t.localScale();
    s.to = target;
    s.duration = Duration(duration);
    return h;
}

Tween Tweens::MoveX(Transform& t, float target, float duration) { return Move(t, target, duration, 0, true); }
Tween Tweens::MoveY(Transform& t, float target, float duration) { return Move(t, target, duration, 1, true); }
Tween Tweens::MoveZ(Transform& t, float target, float duration) { return Move(t, target, duration, 2, true); }
Tween Tweens::LocalMoveX(Transform& t, float target, float duration) { return Move(t, target, duration, 0, false); }
Tween Tweens::LocalMoveY(Transform& t, float target, float duration) { return Move(t, target, duration, 1, false); }
Tween Tweens::LocalMoveZ(Transform& t, float target, float duration) { return Move(t, target, duration, 2, false); }

Tween Tweens::ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    auto& sys = TweenSystem::Get();
    Tween h = sys.Make(t, TweenSystem::Kind::Shake);
    TweenSystem::Slot& s = *sys.Find(h);
    // The resting position is wherever the object is now, even if another tween has displaced it.
    s.from = t.localPosition();
    s.to = strength;
    s.duration = Duration(duration);
    // Replaces the slot's OutQuad default, so the segments take equal time.
    s.ease = Ease::Linear;
    // Two segments at least (out and back), however short or calm the shake.
    const float shakes = std::round(static_cast<float>(std::max(vibrato, 0)) * s.duration);
    // For example, vibrato 10 over 0.5 s gives 5 segments; over 0.1 s it gives 1, raised to 2.
    s.shakes = std::clamp(static_cast<int>(shakes), 2, TweenSystem::MAX_SHAKES);
    s.randomness = std::clamp(randomness, 0.0f, 180.0f);
    s.snapping = snapping;
    s.fadeOut = fadeOut;
    // One draw from the game's generator per shake, so a seed replays the same shakes.
    s.seed = Random::NextU32();
    return h;
}

Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
    return ShakePosition(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

// With complete set, the completion callbacks run inside this call.
int Tweens::Kill(Transform& t, bool complete) { return TweenSystem::Get().KillOn(t.gameObject(), complete); }

bool Tweens::IsTweening(const Transform& t) {
    const auto& sys = TweenSystem::Get();
    for (const auto& e : sys.order_) {
        const TweenSystem::Slot& s = sys.slots_[e.index];
        // Entries of ended tweens stay in the list until the next pass removes them, and their
        // slot may already serve another tween, hence the generation check.
        if (s.live && s.generation == e.generation && s.target.Get() == t.gameObject()) return true;
    }
    return false;
}

}  // namespace engine
