/*
 * Keeps the tree of scene objects and decides when components hear that their owner woke or went
 * to sleep. Two flags drive this: activeSelf_ is the object's own switch, while activeInHierarchy_
 * also needs an active parent or, for a root, a live scene. Switching an object or moving it ends
 * in one of the two Propagate walks if the second flag has to change; they call the components
 * first, then go down to the children. Each child is owned by the list it sits in, so a move hands
 * that ownership on.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TypeInfo.hpp"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

// The explicit clears matter: members are destroyed in reverse order of declaration, which would
// take the components before the children.
GameObject::~GameObject() {
    // Children first, then our components, so that no component outlives the object it names.
    children_.clear();
    components_.clear();
}

int GameObject::GetSiblingIndex() const {
    // A detached object is in no list; its own children stand in, never contain it, and the answer
    // falls through to 0.
    const auto& list =
        parent_ != nullptr ? parent_->children_ : (scene_ != nullptr ? scene_->roots_ : children_ /* detached */);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes; the parent's next activation walk reads
    // it.
    const bool contextActive = parent_ != nullptr ? parent_->activeInHierarchy_ : (scene_ != nullptr && scene_->live_);
    if (!contextActive) return;
    if (active)
        PropagateActivation();
    else
        PropagateDeactivation();
}

void GameObject::PropagateActivation() {
    if (activeInHierarchy_ || destroying_) return;
    // Set before the callbacks, so that they see an active object and a repeated call returns at
    // once.
    activeInHierarchy_ = true;
    // Index loops: a callback may add components or children; it may also deactivate us again.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) components_[i]->OnOwnerActivated();
    // While the children are walked none may leave the list (SetParent refuses): a removal would shift
    // the next sibling into the slot just visited and it would never wake. Additions only lengthen it.
    ++walkingChildren_;
    for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
        if (children_[i]->activeSelf_) children_[i]->PropagateActivation();
    --walkingChildren_;
}

void GameObject::PropagateDeactivation() {
    if (!activeInHierarchy_) return;
    activeInHierarchy_ = false;
    for (size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i) components_[i]->OnOwnerDeactivated();
    // A count, since walks can nest: a child's callback may reactivate this object, and the end of
    // that inner walk must not unlock the list while the outer one still stands in it.
    ++walkingChildren_;
    for (size_t i = 0; i < children_.size() && !activeInHierarchy_; ++i) children_[i]->PropagateDeactivation();
    --walkingChildren_;
}

void GameObject::RefreshHierarchyFlag() {
    const bool contextActive = parent_ != nullptr ? parent_->activeInHierarchy_ : (scene_ != nullptr && scene_->live_);
    const bool should = activeSelf_ && contextActive;
    // Callbacks follow only from a change: a move between two active parents sends none.
    if (should && !activeInHierarchy_)
        PropagateActivation();
    else if (!should && activeInHierarchy_)
        PropagateDeactivation();
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ && scene_ != nullptr) return;
    // The climb starts at newParent itself, so an object cannot become its own parent either.
    for (GameObject* p = newParent; p != nullptr; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'", name, newParent->name);
            return;
        }
    }
    if (parent_ != nullptr && parent_->walkingChildren_ > 0) {
        Log::Error(
            "SetParent: '{}' cannot leave '{}' while it activates or deactivates its children (a move from "
            "Awake, OnEnable or OnDisable); use World::DeferSetParent, which moves it at the end of the frame",
            name, parent_->name);
        return;
    }
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();

    transform_.LeaveParent();
    std::unique_ptr<GameObject> self;
    if (parent_ != nullptr) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        // Ownership is taken out before the erase; erasing a filled unique_ptr would destroy this
        // object inside its own method.
        self = std::move(*it);
        list.erase(it);
    } else if (scene_ != nullptr) {
        self = scene_->Detach(this);
    } else {
        Log::Error("SetParent: '{}' is not part of any scene; add it to a scene first", name);
        return;
    }

    parent_ = newParent;
    transform_.JoinParent();
    Scene* targetScene = newParent != nullptr ? newParent->scene_ : scene_;
    SetSceneRecursive(targetScene);
    if (newParent != nullptr)
        newParent->children_.push_back(std::move(self));
    else
        targetScene->roots_.push_back(std::move(self));

    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        // Local scale is world scale over parent scale, per axis: world 2 under a parent of 4
        // gives 0.5.
        const glm::vec3 parentScale = newParent != nullptr ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
        transform_.SetLocalScale(worldScale / parentScale);
    }
    // Comes last because it may run callbacks, which then find the new parent, scene and
    // placement. If newParent is in the middle of its own activation walk, that walk later meets
    // this object already active and passes over it.
    RefreshHierarchyFlag();
}

GameObject* GameObject::FindChild(const std::string& path) const {
    if (path.empty()) return const_cast<GameObject*>(this);
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        // For "Body/Head" the first part ends at 4 and the next starts at 5; after "Head" start is
        // 10, past the size of 9, and the loop ends.
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        const GameObject* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        // There is no backtracking: only the first child of a given name is followed, even if a
        // later namesake has the rest of the path.
        if (next == nullptr) return nullptr;
        cur = next;
        start = end + 1;
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::AttachComponent(Component* c) {
    c->owner_ = this;
    if (c->type_ == nullptr) c->type_ = FindTypeInfo(typeid(*c));
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    AttachComponent(raw);
    // Stored before the activation call, so a callback that searches the owner's components finds
    // this one.
    components_.push_back(std::move(c));
    if (activeInHierarchy_) raw->OnOwnerActivated();
    return raw;
}

}  // namespace engine
