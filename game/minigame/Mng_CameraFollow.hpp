#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

// The mini game's camera rig: eases after the runner along the track, 7 m behind it, or 10 m while the
// chasing vehicle is shown. Shakes go to `shake` (the camera itself, a child of the rig), so they never
// fight the follow tween on the rig.
class Mng_CameraFollow : public engine::Behaviour {
public:
    static inline engine::Handle<Mng_CameraFollow> Instance;
    static Mng_CameraFollow* Get() { return Instance.Get(); }

    static constexpr float BEHIND = 7.0f, BEHIND_WITH_CAR = 10.0f, EASE_SECONDS = 0.2f;

    bool isShowCar = false;
    engine::Handle<engine::GameObject> shake;  // what the shakes move; the rig itself when unset

    void Awake() override { Instance = this; }
    void Update() override;
    // Shakes the camera (see Tweens::ShakePosition for the parameters).
    void Shake(float duration, const glm::vec3& strength);

    static void Describe(engine::TypeBuilder<Mng_CameraFollow>& t);

private:
    engine::Tween follow_;
    engine::Tween shake_;
};

}  // namespace game
