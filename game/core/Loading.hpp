#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Slider.hpp"

namespace game {

// The menu's scene loader: records the chosen build index and the mode flags, shows the loading panel,
// holds the new scene back for more than three seconds, and asks for an interstitial as it lets it in.
class Loading : public engine::Behaviour {
public:
    static constexpr float PANEL_SECONDS = 1.0f;  // the panel shows this long before the load begins
    static constexpr float HOLD_SECONDS = 3.0f;   // the load is held back at least this long

    int mapSelected = 1;                 // the build index to load next
    engine::Handle<engine::Slider> bar;  // optional: fills over the wait, for the eye only

    // 7 the mini game, 6 the sandbox, anything else a city level.
    void SetMapSelect(int map);
    void LoadScene();
    void LoadingProgressValue() { LoadScene(); }
    void ResetData() { LoadScene(); }

    // The load in flight, for tests and the bot; null before LoadScene.
    const engine::AsyncOperation* operation() const { return op_.get(); }

    static void Describe(engine::TypeBuilder<Loading>& t);

private:
    engine::Routine LoadRoutine();
    std::shared_ptr<engine::AsyncOperation> op_;
    bool loading_ = false;
};

}  // namespace game
