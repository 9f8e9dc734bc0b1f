/*
 * Turns a building's lost health into visible damage: darker walls, falling chunks, smoke and a
 * lean. Start records the undamaged colours, pose and box size, and each Hit works out the new
 * look from those records, so repeated hits do not compound. The particle effect is created when
 * first needed and kept for later hits; Collapse then stops its smoke, lowers its floor to the
 * street and adds separate dust.
 */
#include "game/city/BuildingWear.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/city/Shake.hpp"
#include "game/core/DataManager.hpp"

namespace game {

namespace {

constexpr float DUST_SECONDS = 5.0f;  // the collapse's dust is gone by then

}  // namespace

// With a maximum of 100, health 40 gives 0.6, and health -20 would give 1.2 but is held at 1. A
// maximum of 0 counts as unworn, which avoids dividing by zero.
float BuildingWear::WearOf(int health, int maxHealth) {
    if (maxHealth <= 0) return 0.0f;
    return std::clamp(1.0f - static_cast<float>(health) / static_cast<float>(maxHealth), 0.0f, 1.0f);
}

void BuildingWear::Start(engine::GameObject& building) {
    colours_.clear();
    if (engine::GameObject* model = building.FindChild(MODEL_CHILD)) {
        modelRotation_ = model->transform().localRotation();
        std::vector<engine::MeshRenderer*> renderers;
        model->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
        for (engine::MeshRenderer* r : renderers) colours_.emplace_back(r, r->color);
    }
    if (const auto* box = building.GetComponent<engine::BoxCollider>()) {
        // The box is in the object's own units, so the world scale turns it into metres: centre 5,
        // height 10 and scale 2 put the top at (5 + 5) x 2 = 20.
        const glm::vec3 scale = building.transform().lossyScale();
        size_ = box->size * scale;
        top_ = (box->center.get().y + box->size.get().y * 0.5f) * scale.y;
    }
}

// Creates the effect on the first request and reuses it afterwards, so a building that was not hit
// carries none. Null means that the data, its effect or the named part is absent, and callers must
// test for it.
engine::ParticleSystem* BuildingWear::Effect(engine::GameObject& building, const char* part) {
    if (!effect_) {
        const DataManager* data = DataManager::Get();
        if (data == nullptr || !data->buildingWear) return nullptr;
        // Under the building's unit, so that it goes when the unit is switched off.
        engine::GameObject* unit = building.parent() != nullptr ? building.parent() : &building;
        engine::GameObject* fx = engine::World::Get().Instantiate(*data->buildingWear.get(), unit);
        fx->transform().SetPosition(building.transform().position() + glm::vec3(0.0f, top_, 0.0f));
        // What lands (the chunks) lands on the roof, or past its edge on the street at the building's foot.
        const float foot = building.transform().position().y;
        for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            // The emitting area stays a little inside the walls, at least 1 m a side: a building
            // 20 m wide gets 18 m, one of 0.5 m gets 1 m.
            ps->boxSize = glm::vec3(std::max(1.0f, size_.x * 0.9f), 0.5f, std::max(1.0f, size_.z * 0.9f));
            ps->floorHeight = foot + top_;
            ps->floorSize = glm::vec2(size_.x, size_.z);
            ps->groundHeight = foot;
        }
        effect_ = fx;
    }
    engine::GameObject* child = effect_->FindChild(part);
    return child != nullptr ? child->GetComponent<engine::ParticleSystem>() : nullptr;
}

void BuildingWear::Hit(engine::GameObject& building, float wear, const glm::vec3& from) {
    wear_ = std::clamp(wear, 0.0f, 1.0f);
    // Wear 0.6 leaves 1 - 0.45 x 0.6 = 0.73 of the original brightness, and full wear leaves 0.55.
    // Alpha is kept as it was.
    const float soot = 1.0f - SOOT * wear_;
    for (const auto& [h, base] : colours_)
        if (engine::MeshRenderer* r = h.Get()) r->color = {base.r * soot, base.g * soot, base.b * soot, base.a};

    if (engine::ParticleSystem* chunks = Effect(building, "Chunks")) chunks->Play();
    // The rate grows from 0 at the threshold, so smoke sets in without a jump: wear 0.6 gives 16 x
    // 0.25 / 0.65, about 6.2 puffs per second.
    if (engine::ParticleSystem* smoke = Effect(building, "Smoke"))
        smoke->rate = wear_ <= SMOKE_FROM ? 0.0f : MAX_SMOKE_RATE * (wear_ - SMOKE_FROM) / (1.0f - SMOKE_FROM);

    engine::GameObject* model = building.FindChild(MODEL_CHILD);
    if (model == nullptr || wear_ <= TILT_FROM) return;
    // Grows from 0 in the same way: wear 0.6 gives 6 x 0.05 / 0.45, about 0.67 degrees.
    tilt_ = MAX_TILT * (wear_ - TILT_FROM) / (1.0f - TILT_FROM);
    // Away from the push, about the model's foot (its origin stands on the ground).
    glm::vec3 away = building.transform().position() - from;
    // Dropping the height keeps the push level, so the lean axis is horizontal however tall the
    // attacker stands.
    away.y = 0.0f;
    // A push from almost straight above or from the building's own position has no direction, and
    // normalizing it could give NaN; any fixed direction will do.
    if (glm::length(away) < 0.01f) away = glm::vec3(1.0f, 0.0f, 0.0f);
    // Up crossed with the push direction gives the axis about which a positive angle tips the top
    // away: for a push toward +x it is -z.
    const glm::vec3 axisWorld = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(away)));
    // The model's rotation is relative to the building, so the world axis is brought into the
    // building's space first. The tilt is applied to the remembered pose, so each hit replaces the
    // last lean and does not add to it.
    const glm::vec3 axis = glm::inverse(building.transform().rotation()) * axisWorld;
    model->transform().SetLocalRotation(glm::angleAxis(glm::radians(tilt_), axis) * modelRotation_);
}

void BuildingWear::Collapse(engine::GameObject& building) {
    // Reads the handle directly, since going through Effect could create a new effect just to stop
    // it.
    if (engine::GameObject* fx = effect_.Get()) {
        if (engine::GameObject* smoke = fx->FindChild("Smoke"))
            if (auto* ps = smoke->GetComponent<engine::ParticleSystem>()) ps->Stop();
        // The roof is gone: what lay on it falls to the street.
        for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->floorHeight = ps->groundHeight;
    }
    const DataManager* data = DataManager::Get();
    if (data == nullptr || !data->collapseDust) return;
    engine::GameObject* unit = building.parent() != nullptr ? building.parent() : &building;
    // Created at a position and not under the unit, so the dust outlives the unit's switch-off and
    // needs its own timed removal.
    engine::GameObject* dust = engine::World::Get().Instantiate(*data->collapseDust.get(), unit->transform().position(),
                                                                glm::quat(1, 0, 0, 0));
    engine::World::Get().Destroy(dust, DUST_SECONDS);
}

}  // namespace game
