/*
 * Turns a list of timed clips into a scale, alpha, offset and image alpha for the object. Start
 * puts a clip in active_, Advance moves the times on and retires finished clips, and Apply works
 * the outputs out afresh from what is left, so no error builds up between frames. The rest scale
 * and rest image alpha are saved when a clip first needs them and given up once Apply has written
 * them back.
 */
#include "engine/ui/UiAnimation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

namespace {
constexpr float PI = 3.14159265358979f;

float EaseOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float EaseInOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }
// Goes past 1 and settles back; `back` sets how far (1.70158 overshoots by about a tenth).
float EaseOutBack(float t, float back) {
    // Runs from 0 at t = 0 to 1 at t = 1. With back = 1.70158 it peaks near 1.1 at about t = 0.58.
    const float u = t - 1.0f;
    return 1.0f + (back + 1.0f) * u * u * u + back * u * u;
}
// Equals 1 - EaseOutBack(1 - t). It dips below 0 first, so PopOut, which uses 1 minus this, swells
// before it shrinks.
float EaseInBack(float t, float back) { return (back + 1.0f) * t * t * t - back * t * t; }
// Back amount for an overshoot of about `amount` (0.1 is a tenth).
float BackFor(float amount) { return std::max(0.0f, 1.70158f * amount / 0.1f); }

// The pops are in this set and in AlphaKind, so a pop displaces punches as well as fades, while a
// fade leaves a running punch alone.
bool ScaleKind(UiAnimKind k) { return k == UiAnimKind::Punch || k == UiAnimKind::PopIn || k == UiAnimKind::PopOut; }
bool AlphaKind(UiAnimKind k) {
    return k == UiAnimKind::PopIn || k == UiAnimKind::PopOut || k == UiAnimKind::FadeIn || k == UiAnimKind::FadeOut;
}
}  // namespace

bool UiAnimation::UsesScale() const {
    return std::any_of(active_.begin(), active_.end(), [&](const Playing& p) { return ScaleKind(clips[p.clip].kind); });
}

bool UiAnimation::Play(const std::string& trigger) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].trigger == trigger) {
            Start(i);
            return true;
        }
    return false;
}

void UiAnimation::Start(size_t clip) {
    const UiAnimKind kind = clips[clip].kind;
    // One clip per channel: a new pop replaces a running fade, a repeat restarts.
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [&](const Playing& p) {
                                     const UiAnimKind k = clips[p.clip].kind;
                                     return p.clip == clip || (ScaleKind(k) && ScaleKind(kind)) ||
                                            (AlphaKind(k) && AlphaKind(kind));
                                 }),
                  active_.end());
    // Saved only when no rest is held: during a running pop localScale is already the animated
    // value, and taking that as the rest would leave the object at the wrong size.
    if (ScaleKind(kind) && !haveRest_) {
        restScale_ = transform().localScale();
        haveRest_ = true;
    }
    if (kind == UiAnimKind::Flash && !haveImageRest_) {
        if (const Image* img = gameObject()->GetComponent<Image>()) restImageAlpha_ = img->color.a;
        haveImageRest_ = true;
    }
    active_.push_back({clip, 0.0f});
    Apply();
}

