#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

enum class UiAnimKind { Punch, PopIn, PopOut, Flash, Shake, FadeIn, FadeOut };

template <>
struct EnumNames<UiAnimKind> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 7> names{"Punch", "PopIn",  "PopOut", "Flash",
                                                           "Shake", "FadeIn", "FadeOut"};
};

struct UiAnimClip {
    std::string trigger;  // the Animator trigger that starts it
    UiAnimKind kind = UiAnimKind::Punch;
    float duration = 0.3f;  // seconds of unscaled time
    // Punch: extra scale at the peak; Flash: the Image's alpha at the peak; Shake: distance in canvas
    // units; PopIn/PopOut: overshoot; the fades ignore it.
    float amount = 0.2f;

    static void Describe(RecordBuilder<UiAnimClip>& r);
};

// Small UI animations started by the game's Animator triggers on the same object. Each frame it
// consumes the triggers its clips name and plays them on unscaled time, so they run while the game
// is paused. Scale clips write Transform::localScale around the rest scale and put it back at the
// end; Flash writes the Image's alpha; fades and pops set an alpha the layout applies to the whole
// subtree (PopOut and FadeOut leave it at 0, which also stops the subtree taking pointers); Shake
// moves the drawn rect without touching the layout fields.
class UiAnimation : public Behaviour {
public:
    std::vector<UiAnimClip> clips;

    // Starts the clip with that trigger name as if the trigger fired; false when none has it.
    bool Play(const std::string& trigger);
    bool playing() const { return !active_.empty(); }
    float alpha() const { return alpha_; }
    glm::vec2 offset() const { return offset_; }
    // True once a fade or pop has hidden the subtree (alpha at 0 with nothing playing).
    bool hidden() const { return alpha_ <= 0.0f && active_.empty(); }

    void OnEnable() override;
    void OnDisable() override;
    // After the game's Update and routines, so a trigger set this frame shows in this frame's drawing.
    void LateUpdate() override;

    static void Describe(TypeBuilder<UiAnimation>& t);

private:
    struct Playing {
        size_t clip;
        float time;
    };
    void StartClip(size_t clip);
    void ConsumeTriggers();
    void Advance(float dt);
    void Apply();
    bool UsesScale() const;

    std::vector<Playing> active_;
    glm::vec3 restScale_{1.0f};
    float restImageAlpha_ = 0.0f;
    bool haveRest_ = false, haveImageRest_ = false;
    float baseAlpha_ = 1.0f;  // what the fades and pops leave behind
    float alpha_ = 1.0f;
    glm::vec2 offset_{0.0f};
};

}  // namespace engine
