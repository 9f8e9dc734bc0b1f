#include "engine/anim/Animator.hpp"

namespace engine {

void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    // Bounded, so a long play neither grows memory nor allocates once the buffer is full.
    if (history_.capacity() < HISTORY) history_.reserve(HISTORY);
    if (history_.size() == HISTORY) history_.erase(history_.begin());
    history_.push_back(name);
}
void Animator::ResetTrigger(const std::string& name) { triggers_[name] = false; }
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

}  // namespace engine
