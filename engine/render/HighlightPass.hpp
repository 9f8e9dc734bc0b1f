#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.hpp"

namespace engine {

class GlProgram;
class MeshRenderer;

// Draws the soft outlines Highlights asks for (GL thread only). Each highlighted mesh is drawn a few
// times as a slightly grown shell showing only its far side, in a flat colour, blended over the
// picture: where the object itself stands, its own surface hides the shell, so what shows is a rim
// around its silhouette that fades outwards. The shells grow by a width in screen pixels, so a far
// target gets as visible a rim as a near one. Depth-tested against what is already drawn, not
// depth-written; a target behind a wall shows no rim.
class HighlightPass {
public:
    static constexpr int SHELLS = 3;          // layers of the glow, inner ones stronger
    static constexpr size_t MAX_MESHES = 64;  // meshes outlined in a frame at most

    HighlightPass();
    ~HighlightPass();
    HighlightPass(const HighlightPass&) = delete;
    HighlightPass& operator=(const HighlightPass&) = delete;

    bool Init(std::string& error);
    void Shutdown();

    // Draws into the bound target. `pixelAngle`: metres per screen pixel at one metre from the camera.
    // Leaves blending off, depth writes on, culling off.
    void Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPos, float pixelAngle);

    uint32_t drawCalls() const { return drawCalls_; }  // last frame's
    uint32_t meshes() const { return meshes_; }        // meshes outlined, several to a draw where they share one

private:
    std::unique_ptr<GlProgram> program_;
    uint32_t instanceBuffer_ = 0;
    size_t capacity_ = 0;  // bytes
    std::vector<MeshRenderer*> found_;
    std::vector<MeshRenderer*> drawn_;
    std::vector<glm::vec4> colors_;  // per drawn mesh: the colour, premultiplied
    std::vector<float> widths_;      // per drawn mesh: pixels
    std::vector<InstanceData> instances_;
    std::vector<uint32_t> entryOf_;  // per drawn mesh: its outline's entry
    std::vector<uint32_t> order_;    // drawn meshes by outline, mesh and handedness
    std::vector<InstanceData> sorted_;
    std::vector<uint8_t> mirrored_;  // per drawn mesh
    uint32_t drawCalls_ = 0;
    uint32_t meshes_ = 0;
};

}  // namespace engine
