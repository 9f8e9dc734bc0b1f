/*
 * Regroups the map objects that overlap its trigger, then takes the trigger apart. Each
 * OnTriggerEnter deals with one object and starts RemoveSoon, whose short wait leaves time for the
 * other overlaps of the same physics step before the colliders, the body and this component are
 * destroyed.
 */
#include "game/level/DisableMap.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"

namespace game {

namespace {
bool Named(const engine::GameObject* go, const char* name) { return go != nullptr && go->name == name; }
}  // namespace

bool DisableMap::Sorted(const std::string& tag) {
    return tag == TAG_CAN_DESTROY_5_POINT || tag == TAG_CAN_DESTROY || tag == TAG_PEOPLE || tag == TAG_CAR ||
           tag == TAG_HOUSE || tag == TAG_TREE;
}

void DisableMap::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::GameObject* go = body != nullptr ? body->gameObject() : other.gameObject();
    if (Sorted(go->tag) && parent) {
        engine::GameObject* up = go->parent();
        // A direct child of "Map" moves alone. Otherwise the parent moves with all its parts,
        // unless it or its own parent is named "region", which leaves objects already grouped
        // there in place.
        if (Named(up, "Map")) {
            go->SetParent(parent.Get(), true);
        } else if (up != nullptr && !Named(up, "region") && !Named(up->parent(), "region")) {
            up->SetParent(parent.Get(), true);
        }
    }
    StartRoutine(RemoveSoon());
}

engine::Routine DisableMap::RemoveSoon() {
    co_await engine::Wait{0.01f};
    auto& world = engine::World::Get();
    for (const auto& c : gameObject()->components())
        if (dynamic_cast<engine::Collider*>(c.get()) != nullptr || dynamic_cast<engine::Rigidbody*>(c.get()) != nullptr)
            world.Destroy(c.get());
    world.Destroy(this);
}

void DisableMap::Describe(engine::TypeBuilder<DisableMap>& t) { t.Field("parent", &DisableMap::parent); }

}  // namespace game
