/*
 * Converts drags and the pad's right stick into a camera direction, then aims everything along it.
 * Input only accumulates in xRot and yRot through Turn; once per Update, Aim clamps them, turns
 * the camera and the dinosaur, casts a ray and places the marker. Weapons such as the laser read
 * isClicking, target and tfHit from here.
 */
#include "game/dinosaur/SensitivityWeapon.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/BulletWeapon.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/menu/SettingController.hpp"

namespace game {

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so negative results are shifted up: -30 becomes 330, while
    // 750 becomes 30.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d;
}
}  // namespace

float SensitivityWeapon::ClampPitch(float degrees) {
    // Pitch counts downwards from 0, so looking up sits just below 360. For example 90 is held at
    // 70, 250 at 300, and 330 (30 degrees up) passes unchanged.
    const float p = Wrap360(degrees);
    if (p > 70.0f && p < 200.0f) return 70.0f;
    if (p > 200.0f && p < 300.0f) return 300.0f;
    return p;
}

void SensitivityWeapon::Awake() {
    Instance = this;
    // The aiming sensitivity the player chose in an earlier level's settings.
    if (engine::Prefs::HasKey(SettingController::KEY_SENSITIVITY))
        smooth = engine::Prefs::GetFloat(SettingController::KEY_SENSITIVITY, smooth);
}

void SensitivityWeapon::OnEnable() {
    // A press left over from the last time the area was open must not count now. The angles are
    // then reread so that the first Aim continues from the current view instead of jumping to old
    // values.
    isClicking = false;
    pointerDown_ = false;
    ReadCamera();
}

void SensitivityWeapon::ReadCamera() {
    const CameraFollow* cam = CameraFollow::Get();
    if (cam == nullptr) return;
    // From the view direction rather than the stored angles: Euler angles read back from a rotation
    // may come out as an equivalent triple with pitch and yaw both flipped.
    const glm::vec3 f = cam->transform().forward();
    // A forward of (1, 0, 0) gives a yaw of 90. A forward with y = 0.5 gives asin(-0.5) = -30,
    // stored as 330. The clamp keeps a rounding excess beyond 1 from making asin return NaN.
    yRot = glm::degrees(std::atan2(f.x, f.z));
    xRot = Wrap360(glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f))));
}

void SensitivityWeapon::OnPointerDown(const engine::PointerEventData& e) {
    pointerDown_ = true;
    prevPos = e.canvasPosition;
}

void SensitivityWeapon::OnPointerUp(const engine::PointerEventData&) { pointerDown_ = false; }

void SensitivityWeapon::OnDrag(const engine::PointerEventData& e) {
    if (!pointerDown_) return;
    // Canvas units grow upwards: dragging up looks up.
    const glm::vec2 d = e.canvasPosition - prevPos;
    prevPos = e.canvasPosition;
    // Dragging 10 units up at smooth 5 and 60 frames a second changes the pitch by -10 * 5 / 60,
    // about -0.83 degrees.
    Turn(-d.y * smooth * engine::Time::deltaTime(), d.x * smooth * engine::Time::deltaTime());
}

void SensitivityWeapon::Turn(float pitchDegrees, float yawDegrees) {
    xRot = Wrap360(xRot + pitchDegrees);
    yRot += yawDegrees;
}

void SensitivityWeapon::Update() {
    const auto& in = engine::Input::Get();
    const float rx = in.GetPadAxis(engine::PadAxis::RightX), ry = in.GetPadAxis(engine::PadAxis::RightY);
    if (rx != 0.0f || ry != 0.0f) {
        const float step = PAD_DEGREES_PER_SECOND * engine::Time::deltaTime();
        Turn(ry * step, rx * step);  // the pad's y grows downwards: pushing down looks down
    }
    isClicking = pointerDown_ || keyHeld;
    Aim();
}

void SensitivityWeapon::Aim() {
    CameraFollow* cam = CameraFollow::Get();
    if (cam == nullptr) return;
    xRot = ClampPitch(xRot);
    // Keeps the yaw from growing without limit; it may stay negative, which is the same direction.
    yRot = std::fmod(yRot, 360.0f);
    cam->transform().SetLocalEulerAngles(glm::vec3(xRot, yRot, 0.0f));

    PlayerController* player = PlayerController::Get();
    if (player != nullptr)
        player->transform().SetEulerAngles(glm::vec3(0.0f, yRot + (player->isReverse ? 180.0f : 0.0f), 0.0f));

    // Read after the camera has turned, so the ray follows this frame's view.
    const glm::vec3 from = cam->transform().position();
    const glm::vec3 dir = cam->transform().forward();
    // The nearest thing along the view that is not the dinosaur itself (the camera sits behind it).
    const engine::RaycastHit* best = nullptr;
    // `best` points into this container, so it must outlive every use of `best` below.
    const auto hits = engine::Physics::RaycastAll(from, dir, AIM_RAY_METRES);
    for (const auto& h : hits)
        if (h.gameObject != nullptr && !BulletWeapon::IsShooter(*h.gameObject) &&
            (best == nullptr || h.distance < best->distance))
            best = &h;
    // With nothing in range, tfHit and the marker keep their last values.
    if (best == nullptr) return;
    tfHit = best->gameObject;
    if (!target) return;
    engine::Transform& t = target->transform();
    // Half a metre off the surface along its normal: a hit at x = 10 on a wall facing -x puts the
    // marker at 9.5.
    t.SetPosition(best->point + best->normal * 0.5f);
    // Normalising a near-zero normal would give NaN, so straight up stands in for it.
    const glm::vec3 n = glm::length(best->normal) > 1e-4f ? glm::normalize(best->normal) : glm::vec3(0, 1, 0);
    t.SetRotation(glm::rotation(glm::vec3(0, 1, 0), n));
    target->SetActive(true);
    if (player != nullptr)
        if (WeaponItem* gun = player->Gun()) {
            engine::Transform& part = gun->AimPart().transform();
            const glm::vec3 d = t.position() - part.position();
            // Turns the gun's aiming part so its +z points at the marker, skipped when the two
            // nearly coincide and no direction exists.
            if (glm::length(d) > 1e-4f) part.SetRotation(glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0)));
        }
}

void SensitivityWeapon::Describe(engine::TypeBuilder<SensitivityWeapon>& t) {
    t.Field("smooth", &SensitivityWeapon::smooth).Field("target", &SensitivityWeapon::target);
}

}  // namespace game
