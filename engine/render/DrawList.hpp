#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Bounds.hpp"

namespace engine {

class Mesh;
class Texture;

// What varies between the instances of one draw; uploaded as is into the instance buffer.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};   // the renderer's tint, sRGB
    glm::vec4 params{0.0f};  // x: emissive 0..1; y, z, w: spare
    // Where the mesh's texture coordinates land in the texture: uv * zw + xy (a part of an atlas).
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};
static_assert(sizeof(InstanceData) == 112, "the instance attribute layout assumes 112 bytes");

// Material switches that split groups.
enum DrawFlags : uint32_t {
    DRAW_FLAT = 1,             // normals from the screen-space slope of each face
    DRAW_RECEIVE_SHADOWS = 2,  // samples the sun's shadow map
    DRAW_MIRRORED = 4,         // the model matrix mirrors, so front faces wind the other way
};

// One instanced draw: every instance shares the mesh, texture and flags.
struct DrawGroup {
    Mesh* mesh = nullptr;
    Texture* texture = nullptr;
    uint32_t flags = 0;
    uint32_t firstInstance = 0;  // into DrawList::instances
    uint32_t instanceCount = 0;
    // A skinned rig (SkinnedMesh): its joints' matrices, tints and glows, into DrawList::joints; the
    // mesh's vertices say which joint moves them. 0: not skinned.
    uint32_t firstJoint = 0;
    uint32_t jointCount = 0;
};

// A pass's draws for one frame, built on the CPU with no GL: groups in submission order, and their
// instances back to back.
struct DrawList {
    std::vector<DrawGroup> groups;
    std::vector<InstanceData> instances;
    std::vector<InstanceData> joints;  // of the skinned groups
    uint32_t culled = 0;               // renderers left out because their bounds were outside the volume
    Bounds bounds;                     // around every instance in the list (world)

    void Clear() {
        groups.clear();
        instances.clear();
        joints.clear();
        culled = 0;
        bounds = Bounds{};
    }
    uint64_t TriangleCount() const;
};

}  // namespace engine
