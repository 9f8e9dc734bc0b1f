#pragma once
#include <string>

#include "engine/core/Object.hpp"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

// Something attached to a GameObject. Plain components only hold data (widget state, colliders);
// behaviours (Behaviour.hpp) also receive the lifecycle calls.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), type_(other.type_) {}
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    // Registry entry of the concrete type, when it was registered (needed to clone and to load it).
    const TypeInfo* Type() const { return type_; }

protected:
    // Called when the owner becomes active in the hierarchy for the first time or later; plain components
    // ignore it, behaviours turn it into the lifecycle calls.
    virtual void OnOwnerActivated() {}
    virtual void OnOwnerDeactivated() {}
    virtual void OnOwnerDestroyed() {}

private:
    friend class GameObject;
    friend class World;
    friend class TypeRegistry;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

}  // namespace engine
