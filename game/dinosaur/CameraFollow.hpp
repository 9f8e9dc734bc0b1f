#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/dinosaur/CameraView.hpp"

namespace game {

// On the level camera: follows the dinosaur's camera anchor, or the anchor of the weapon in hand, and
// keeps the view of the dinosaur clear of what stands in the way (CameraView); fits the picture to the
// screen's shape (CameraFraming).
class CameraFollow : public engine::Behaviour {
public:
    static inline engine::Handle<CameraFollow> Instance;
    static CameraFollow* Get() { return Instance.Get(); }

    CameraView view;

    void Awake() override { Instance = this; }
    void LateUpdate() override;
    void OnDisable() override { view.Release(); }
    static void Describe(engine::TypeBuilder<CameraFollow>&);

private:
    float sceneField_ = -1.0f;  // the camera's field of view as the scene set it; negative until read
};

}  // namespace game
