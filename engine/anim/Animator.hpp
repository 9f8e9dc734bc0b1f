#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// Named parameters that drive an object's animation states. Triggers stay set until a state
// consumes them (ResetTrigger or ConsumeTrigger).
class Animator : public Behaviour {
public:
    float speed = 1.0f;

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

    static void Describe(TypeBuilder<Animator>& t) { t.Field("speed", &Animator::speed); }

private:
    std::map<std::string, bool> triggers_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::vector<std::string> history_;
};

}  // namespace engine
