#include "game/city/TreeFall.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/city/Tumble.hpp"
#include "game/core/Layers.hpp"
#include "game/core/Tags.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

namespace {

// Trees meet the dinosaur's body and nothing else. The matrix is global: set once, and only when it
// is not yet so (a change re-pairs the whole world).
void KeepTreesApart() {
    if (!engine::Physics::LayersCollide(TREE_LAYER, TREE_LAYER)) return;
    for (int layer = 0; layer < engine::Physics::LAYER_COUNT; ++layer)
        engine::Physics::SetLayerCollision(TREE_LAYER, layer, layer == PLAYER_LAYER);
}

}  // namespace

void TreeFall::Awake() {
    KeepTreesApart();
    gameObject()->layer = TREE_LAYER;
    standing_ = transform().rotation();
}

void TreeFall::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* giant = other.gameObject();
    if (fallen_ || other.isTrigger || giant == nullptr || giant->tag != TAG_PLAYER) return;
    fallen_ = true;
    ++BodyStats::Get().treesFelled;
    const engine::Transform& g = giant->transform();
    glm::vec3 middle = g.position();
    if (const auto* box = giant->GetComponent<engine::BoxCollider>()) middle = g.TransformPoint(box->center);
    const glm::vec3 away = Tumble::AwayFrom(middle, g.forward(), transform().position());
    // It lies where it fell; nothing needs to meet it again.
    if (auto* volume = gameObject()->GetComponent<engine::Collider>()) volume->SetEnabled(false);
    if (engine::GameObject* debris = gameObject()->FindChild("Debris")) {
        // Leaves and splinters settle on the ground the tree stands on.
        for (engine::ParticleSystem* ps : debris->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->floorHeight = transform().position().y;
        debris->SetActive(true);
    }
    if (SoundManager* sound = SoundManager::Get()) sound->PlayCrash(SoundChannel::FIRST_EFFECT);
    StartRoutine(Fall(glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), away))));
}

engine::Routine TreeFall::Fall(glm::vec3 axis) {
    const float seconds = std::max(fallSeconds, 0.05f);
    float t = 0.0f;
    while (t < seconds) {
        co_await engine::NextFrame{};
        t = std::min(seconds, t + engine::Time::deltaTime());
        const float share = t / seconds;
        // Falling over about its foot: the angle grows with the square of the time.
        transform().SetRotation(glm::angleAxis(glm::radians(fallDegrees * share * share), axis) * standing_);
    }
}

void TreeFall::Describe(engine::TypeBuilder<TreeFall>& t) {
    t.Field("fallDegrees", &TreeFall::fallDegrees).Field("fallSeconds", &TreeFall::fallSeconds);
}

}  // namespace game
