#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

// Runs every tween in the frame's AfterRoutines hook. There is one; it joins the current World
// whenever a tween is made (again after World::Reset), so nothing has to set it up. Tweens live in
// a pool of slots that only grows: a frame that starts no tween allocates nothing.
class TweenSystem : public System {
public:
    static TweenSystem& Get();

    void AfterRoutines() override;

    int activeCount() const { return live_; }
    int capacity() const { return static_cast<int>(slots_.size()); }
    // Drops every tween without calling back (tests, and between app runs).
    void Clear();

    // Positions along a shake: at most this many direction changes, whatever the vibrato.
    static constexpr int MAX_SHAKES = 1000;

private:
    friend class Tween;
    friend class Tweens;

    enum class Kind : uint8_t { Scale, LocalMove, WorldMove, Shake };

    struct Slot {
        Handle<GameObject> target;
        std::function<void()> onComplete;
        glm::vec3 from{0.0f};  // Scale: start scale; moves: start in x; Shake: the resting position
        glm::vec3 to{0.0f};    // Scale: end scale; moves: end in x; Shake: strength per axis
        double elapsed = 0.0;  // seconds
        float duration = 0.0f;
        float randomness = 0.0f;
        uint32_t generation = 1;
        uint32_t seed = 0;
        int shakes = 0;  // segments of the shake path
        Kind kind = Kind::Scale;
        Ease ease = Ease::OutQuad;
        uint8_t axis = 0;
        bool live = false;
        bool unscaled = false;
        bool snapping = false;
        bool fadeOut = false;
    };
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    TweenSystem();
    Tween Make(Transform& t, Kind kind);
    Slot* Find(const Tween& h);
    const Slot* Find(const Tween& h) const;
    void Free(uint32_t index);
    // Puts the target where the tween has it at progress `t` (0..1); at 1 exactly on the end value.
    void Apply(Slot& s, GameObject& go, float t) const;
    // Ends the tween at its end value and calls back; the slot is free before the callback runs.
    void Complete(uint32_t index);
    void Kill(const Tween& h, bool complete);
    int KillOn(const GameObject* go, bool complete);
    glm::vec3 ShakeOffset(const Slot& s, float progress) const;
    glm::vec3 ShakePoint(const Slot& s, int i) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Entry> order_;  // running tweens in the order they were made
    int live_ = 0;
    bool updating_ = false;
};

}  // namespace engine
