/*
 * Holds the value rules of sliders and the path of a button press: Press runs the button's named
 * actions through the Actions table, then its onClick listeners.
 */
#include "engine/ui/Widgets.hpp"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {

// If maxValue lies below minValue the range shrinks to minValue: with a minimum of 5 and a maximum
// of 2, a value of 3 becomes 5.
void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, std::max(minValue, maxValue)); }

void Slider::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping, so pushing further past the end of the range notifies nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

bool Button::Press() {
    if (!interactable || gameObject() == nullptr || !gameObject()->activeInHierarchy()) return false;
    for (const auto& c : calls) Actions::Invoke(c.action, c.target.Get(), c.arg);
    onClick.Invoke();
    return true;
}

namespace {
std::map<std::string, Actions::Fn>& ActionTable() {
    // Built on first use, so Register also works from static initialisers in other source files.
    static std::map<std::string, Actions::Fn> table;
    return table;
}
}  // namespace

void Actions::Register(const std::string& name, Fn fn) { ActionTable()[name] = std::move(fn); }
bool Actions::Has(const std::string& name) { return ActionTable().count(name) != 0; }

bool Actions::Invoke(const std::string& name, GameObject* target, int arg) {
    auto it = ActionTable().find(name);
    if (it == ActionTable().end()) {
        Log::Error("button action '{}' is not known to the game", name);
        return false;
    }
    if (target == nullptr) {
        Log::Error("button action '{}' has no target object", name);
        return false;
    }
    it->second(*target, arg);
    return true;
}

}  // namespace engine
