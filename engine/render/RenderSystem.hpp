#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

// Puts a renderer into the world's frame: its Render hook draws the frame at the drawable size the
// platform last reported. The engine's GL tests and tools add one to the World (and again after
// World::Reset); the game's window run draws through its window view, a system of the same kind that
// also draws the UI. Headless runs have neither, and nothing else needs GL.
class RenderSystem : public System {
public:
    // Compiles the renderer's shaders; needs the GL context current.
    bool Init(std::string& error) { return renderer_.Init(error); }
    void SetDrawableSize(glm::ivec2 pixels) { drawableSize_ = pixels; }
    glm::ivec2 drawableSize() const { return drawableSize_; }

    void Render() override { renderer_.Render(drawableSize_); }

    Renderer& renderer() { return renderer_; }

private:
    Renderer renderer_;
    glm::ivec2 drawableSize_{1280, 720};
};

}  // namespace engine
