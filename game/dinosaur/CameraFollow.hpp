#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/dinosaur/CameraView.hpp"

namespace game {

// On the level camera: follows the dinosaur's camera anchor, or the anchor of the weapon in hand, and
// keeps the view of the dinosaur clear of what stands in the way (CameraView).
class CameraFollow : public engine::Behaviour {
public:
    static inline engine::Handle<CameraFollow> Instance;
    static CameraFollow* Get() { return Instance.Get(); }

    CameraView view;

    void Awake() override { Instance = this; }
    void LateUpdate() override;
    void OnDisable() override { view.Release(); }
    static void Describe(engine::TypeBuilder<CameraFollow>&);
};

}  // namespace game
