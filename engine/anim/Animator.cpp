/*
 * Holds named triggers, bools, floats and ints for one object and can step a state machine over
 * them. Setters store values and move no state themselves; LateUpdate does the moving. There Bind
 * picks the controller and enters its entry state, Holds tests a transition without changing
 * anything, and Enter switches state and cross-fades the clip on the Animation. The current state
 * is an index into the machine's states, with -1 for none, so Holds and Enter need a machine that
 * Bind has already set.
 */
#include "engine/anim/Animator.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// The binding fields keep their defaults, so the copy's first LateUpdate binds for itself. An
// override controller is shared with the source, not cloned.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      speed(o.speed),
      controller(o.controller),
      triggers_(o.triggers_),
      bools_(o.bools_),
      floats_(o.floats_),
      ints_(o.ints_),
      history_(o.history_),
      override_(o.override_) {
    // Copying a vector does not bring its spare capacity along, so it is reserved again.
    history_.reserve(HISTORY);
}

void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    // Bounded, so a long play neither grows memory nor allocates once the buffer is full.
    // Once full, the oldest entry's string is written over in place, so it keeps its storage.
    if (history_.capacity() < HISTORY) history_.reserve(HISTORY);
    if (history_.size() < HISTORY) {
        history_.push_back(name);
        return;
    }
    // The rotation brings the oldest entry to the back: a, b, c becomes b, c, a, and then a is
    // overwritten with the new name.
    std::rotate(history_.begin(), history_.begin() + 1, history_.end());
    history_.back().assign(name);
}
void Animator::ResetTrigger(const std::string& name) { triggers_[name] = false; }
// Returns true once per set: the entry stays in the map as false, so a second call returns false
// until SetTrigger runs again.
bool Animator::ConsumeTrigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) return false;
    it->second = false;
    return true;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}
// Uses find, not operator[], so that reading an unknown name adds no entry. An entry added here
// would keep Bind from filling in the controller's default.
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it != ints_.end() ? it->second : 0;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    override_ = std::move(c);
    // Bind compares only whether an override is in use, not which one, so swapping one override
    // for another would go unnoticed without this.
    bound_ = false;
}

bool Animator::Bind() {
    const bool useOverride = override_ != nullptr;
    // A null result is remembered too, so a controller that failed to load is not looked up again
    // each frame. The name matters only while no override is in use.
    if (bound_ && boundOverride_ == useOverride && (useOverride || boundName_ == controller))
        return machine_ != nullptr;
    bound_ = true;
    boundOverride_ = useOverride;
    boundName_ = controller;
    machine_ = useOverride ? override_ : ClipLibrary::GetController(controller);
    stateIndex_ = -1;
    state_.clear();
    if (!machine_) return false;

    // Defaults fill only what the game has not set yet: a spawner may set "speed" before the first frame.
    for (const auto& p : machine_->parameters) {
        // Values left over from an earlier controller also count as set, so they outlive a change
        // of controller.
        switch (p.type) {
            case AnimatorController::ParamType::Bool:
                bools_.try_emplace(p.name, p.defaultValue != 0.0f);
                break;
            case AnimatorController::ParamType::Float:
                floats_.try_emplace(p.name, p.defaultValue);
                break;
            case AnimatorController::ParamType::Int:
                ints_.try_emplace(p.name, static_cast<int>(p.defaultValue));
                break;
            case AnimatorController::ParamType::Trigger:
                break;
        }
    }
    const std::string& file = machine_->file.empty() ? machine_->name : machine_->file;
    const Animation* anim = gameObject()->GetComponent<Animation>();
    if (anim == nullptr) {
        ClipLibrary::ReportOnce("noanim:" + file + ":" + gameObject()->name,
                                fmt::format("{}: Animator on \"{}\" has a controller but no Animation beside it", file,
                                            gameObject()->name));
    } else if (anim->clipSet() != nullptr) {
        // Missing clips are reported but do not stop the binding. The key includes the clip set,
        // so the same controller over another set gets its own report.
        for (const auto& s : machine_->states)
            if (!anim->HasClip(s.clip))
                ClipLibrary::ReportOnce("state:" + file + ":" + anim->clips + ":" + s.clip,
                                        fmt::format("{}: state \"{}\" plays clip \"{}\", which clip set \"{}\" lacks",
                                                    file, s.name, s.clip, anim->clipSet()->name));
    }
    Enter(machine_->entry, 0.0f);
    return true;
}

