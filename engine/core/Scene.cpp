#include "engine/core/Scene.hpp"

#include <algorithm>

namespace engine {

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->parent_ = nullptr;
    raw->SetSceneRecursive(this);
    roots_.push_back(std::move(go));
    if (live_ && raw->activeSelf_) raw->PropagateActivation();
    return raw;
}

std::unique_ptr<GameObject> Scene::Detach(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& p) { return p.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

void Scene::GoLive() {
    live_ = true;
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]->activeSelf_) roots_[i]->PropagateActivation();
}

static GameObject* FindIn(const GameObject& g, const std::string& name) {
    if (g.name == name) return const_cast<GameObject*>(&g);
    for (const auto& c : g.children())
        if (GameObject* f = FindIn(*c, name)) return f;
    return nullptr;
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& r : roots_)
        if (GameObject* f = FindIn(*r, name)) return f;
    return nullptr;
}

}  // namespace engine
