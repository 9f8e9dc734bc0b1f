#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

// How a building shows the damage it has taken before it falls, so that leaning on one plainly works:
// its walls darken with soot and cracks, chunks drop from its top edge at every hit, smoke rises once
// it is badly hurt, and near the end it leans away from whoever is pushing it. All of it is on the
// model child and the effect it carries; the collider and the building's rules do not change.
class BuildingWear {
public:
    static constexpr float SOOT = 0.45f;            // walls darken by this fraction at no health left
    static constexpr float SMOKE_FROM = 0.35f;      // wear from which smoke rises
    static constexpr float MAX_SMOKE_RATE = 16.0f;  // puffs per second at no health left
    static constexpr float TILT_FROM = 0.55f;       // wear from which it leans
    static constexpr float MAX_TILT = 6.0f;         // degrees at no health left

    // How worn a building of `maxHealth` is at `health`: 0 untouched, 1 at 0 health (and below).
    static float WearOf(int health, int maxHealth);

    // Remembers the building's own colours and pose; on its first frame.
    void Start(engine::GameObject& building);
    // Shows wear `wear` (0..1) after a hit coming from `from` (world position).
    void Hit(engine::GameObject& building, float wear, const glm::vec3& from);
    // The dust of its fall.
    void Collapse(engine::GameObject& building);

    float wear() const { return wear_; }
    float tilt() const { return tilt_; }   // degrees it leans now
    float height() const { return top_; }  // metres from its foot to its top

private:
    engine::ParticleSystem* Effect(engine::GameObject& building, const char* part);

    std::vector<std::pair<engine::Handle<engine::MeshRenderer>, engine::Color>> colours_;
    engine::Handle<engine::GameObject> effect_;
    glm::quat modelRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size_{0.0f};  // the collider's box, metres
    float top_ = 0.0f;      // the collider's top above the object, metres
    float wear_ = 0.0f;
    float tilt_ = 0.0f;
};

}  // namespace game
