#pragma once
#include <vector>

#include "engine/render/Bounds.hpp"

namespace engine {

class MeshRenderer;
class Camera;
class Light;
class RenderSettings;

// The render components that are live right now (enabled, on active objects of a live scene). They
// add themselves in OnEnable and leave in OnDisable, so a frame walks only what can be seen and never
// searches the scene. Renderer order is not stable (leaving swaps the last one in); cameras, lights
// and settings keep the order they were enabled in, which is what "the first camera" means.
class RenderLists {
public:
    static RenderLists& Get();

    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<RenderSettings*>& settings() const { return settings_; }

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(RenderSettings* s);
    void Remove(RenderSettings* s);

    // Renderers gone from the lists that were in a still shadow set (DrawListBuilder::AdmitStill):
    // where they were, for the next gather to hand on.
    void NoteGoneStill(const Bounds& where) { goneStill_.push_back(where); }
    void TakeGoneStill(std::vector<Bounds>& into) {
        into.insert(into.end(), goneStill_.begin(), goneStill_.end());
        goneStill_.clear();
    }

private:
    RenderLists() = default;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<Bounds> goneStill_;
};

}  // namespace engine
