/*
 * Ties a collider's life to the physics world: enabling attaches it, disabling or destroying
 * detaches it, and the queries read the body and part that the PhysicsSystem recorded in link_.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

Collider::~Collider() {
    // A collider freed without being disabled (a fixture, a template store) must not stay listed.
    PhysicsSystem::Detach(*this, false);
    // Must come after Detach, which still works on this collider's link.
    delete link_.spare;
}

void Collider::OnEnable() { PhysicsSystem::Attach(*this); }
void Collider::OnDisable() { PhysicsSystem::Detach(*this); }
void Collider::MarkChanged() { PhysicsSystem::Requeue(*this); }

Rigidbody* Collider::attachedRigidbody() const {
    // While placed, the body knows its Rigidbody; otherwise the hierarchy is searched.
    if (link_.body != nullptr && link_.body->rigidbody != nullptr) return link_.body->rigidbody;
    return gameObject() != nullptr ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

bool Collider::GetBounds(glm::vec3& min, glm::vec3& max) const {
    const PhysicsBody* body = link_.body;
    if (body == nullptr || link_.part < 0) return false;
    const BodyPart& part = body->parts[static_cast<size_t>(link_.part)];
    btTransform where = body->object->getWorldTransform();
    // A Rigid body holds many parts, each with its own offset; for the other kinds the object's
    // transform is already the shape's.
    if (body->kind == PhysicsBody::Kind::Rigid) where = where * part.local;
    btVector3 mn, mx;
    part.shape.shape->getAabb(where, mn, mx);
    min = ToGlm(mn);
    max = ToGlm(mx);
    return true;
}

std::string Collider::ObjectPath() const {
    std::string path;
    // Walks upwards and prepends, so Lid under Crate gives "/Crate/Lid".
    for (const GameObject* g = gameObject(); g != nullptr; g = g->parent()) path = "/" + g->name + path;
    return path.empty() ? "(no object)" : path;
}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
}

}  // namespace engine
