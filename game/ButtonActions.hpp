#pragma once
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Actions.hpp"

namespace game {

// Binds a button action to a method of the component T found on the target object.
template <class T, class Fn>
void BindAction(const char* name, Fn fn) {
    engine::Actions::Register(name, [fn, name](engine::GameObject& target, int arg) {
        if (T* c = target.GetComponent<T>())
            fn(*c, arg);
        else
            engine::Log::Error("button action '{}': object '{}' has no such component", name, target.name);
    });
}

}  // namespace game
