#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

// A settings row that shows the focus setting as ON or OFF and switches it when its button is pressed
// (button action "FocusToggle.Toggle").
class FocusToggle : public engine::Behaviour {
public:
    engine::Handle<engine::Text> value;

    void Start() override { Refresh(); }
    void Toggle();
    void Refresh();

    static void Describe(engine::TypeBuilder<FocusToggle>& t);
};

}  // namespace game
