#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"

namespace engine {

// A set of root objects. Only a live scene (the active one, or the one kept across loads) runs
// lifecycle calls; a scene being loaded, or the store of templates, holds objects that do nothing.
class Scene {
public:
    explicit Scene(std::string name = "", int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }
    const std::string& path() const { return path_; }
    void SetPath(std::string p) { path_ = std::move(p); }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Adds a root; in a live scene it becomes active at once (if its own flag is set).
    GameObject* AddRoot(std::unique_ptr<GameObject> go);
    GameObject* CreateObject(const std::string& name) { return AddRoot(std::make_unique<GameObject>(name)); }
    // Depth-first search by name among every object, active or not.
    GameObject* Find(const std::string& name) const;

private:
    friend class World;
    friend class GameObject;

    std::unique_ptr<GameObject> Detach(GameObject* root);
    void GoLive();

    std::string name_;
    int buildIndex_;
    std::string path_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
