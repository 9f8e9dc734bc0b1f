#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/DrawListBuilder.hpp"

namespace engine {

class Camera;
class GlProgram;
struct RenderEnvironment;

// What the last frame cost.
struct RenderStats {
    uint32_t drawCalls = 0;        // colour pass, the sky's full-screen triangle included
    uint64_t triangles = 0;        // colour pass, meshes only
    uint32_t instances = 0;        // colour pass
    uint32_t culled = 0;           // renderers outside the camera's view
    uint32_t shadowDrawCalls = 0;  // the sun's depth pass
    uint32_t shadowInstances = 0;
};

// The sun's shadow projection of a frame: one cascade around the camera's view out to the shadow
// distance. Exposed for tests and tools; Render computes it.
struct ShadowFit {
    glm::mat4 viewProjection{1.0f};
    float texelWorldSize = 0.0f;  // metres covered by one shadow-map texel
    float radius = 0.0f;          // of the sphere around the covered slice of the view
};

// The forward renderer, OpenGL 3.3 core. Needs a current context for Init, Render and destruction (or
// Shutdown); nothing else in the engine needs GL. Each frame:
//   1. the draw lists, built on the CPU by DrawListBuilder (culled, grouped, instanced);
//   2. the sun's shadow map from a single cascade fitted to the view out to RenderEnvironment's
//      shadowDistance (texel-snapped, so it does not shimmer as the camera moves);
//   3. sky gradient, then the groups, one glDrawElementsInstanced each, into an offscreen
//      multisampled image at the quality's render scale;
//   4. that image resolved and drawn over the whole default framebuffer, which is left bound, holding
//      the 3D picture (no depth), for the UI to draw on and screenshots to read.
// Without a camera the frame is cleared to the sky's horizon colour.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders; on failure `error` names the shader and carries GL's log.
    bool Init(std::string& error);
    void Shutdown();
    bool initialized() const { return initialized_; }

    void Render(glm::ivec2 drawableSize);

    // Graphics quality 0 Low, 1 Normal, 2 High (QualitySettings); applied from the next frame.
    void SetQuality(int level);
    int quality() const;
    int particleBudget() const;

    const RenderStats& stats() const { return stats_; }
    const DrawList& colorList() const { return colorList_; }
    const DrawList& shadowList() const { return shadowList_; }

    static ShadowFit FitShadow(const Camera& camera, float aspect, const glm::vec3& sunDirection, float shadowDistance,
                               int mapSize);

    // The default framebuffer's pixels, RGBA, top row first (for screenshots and tests).
    static std::vector<uint8_t> ReadPixels(glm::ivec2 size);

private:
    struct Targets;
    bool EnsureTargets(glm::ivec2 size, int samples);
    bool EnsureShadowMap(int size);
    void ReleaseTargets();
    void DrawShadows(const ShadowFit& fit, int mapSize);
    void DrawSky(const RenderEnvironment& env, const glm::mat4& view, const glm::mat4& projection,
                 const glm::vec3& sunDir, const glm::vec3& sunColor);
    void DrawGroups(const DrawList& list, bool forward);
    void Composite(glm::ivec2 drawableSize, glm::ivec2 sceneSize);
    void UploadInstances(const DrawList& list, uint32_t buffer);

    bool initialized_ = false;
    std::unique_ptr<GlProgram> forward_, depth_, sky_, composite_;
    std::unique_ptr<Targets> targets_;
    uint32_t emptyVao_ = 0;
    uint32_t instanceBuffers_[2] = {0, 0};  // colour pass, shadow pass
    size_t instanceCapacity_[2] = {0, 0};   // bytes
    int maxSamples_ = 1;
    bool targetsFailed_ = false;

    DrawListBuilder builder_;
    DrawList colorList_, shadowList_;
    RenderStats stats_;
};

}  // namespace engine
