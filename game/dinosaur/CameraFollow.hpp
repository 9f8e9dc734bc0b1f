#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

// On the level camera: sits at the dinosaur's camera anchor, or at the anchor of the weapon in hand.
class CameraFollow : public engine::Behaviour {
public:
    static inline engine::Handle<CameraFollow> Instance;
    static CameraFollow* Get() { return Instance.Get(); }

    void Awake() override { Instance = this; }
    void LateUpdate() override;
    static void Describe(engine::TypeBuilder<CameraFollow>&) {}
};

}  // namespace game
