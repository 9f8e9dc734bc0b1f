#pragma once
#include <functional>
#include <string>

namespace engine {

class GameObject;

// Named actions that scene data may bind to buttons; the game registers its own at start-up.
class Actions {
public:
    using Fn = std::function<void(GameObject& target, int arg)>;
    static void Register(const std::string& name, Fn fn);
    static bool Has(const std::string& name);
    // Runs the action; an unknown name or a missing target is reported, not fatal.
    static bool Invoke(const std::string& name, GameObject* target, int arg);
};

}  // namespace engine
