#include "engine/tween/TweenSystem.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

namespace {

constexpr size_t FIRST_CAPACITY = 256;

// A well-mixed 24-bit fraction in [0, 1) from (seed, i, k), so a shake's path needs no storage: any
// point of it can be made again from its number.
float Hash01(uint32_t seed, uint32_t i, uint32_t k) {
    uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<uint64_t>(k) * 0xD1B54A32D192ED03ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

glm::vec3 UnitFrom(float u, float v) {
    const float z = 2.0f * u - 1.0f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float phi = 6.28318530718f * v;
    return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

TweenSystem& TweenSystem::Get() {
    static TweenSystem system;
    return system;
}

TweenSystem::TweenSystem() {
    slots_.resize(FIRST_CAPACITY);
    free_.reserve(FIRST_CAPACITY);
    order_.reserve(2 * FIRST_CAPACITY);
    for (size_t i = FIRST_CAPACITY; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
}

Tween TweenSystem::Make(Transform& t, Kind kind) {
    World::Get().AddSystem(this);
    if (free_.empty()) {
        const size_t old = slots_.size();
        const size_t grown = old * 2;
        slots_.resize(grown);
        free_.reserve(grown);
        order_.reserve(2 * grown);
        for (size_t i = grown; i-- > old;) free_.push_back(static_cast<uint32_t>(i));
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    Slot& s = slots_[index];
    const uint32_t generation = s.generation;
    s = Slot();
    s.generation = generation;
    s.live = true;
    s.kind = kind;
    s.target = t.gameObject();
    order_.push_back({index, generation});
    ++live_;
    return Tween(index, generation);
}

TweenSystem::Slot* TweenSystem::Find(const Tween& h) {
    if (h.generation_ == 0 || h.index_ >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index_];
    return s.live && s.generation == h.generation_ ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::Find(const Tween& h) const { return const_cast<TweenSystem*>(this)->Find(h); }

void TweenSystem::Free(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.live) return;
    s.live = false;
    s.onComplete = nullptr;
    s.target.Reset();
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
    --live_;
}

void TweenSystem::Complete(uint32_t index) {
    Slot& s = slots_[index];
    if (GameObject* go = s.target.Get()) Apply(s, *go, 1.0f);
    // The callback may start tweens (and so grow the pool) or kill this one's handle: the slot is
    // given back first and not touched again.
    std::function<void()> callback = std::move(s.onComplete);
    Free(index);
    if (callback) callback();
}

void TweenSystem::Kill(const Tween& h, bool complete) {
    if (Find(h) == nullptr) return;
    if (complete)
        Complete(h.index_);
    else
        Free(h.index_);
}

int TweenSystem::KillOn(const GameObject* go, bool complete) {
    if (go == nullptr) return 0;
    int killed = 0;
    // Tweens that completion callbacks start on the same object survive: they were asked for after.
    const size_t end = order_.size();
    for (size_t k = 0; k < end; ++k) {
        const Entry e = order_[k];
        const Slot& s = slots_[e.index];
        if (!s.live || s.generation != e.generation || s.target.Get() != go) continue;
        ++killed;
        if (complete)
            Complete(e.index);
        else
            Free(e.index);
    }
    return killed;
}

void TweenSystem::Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i) Free(i);
    order_.clear();
}

glm::vec3 TweenSystem::ShakePoint(const Slot& s, int i) const {
    if (i <= 0 || i >= s.shakes) return glm::vec3(0.0f);
    const uint32_t n = static_cast<uint32_t>(i);
    const glm::vec3 base = UnitFrom(Hash01(s.seed, 0, 0), Hash01(s.seed, 0, 1));
    // Each shake heads back through the start, strayed by up to `randomness` degrees about an axis
    // across the line.
    const float sign = (i % 2 == 1) ? 1.0f : -1.0f;
    glm::vec3 axis = glm::cross(base, UnitFrom(Hash01(s.seed, n, 2), Hash01(s.seed, n, 3)));
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(base, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = glm::radians(s.randomness * (2.0f * Hash01(s.seed, n, 4) - 1.0f));
    const glm::vec3 dir = glm::angleAxis(angle, glm::normalize(axis)) * (sign * base);
    const float amplitude =
        s.fadeOut ? static_cast<float>(s.shakes - i) / static_cast<float>(std::max(s.shakes - 1, 1)) : 1.0f;
    // Each axis of `dir` is within -1..1, so no offset passes the strength on any axis.
    return glm::clamp(dir, glm::vec3(-1.0f), glm::vec3(1.0f)) * s.to * amplitude;
}

glm::vec3 TweenSystem::ShakeOffset(const Slot& s, float progress) const {
    const float x = progress * static_cast<float>(s.shakes);
    const int segment = std::clamp(static_cast<int>(x), 0, s.shakes - 1);
    const float f = x - static_cast<float>(segment);
    const glm::vec3 a = ShakePoint(s, segment);
    const glm::vec3 b = ShakePoint(s, segment + 1);
    return a + (b - a) * f;
}

void TweenSystem::Apply(Slot& s, GameObject& go, float t) const {
    Transform& tr = go.transform();
    const bool end = t >= 1.0f;
    const float e = Evaluate(s.ease, t);
    switch (s.kind) {
        case Kind::Scale:
            tr.SetLocalScale(end ? s.to : s.from + (s.to - s.from) * e);
            break;
        case Kind::LocalMove: {
            glm::vec3 p = tr.localPosition();
            p[s.axis] = end ? s.to.x : s.from.x + (s.to.x - s.from.x) * e;
            tr.SetLocalPosition(p);
            break;
        }
        case Kind::WorldMove: {
            glm::vec3 p = tr.position();
            p[s.axis] = end ? s.to.x : s.from.x + (s.to.x - s.from.x) * e;
            tr.SetPosition(p);
            break;
        }
        case Kind::Shake: {
            if (end) {
                tr.SetLocalPosition(s.from);
                break;
            }
            glm::vec3 p = s.from + ShakeOffset(s, e);
            if (s.snapping) p = glm::round(p);
            tr.SetLocalPosition(p);
            break;
        }
    }
}

void TweenSystem::AfterRoutines() {
    if (order_.empty()) return;
    updating_ = true;
    const double gameDt = Time::deltaTime();
    const double realDt = Time::unscaledDeltaTime();
    // Tweens started by callbacks during this pass are appended past `end`: they begin next frame.
    const size_t end = order_.size();
    for (size_t k = 0; k < end; ++k) {
        const Entry e = order_[k];
        Slot& s = slots_[e.index];
        if (!s.live || s.generation != e.generation) continue;
        GameObject* go = s.target.Get();
        if (go == nullptr) {
            Free(e.index);  // the object was destroyed: no end value to reach, nobody to call
            continue;
        }
        s.elapsed += s.unscaled ? realDt : gameDt;
        // Within a microsecond counts as there, so a duration of whole frames ends on its last frame.
        if (s.elapsed + 1e-6 >= s.duration) {
            Complete(e.index);
            continue;
        }
        Apply(s, *go, static_cast<float>(s.elapsed / s.duration));
    }
    updating_ = false;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](const Entry& e) {
                                    const Slot& s = slots_[e.index];
                                    return !s.live || s.generation != e.generation;
                                }),
                 order_.end());
}

}  // namespace engine
