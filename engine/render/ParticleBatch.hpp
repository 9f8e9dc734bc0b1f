#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/render/DrawList.hpp"

namespace engine {

class LineRenderer;
class Mesh;
class ParticleSystem;

// One camera-facing particle quad, as the instance buffer holds it.
struct ParticleQuad {
    glm::vec3 position{0.0f};  // world, metres
    float size = 1.0f;         // metres across
    glm::vec4 color{1.0f};     // sRGB as authored, alpha 0..1
    glm::vec4 params{0.0f};    // x: rotation in radians within the view plane; y, z, w: spare
};
static_assert(sizeof(ParticleQuad) == 48, "the particle quad attribute layout assumes 48 bytes");

// One vertex of a line ribbon.
struct RibbonVertex {
    glm::vec3 position{0.0f};  // world, metres
    float across = 0.0f;       // -1 at one edge of the ribbon, +1 at the other (for a soft edge)
    glm::vec4 color{1.0f};     // sRGB
};
static_assert(sizeof(RibbonVertex) == 32, "the ribbon attribute layout assumes 32 bytes");

// Mesh particles sharing one mesh and blend mode: one instanced draw.
struct ParticleMeshBatch {
    Mesh* mesh = nullptr;
    bool additive = false;
    uint32_t firstInstance = 0;  // into ParticleBatch::meshInstances
    uint32_t instanceCount = 0;
};

// The particles and lines of a frame, made ready to draw on the CPU with no GL: quads of every system
// pooled by blend mode (alpha ones sorted far to near across systems, so overlapping effects blend in
// the right order; additive ones need no order), mesh particles grouped by mesh, line ribbons as
// triangles. The buffers keep their capacity, so once warmed up a frame allocates nothing.
class ParticleBatch {
public:
    // `budget` caps the particles drawn, summed over every system: above it each system shows the
    // same fraction of its particles, chosen by the pick each particle got at birth, so the picture
    // thins evenly and does not flicker from frame to frame.
    void Build(const std::vector<ParticleSystem*>& systems, const glm::vec3& cameraPosition,
               const glm::vec3& cameraForward, int budget);
    void BuildRibbons(const std::vector<LineRenderer*>& lines, const glm::vec3& cameraPosition);
    void Clear();

    std::vector<ParticleQuad> alphaQuads;     // far to near
    std::vector<ParticleQuad> additiveQuads;  // unordered
    std::vector<InstanceData> meshInstances;  // grouped by meshBatches
    std::vector<ParticleMeshBatch> meshBatches;
    std::vector<RibbonVertex> ribbons;  // triangles, three vertices each

    uint32_t alive = 0;    // live particles of the systems given
    uint32_t drawn = 0;    // of those, kept within the budget
    uint32_t thinned = 0;  // left out by the budget

private:
    std::vector<std::pair<float, uint32_t>> order_;  // view depth, index into unsorted_
    std::vector<ParticleQuad> unsorted_;
    std::vector<int32_t> systemBatch_;  // per system: its mesh batch, or -1 for quads
};

}  // namespace engine