void UiAnimation::Apply() {
    float scale = 1.0f, alpha = baseAlpha_, flash = -1.0f;
    glm::vec2 offset(0.0f);
    for (const Playing& p : active_) {
        const UiAnimClip& c = clips[p.clip];
        const float t = c.duration > 0.0f ? std::clamp(p.time / c.duration, 0.0f, 1.0f) : 1.0f;
        switch (c.kind) {
            case UiAnimKind::Punch: {
                // Both halves give 1 at t = 0.3. With amount 0.2 the scale is 1.2 there and 1.1 at
                // t = 0.65, where the fall is half done.
                const float bump = t < 0.3f ? EaseOutQuad(t / 0.3f) : 1.0f - EaseInOutQuad((t - 0.3f) / 0.7f);
                scale *= 1.0f + c.amount * bump;
                break;
            }
            case UiAnimKind::PopIn:
                scale *= EaseOutBack(t, BackFor(c.amount));
                alpha = std::min(1.0f, t * 3.0f);
                break;
            case UiAnimKind::PopOut:
                scale *= 1.0f - EaseInBack(t, BackFor(c.amount));
                alpha = 1.0f - t;
                break;
            case UiAnimKind::Flash:
                flash = std::max(flash, std::sin(PI * t));
                break;
            case UiAnimKind::Shake: {
                const float decay = (1.0f - t) * (1.0f - t);
                // Seconds, not t, drive the waves, so a longer clip keeps the same 23 and 17
                // cycles per second instead of shaking more slowly.
                const float s = p.time * 2.0f * PI;
                offset += c.amount * decay * glm::vec2(std::sin(s * 23.0f), 0.8f * std::cos(s * 17.0f));
                break;
            }
            case UiAnimKind::FadeIn:
                alpha = t * t * (3.0f - 2.0f * t);
                break;
            case UiAnimKind::FadeOut:
                alpha = 1.0f - t * t * (3.0f - 2.0f * t);
                break;
        }
    }
    alpha_ = alpha;
    offset_ = offset;
    if (haveRest_) {
        transform().SetLocalScale(
            glm::vec3(restScale_.x * std::max(0.0f, scale), restScale_.y * std::max(0.0f, scale), restScale_.z));
        // With no scale clip left, scale was 1 and the rest has just been written back. Letting go
        // of it lets the next clip pick up a scale set in the meantime.
        if (!UsesScale()) haveRest_ = false;
    }
    if (haveImageRest_) {
        Image* img = gameObject()->GetComponent<Image>();
        // The image alpha moves from its rest towards the clip's amount: rest 0.2, amount 0.8 and
        // flash 0.5 give 0.5. With no flash left the rest is written one last time.
        const UiAnimClip* peak = nullptr;
        for (const Playing& p : active_)
            if (clips[p.clip].kind == UiAnimKind::Flash) peak = &clips[p.clip];
        if (img != nullptr)
            img->color.a =
                peak != nullptr ? restImageAlpha_ + (peak->amount - restImageAlpha_) * flash : restImageAlpha_;
        if (peak == nullptr) haveImageRest_ = false;
    }
}

void UiAnimation::ConsumeTriggers() {
    if (Animator* anim = gameObject()->GetComponent<Animator>())
        for (size_t i = 0; i < clips.size(); ++i)
            if (!clips[i].trigger.empty() && anim->ConsumeTrigger(clips[i].trigger)) Start(i);
}

void UiAnimation::OnEnable() {
    // A panel shown and popped in the same frame must not flash at full size first.
    baseAlpha_ = 1.0f;
    alpha_ = 1.0f;
    active_.reserve(clips.size());  // every clip at once at most, so a first play does not grow the list
    ConsumeTriggers();
}

void UiAnimation::LateUpdate() {
    ConsumeTriggers();
    Advance(Time::unscaledDeltaTime());
}

void UiAnimation::Advance(float dt) {
    // Clips removed from the list since they started are dropped.
    active_.erase(
        std::remove_if(active_.begin(), active_.end(), [&](const Playing& p) { return p.clip >= clips.size(); }),
        active_.end());
    // A held rest value still needs an Apply when active_ is empty, for instance after the step
    // above dropped the last clip.
    if (active_.empty() && !haveRest_ && !haveImageRest_) return;
    for (Playing& p : active_) p.time += dt;
    // Finished clips leave their end state behind before the rest are applied.
    const auto done = std::remove_if(active_.begin(), active_.end(), [&](const Playing& p) {
        const UiAnimClip& c = clips[p.clip];
        if (p.time < c.duration) return false;
        // Apply starts from baseAlpha_ once the clip is gone. After a PopOut the scale returns to
        // rest, and it is the 0 set below that keeps the object hidden.
        if (c.kind == UiAnimKind::PopIn || c.kind == UiAnimKind::FadeIn) baseAlpha_ = 1.0f;
        if (c.kind == UiAnimKind::PopOut || c.kind == UiAnimKind::FadeOut) baseAlpha_ = 0.0f;
        return true;
    });
    active_.erase(done, active_.end());
    Apply();
}

// Jumps the running clips to their end and lets Advance retire them, so the rest scale and image
// alpha are back in place while the object is disabled.
void UiAnimation::OnDisable() {
    if (active_.empty()) return;
    for (Playing& p : active_)
        if (p.clip < clips.size()) p.time = clips[p.clip].duration;
    Advance(0.0f);
}

void UiAnimClip::Describe(RecordBuilder<UiAnimClip>& r) {
    r.Field("trigger", &UiAnimClip::trigger)
        .Field("kind", &UiAnimClip::kind)
        .Field("duration", &UiAnimClip::duration)
        .Field("amount", &UiAnimClip::amount);
}

void UiAnimation::Describe(TypeBuilder<UiAnimation>& t) { t.Field("clips", &UiAnimation::clips); }

}  // namespace engine
