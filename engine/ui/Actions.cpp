/*
 * Keeps one process-wide table from names to callables, which Invoke searches by exact string at
 * the moment of the call.
 */
#include "engine/ui/Actions.hpp"

#include <map>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
// Built on first use, so a Register call made while other globals are still being initialised
// finds a constructed table.
std::map<std::string, Actions::Fn>& ActionTable() {
    static std::map<std::string, Actions::Fn> table;
    return table;
}
}  // namespace

// Registering a name again replaces the earlier function.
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
