#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

// The boot screen's loader: loads the menu scene ("Main") in the background and shows how far it got.
class LoadDataFirstScene : public engine::Behaviour {
public:
    engine::Handle<engine::Slider> loading;       // 0..1
    engine::Handle<engine::Text> percentLoading;  // "50%"

    void Awake() override;
    // Begins the loading routine again (the boot screen's retry button).
    void LoadScene();

    // The share a load's progress shows: progress ÷ 0.9, within 0..1 (the engine stops at 0.9 while
    // activation is held).
    static float Share(float progress);
    // "50%" for a share of 0.5: whole percent, cut toward zero.
    static std::string PercentText(float share);

    static void Describe(engine::TypeBuilder<LoadDataFirstScene>& t);

private:
    engine::Routine LoadRoutine();
    void Show(float progress);
    std::shared_ptr<engine::AsyncOperation> op_;
};

}  // namespace game