// The state must be a valid index into the machine's states. A negative fade selects the
// Animation's own: -1 gives anim->crossFade, while 0.2 is passed on as it is. Without an Animation
// the state still changes, just with no clip.
void Animator::Enter(int state, float fade) {
    const auto& s = machine_->states[static_cast<size_t>(state)];
    stateIndex_ = state;
    state_ = s.name;
    stateTime_ = 0.0f;
    if (Animation* anim = gameObject()->GetComponent<Animation>()) {
        // Re-entering a state (or one that shares the clip) restarts its clip, as a new attack should.
        if (anim->IsPlaying(s.clip)) anim->Stop();
        anim->CrossFade(s.clip, fade < 0.0f ? anim->crossFade : fade);
    }
}

// All conditions must hold, and exitTime as well if it is set. Triggers are only looked at here,
// so a transition that fails on a later condition leaves them set for another.
bool Animator::Holds(size_t index) const {
    const auto& t = machine_->transitions[index];
    for (const auto& c : t.conditions) {
        const auto& p = machine_->parameters[c.parameter];
        float v = 0.0f;
        switch (p.type) {
            case AnimatorController::ParamType::Trigger:
                if (!IsTriggerSet(p.name)) return false;
                // Continues the loop over the conditions, skipping the comparison below: a set
                // trigger is the whole test.
                continue;
            case AnimatorController::ParamType::Bool:
                v = GetBool(p.name) ? 1.0f : 0.0f;
                break;
            case AnimatorController::ParamType::Float:
                v = GetFloat(p.name);
                break;
            case AnimatorController::ParamType::Int:
                // Ints are compared as floats, which is exact for magnitudes up to 16777216.
                v = static_cast<float>(GetInteger(p.name));
                break;
        }
        bool ok = false;
        switch (c.op) {
            case AnimatorController::Op::TriggerSet:
                ok = false;
                break;
            case AnimatorController::Op::Equals:
                ok = v == c.value;
                break;
            case AnimatorController::Op::NotEquals:
                ok = v != c.value;
                break;
            case AnimatorController::Op::Greater:
                ok = v > c.value;
                break;
            case AnimatorController::Op::Less:
                ok = v < c.value;
                break;
        }
        if (!ok) return false;
    }
    if (t.exitTime) {
        const Animation* anim = gameObject()->GetComponent<Animation>();
        if (anim != nullptr && stateIndex_ >= 0) {
            const std::string& clip = machine_->states[static_cast<size_t>(stateIndex_)].clip;
            // Scales the time in the state by the Animation's speed before comparing. A 1.5 second
            // clip at speed 2 still waits at 0.5 s (1.0 < 1.5) and lets go at 0.75 s. With no
            // Animation there is nothing to wait for.
            if (stateTime_ * anim->speed < anim->ClipLength(clip)) return false;
        }
    }
    return true;
}

void Animator::LateUpdate() {
    if (controller.empty() && !override_) {
        if (bound_) {  // the controller was taken away: back to parameters only
            // boundName_ keeps the old name, so without this, naming the same controller again
            // would make Bind return early with no machine.
            bound_ = false;
            machine_.reset();
            stateIndex_ = -1;
            state_.clear();
        }
        return;
    }
    // Runs before the pause check, so a new controller enters its entry state even while the game
    // is paused.
    if (!Bind()) return;
    // Like the clips it plays, the machine waits while the game is paused; triggers set meanwhile
    // fire when it resumes.
    if (Time::timeScale() <= 0.0f) return;
    stateTime_ += Time::deltaTime();

    // "any" transitions first (deaths and hits interrupt whatever plays), then the current state's,
    // each in file order; at most one per frame.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < machine_->transitions.size(); ++i) {
            const auto& t = machine_->transitions[i];
            // An "any" transition into the current state is skipped; otherwise a bool that stays
            // true would restart that state every frame. A transition that names the current state
            // as both source and target is allowed in the second pass.
            if (pass == 0 ? t.from != AnimatorController::ANY || t.to == stateIndex_ : t.from != stateIndex_) continue;
            if (!Holds(i)) continue;
            for (const auto& c : t.conditions)
                if (c.op == AnimatorController::Op::TriggerSet) ConsumeTrigger(machine_->parameters[c.parameter].name);
            Enter(t.to, t.duration);
            return;
        }
    }
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("speed", &Animator::speed).Field("controller", &Animator::controller);
}

}  // namespace engine
