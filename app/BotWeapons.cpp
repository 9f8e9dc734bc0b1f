#include "app/BotWeapons.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Slider.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/Flame.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/level/UIMapManager.hpp"

namespace {

constexpr float PICK_UP_METRES = 45.0f;
constexpr float REACH_METRES = 70.0f;        // projectiles and the laser
constexpr float FLAME_REACH_METRES = 18.0f;  // the flame is short
constexpr float ON_TARGET_DEGREES = 2.5f;
constexpr int GIVE_UP_FRAMES = 5 * 60;
constexpr float HURT_SHARE = 0.5f;  // no shot this long after taking it: put it back
constexpr int COOLDOWN_FRAMES = 3 * 60;
constexpr int HOLD_FRAMES = 10 * 60;

constexpr engine::Key SLOT_KEYS[] = {engine::Key::Num1, engine::Key::Num2, engine::Key::Num3, engine::Key::Num4};

float Reach(const game::WeaponItem& w) {
    return w.beam && dynamic_cast<game::Flame*>(w.beam.Get()) != nullptr ? FLAME_REACH_METRES : REACH_METRES;
}

bool WorthAWeapon(const engine::GameObject& go) {
    return go.tag == "Car" || go.tag == "House" || go.tag == "Tank" || go.tag == "ArmyCar";
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float Wrap180(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

}  // namespace

bool BotWeapons::OnGround(const engine::GameObject& go) {
    const auto* item = go.GetComponent<game::WeaponItem>();
    return item != nullptr && go.activeInHierarchy() && item->OnGround();
}

engine::GameObject* BotWeapons::PickUpNearby(const glm::vec3& at,
                                             const std::vector<engine::Handle<engine::GameObject>>& candidates) const {
    const game::UIMapManager* hud = game::UIMapManager::Get();
    if (hud == nullptr) return nullptr;
    const bool slotFree =
        std::any_of(hud->weapons.begin(), hud->weapons.end(), [](const auto& s) { return s && s->id == -1; });
    if (!slotFree) return nullptr;
    engine::GameObject* best = nullptr;
    float bestDistance = PICK_UP_METRES;
    for (const auto& h : candidates) {
        engine::GameObject* go = h.Get();
        if (go == nullptr || !go->activeInHierarchy() || go->tag != "Gun" || !OnGround(*go)) continue;
        const float d = Flat(go->transform().position(), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = go;
        }
    }
    return best;
}

void BotWeapons::ReleaseKeys() {
    auto& in = engine::Input::Get();
    // A press lasts one frame, as a finger's tap would.
    if (numDown_) {
        for (engine::Key k : SLOT_KEYS) in.SetKey(k, false);
        numDown_ = false;
    }
    if (spaceDown_) in.SetKey(engine::Key::Space, spaceDown_ = false);
    if (escapeDown_) in.SetKey(engine::Key::Escape, escapeDown_ = false);
}

void BotWeapons::Aim(const engine::GameObject& target) {
    auto& in = engine::Input::Get();
    const game::CameraFollow* cam = game::CameraFollow::Get();
    const game::SensitivityWeapon* aim = game::SensitivityWeapon::Get();
    if (cam == nullptr || aim == nullptr) return;
    // People and cars at their middle, buildings a little up their face.
    const float lift = target.tag == "House" ? 4.0f : 0.8f;
    const glm::vec3 d = target.transform().position() + glm::vec3(0.0f, lift, 0.0f) - cam->transform().position();
    if (glm::length(d) < 1e-3f) return;
    const float wantYaw = glm::degrees(std::atan2(d.x, d.z));
    const float wantPitch = glm::degrees(std::asin(std::clamp(-d.y / glm::length(d), -1.0f, 1.0f)));
    const float pitch = aim->xRot > 180.0f ? aim->xRot - 360.0f : aim->xRot;
    yawError_ = Wrap180(wantYaw - aim->yRot);
    pitchError_ = wantPitch - pitch;
    // Full tilt far off, easing in near the target so it does not overshoot.
    in.SetPadAxis(engine::PadAxis::RightX, std::clamp(yawError_ / 10.0f, -1.0f, 1.0f));
    in.SetPadAxis(engine::PadAxis::RightY, std::clamp(pitchError_ / 10.0f, -1.0f, 1.0f));
}

BotWeapons::Legs BotWeapons::BeforeFrame(engine::GameObject* target, const glm::vec3& at) {
    auto& in = engine::Input::Get();
    ReleaseKeys();
    game::UIMapManager* hud = game::UIMapManager::Get();
    const game::PlayerController* player = game::PlayerController::Get();
    if (hud == nullptr || player == nullptr) return Legs::Walk;
    const game::WeaponItem* gun = player->Gun();

    if (gun == nullptr) {
        if (frames_ > 0) {
            // The weapon went (spent or put back): let go of the stick and the trigger.
            frames_ = 0;
            fired_ = false;
            in.SetPadAxis(engine::PadAxis::RightX, 0.0f);
            in.SetPadAxis(engine::PadAxis::RightY, 0.0f);
            in.SetPadAxis(engine::PadAxis::TriggerRight, 0.0f);
            cooldown_ = std::max(cooldown_, COOLDOWN_FRAMES / 3);
        }
        if (cooldown_ > 0) {
            --cooldown_;
            return Legs::Walk;
        }
        // People killed by a weapon count for nothing: weapons are for vehicles and buildings. Standing
        // to aim while hurt is asking for it.
        const float maxHealth = hud->Hp ? hud->Hp->maxValue : 0.0f;
        if (target == nullptr || !WorthAWeapon(*target) || player->health < HURT_SHARE * maxHealth) return Legs::Walk;
        const float distance = Flat(target->transform().position(), at);
        for (size_t i = 0; i < hud->weapons.size() && i < 4; ++i) {
            const auto& slot = hud->weapons[i];
            if (!slot || slot->id == -1 || !slot->weapon || distance > Reach(*slot->weapon)) continue;
            in.SetKey(SLOT_KEYS[i], true);
            numDown_ = true;
            aimAt_ = target;
            return Legs::Stand;
        }
        return Legs::Walk;
    }

    ++frames_;
    // Keep on the target it took the weapon for while it stands; then whatever the bot goes for next.
    if (!aimAt_ || !aimAt_->activeInHierarchy()) aimAt_ = target;
    if (aimAt_) Aim(*aimAt_);
    const bool onTarget = std::abs(yawError_) < ON_TARGET_DEGREES && std::abs(pitchError_) < ON_TARGET_DEGREES;
    if (!fired_ && onTarget && frames_ > 20) {
        in.SetKey(engine::Key::Space, spaceDown_ = true);
        fired_ = true;
    }
    // A beam burns only while held.
    in.SetPadAxis(engine::PadAxis::TriggerRight, fired_ && gun->isLaser ? 1.0f : 0.0f);
    // No shot this long after taking it, or still in hand long after the first (a weapon that needs more
    // presses than the bot gives, or a target out of sight): put it back and walk on.
    if ((!fired_ && frames_ > GIVE_UP_FRAMES) || frames_ > HOLD_FRAMES) {
        in.SetKey(engine::Key::Escape, escapeDown_ = true);
        cooldown_ = COOLDOWN_FRAMES;
    }
    return Legs::Stand;
}
