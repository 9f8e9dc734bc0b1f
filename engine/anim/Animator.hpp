#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

struct AnimatorController;

// Named parameters that drive an object's animation states. Triggers stay set until a state
// consumes them (ResetTrigger or ConsumeTrigger).
//
// With a `controller` (content/anim/controllers/<name>.json) it also runs that state machine: each
// LateUpdate it takes the first transition whose conditions hold (from "any" or from the current
// state), consumes the triggers that transition tested, and plays the new state's clip on the
// Animation of the same object. Without a controller it only holds parameters, as the UI's
// animations expect.
class Animator : public Behaviour {
public:
    float speed = 1.0f;
    std::string controller;  // empty: parameters only

    Animator() { history_.reserve(HISTORY); }
    // A copy (Instantiate) takes fields and parameters; it enters its controller's entry state anew.
    Animator(const Animator& o);
    Animator& operator=(const Animator&) = delete;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool ConsumeTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v) { ints_[name] = v; }
    int GetInteger(const std::string& name) const;

    // The last HISTORY triggers fired, oldest first (what a test or a debug view reads).
    static constexpr size_t HISTORY = 32;
    const std::vector<std::string>& triggerHistory() const { return history_; }

    // The controller state the object is in; empty without a controller (or before its first frame).
    const std::string& currentState() const { return state_; }
    // Uses `c` instead of the file named by `controller` (controllers made in code); null returns to
    // the file. The machine enters the entry state again at the next frame.
    void SetController(std::shared_ptr<const AnimatorController> c);

    void LateUpdate() override;

    static void Describe(TypeBuilder<Animator>& t);

private:
    bool Bind();
    void Enter(int state, float fade);
    bool Holds(size_t transition) const;

    std::map<std::string, bool> triggers_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::vector<std::string> history_;

    // Controller state; not copied.
    std::shared_ptr<const AnimatorController> override_;
    std::shared_ptr<const AnimatorController> machine_;
    std::string boundName_;
    bool boundOverride_ = false;
    bool bound_ = false;
    int stateIndex_ = -1;
    std::string state_;
    float stateTime_ = 0.0f;  // game seconds in the current state
};

}  // namespace engine
