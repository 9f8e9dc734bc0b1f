#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace game {

// The aiming area, shown while a weapon is in hand: a drag turns the level camera (pitch and yaw), the
// dinosaur turns with the camera, and the aim marker `target` sits on whatever the camera looks at.
// Pitch is kept between 70° down and 60° up. A finger on the area (or, on a keyboard or pad, the fire key
// held) is what keeps the flame and the laser burning.
class SensitivityWeapon : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IDragHandler {
public:
    static inline engine::Handle<SensitivityWeapon> Instance;
    static SensitivityWeapon* Get() { return Instance.Get(); }

    static constexpr float AIM_RAY_METRES = 100.0f;
    // The pad's right stick at full tilt turns the camera this many degrees a second.
    static constexpr float PAD_DEGREES_PER_SECOND = 90.0f;

    float smooth = 5.0f;                        // degrees per canvas unit dragged, per second of frame time
    engine::Handle<engine::GameObject> target;  // the aim marker; the shots fly at it
    bool isClicking = false;
    engine::Handle<engine::GameObject> tfHit;  // what the aim ray hit last
    glm::vec2 prevPos{0.0f};
    float xRot = 0.0f;  // this frame's clamped pitch, degrees in [0, 360)
    float yRot = 0.0f;  // the camera's yaw, degrees
    // Set by the keyboard and pad controls: a held fire key counts as a finger on the area.
    bool keyHeld = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;

    // Turns the camera by a pitch and yaw step in degrees (drags and the pad's right stick).
    void Turn(float pitchDegrees, float yawDegrees);
    // The pitch clamp: anything between 70 and 200 becomes 70, between 200 and 300 becomes 300 (degrees
    // in [0, 360); 200 itself is left alone).
    static float ClampPitch(float degrees);

    static void Describe(engine::TypeBuilder<SensitivityWeapon>& t);

private:
    // The camera's pitch and yaw taken from where it looks, when the area opens.
    void ReadCamera();
    void Aim();
    bool pointerDown_ = false;
};

}  // namespace game
