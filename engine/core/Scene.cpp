#include "engine/core/Scene.hpp"

#include <algorithm>
#include <iterator>

namespace engine {

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->parent_ = nullptr;
    raw->transform_.MarkStale();
    raw->SetSceneRecursive(this);
    roots_.push_back(std::move(go));
    if (live_ && raw->activeSelf_) raw->PropagateActivation();
    return raw;
}

std::unique_ptr<GameObject> Scene::Detach(GameObject* root) {
    // Searched from the back: an unload takes its roots off the end, which keeps it linear in their number.
    const auto it = std::find_if(roots_.rbegin(), roots_.rend(), [root](const auto& p) { return p.get() == root; });
    if (it == roots_.rend()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(std::next(it).base());
    return out;
}

void Scene::GoLive() {
    live_ = true;
    // A root may leave the list while the roots wake (one that keeps itself across scene loads moves to
    // the persistent scene in its Awake), so the walk goes over the roots as they were, not by index:
    // walking by index would skip the root after it, which would then never wake.
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_) roots.push_back(r.get());
    for (GameObject* r : roots)
        if (r->activeSelf_ && !r->activeInHierarchy_) r->PropagateActivation();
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
