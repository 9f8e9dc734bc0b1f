#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/ComponentCast.hpp"
#include "engine/core/Tracked.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Scene;
struct TypeInfo;

// A node of a scene: name, tag, active flags, transform, ordered children and owned components.
// Child order is meaningful: pools hand out the first inactive child by index.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Tracked<int> layer{0};  // counted: the physics notices an edit at its next step

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Room for `n` children, so that objects later parented here (a pool's slots) do not allocate.
    void ReserveChildren(size_t n) { children_.reserve(n); }
    GameObject* GetChild(int i) const {
        STOMPOLIS_ASSERT(i >= 0 && i < childCount(), "GetChild: index outside the child list");
        return children_[static_cast<size_t>(i)].get();
    }
    int GetSiblingIndex() const;
    // Moves this object under `parent` (nullptr: a root of its scene), at the end of the child list.
    // With worldPositionStays the world placement is kept, otherwise the local values are.
    // Refused, with an error, while the current parent is walking its children to activate or
    // deactivate them (a child moving itself in Awake, OnEnable or OnDisable): the walk would skip the
    // next sibling. World::DeferSetParent does the same move at the end of the frame.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // True while this object walks its children to activate or deactivate them.
    bool walkingChildren() const { return walkingChildren_ > 0; }
    // Finds a descendant by a slash-separated path of names ("Body/Head").
    GameObject* FindChild(const std::string& path) const;
    bool IsDestroyed() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adopts a component made elsewhere (the loader and cloning use it).
    Component* AddComponentInstance(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

private:
    friend class Scene;
    friend class World;
    friend class Component;

    void PropagateActivation();
    void PropagateDeactivation();
    void SetSceneRecursive(Scene* s);
    void RefreshHierarchyFlag();
    void AttachComponent(Component* c);

    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    uint16_t walkingChildren_ = 0;  // nested activation walks over children_ under way
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) raw->SetCallbackMask(CallbackMaskOf<T>());
    AddComponentInstance(std::move(owned));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (includeInactive || ch->activeInHierarchy_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g != nullptr; g = g->parent_)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
}

inline Transform& Component::transform() const { return owner_->transform(); }
inline const std::string& Component::name() const { return owner_->name; }
inline const std::string& Component::tag() const { return owner_->tag; }

}  // namespace engine
