#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/DrawListBuilder.hpp"
#include "engine/render/ParticleBatch.hpp"

namespace engine {

class Camera;
class Mesh;
class GlProgram;
class HighlightPass;
struct RenderEnvironment;
struct QualityPreset;

// What the last frame cost.
struct RenderStats {
    uint32_t drawCalls = 0;        // colour pass, the sky's full-screen triangle included
    uint64_t triangles = 0;        // colour pass, meshes only
    uint32_t instances = 0;        // colour pass
    uint32_t culled = 0;           // renderers outside the camera's view
    uint32_t shadowDrawCalls = 0;  // the sun's depth pass
    uint32_t shadowInstances = 0;
    uint32_t particleDrawCalls = 0;   // of drawCalls: particle quads and meshes
    uint32_t particlesDrawn = 0;      // live particles drawn, within the quality's budget
    uint32_t particlesThinned = 0;    // live particles the budget left out
    uint32_t lineDrawCalls = 0;       // of drawCalls: line ribbons
    uint32_t skyDrawCalls = 0;        // of drawCalls: the sky's full-screen triangle
    uint64_t shadowTriangles = 0;     // the sun's depth pass
    uint32_t stillShadowRedraws = 0;  // 1 when the still casters' shadow map was drawn again this frame
    uint32_t stillShadowPatches = 0;  // 1 when part of it was (casters left or joined it)
    uint64_t particleTriangles = 0;   // of triangles: mesh particles
    uint32_t compositeDrawCalls = 0;  // the offscreen image drawn onto the screen (not in drawCalls)
    uint32_t highlightDrawCalls = 0;  // the soft outlines' shells (not in drawCalls)
};

// The sun's shadow projection of a frame: one cascade around the camera's view out to the shadow
// distance. Exposed for tests and tools; Render computes it.
struct ShadowFit {
    glm::mat4 viewProjection{1.0f};
    float texelWorldSize = 0.0f;  // metres covered by one shadow-map texel
    float radius = 0.0f;          // half the side of the covered square, metres
    // The covered box in the light's view: the square's centre, and the depths (along the light,
    // sunwards negative) of the points that need shadow; casters reach further towards the sun.
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
    glm::vec2 center{0.0f};
    float zNear = 0.0f, zFar = 0.0f;
    int mapSize = 0;
};

// The forward renderer, OpenGL 3.3 core. Needs a current context for Init, Render and destruction (or
// Shutdown); nothing else in the engine needs GL. Each frame:
//   1. the draw lists, built on the CPU by DrawListBuilder (culled, grouped, instanced);
//   2. the sun's shadow map from a single cascade fitted to the view out to RenderEnvironment's
//      shadowDistance (texel-snapped, so it does not shimmer as the camera moves), with room to move
//      in: the casters that have kept still (DrawListBuilder::STILL_GATHERS) are drawn into a map of
//      their own only when one of them changes or the view leaves the fit, and each frame takes a copy
//      of it (only what the last frame's moving casters covered is copied back) with the moving
//      casters drawn over it;
//   3. the groups, one glDrawElementsInstanced each, then the sky gradient where nothing was drawn,
//      into an offscreen sRGB image (multisampled at quality 2) at the quality's render scale; each
//      group takes the forward variant it needs (flat or smooth, textured or not, shadowed or not);
//   4. the soft outlines of highlighted objects (HighlightPass);
//   5. particles and line ribbons after the opaque groups (ParticleBatch): depth-tested, not
//      depth-written, fogged; mesh particles, then alpha quads far to near, then ribbons, then
//      additive quads; one draw call per kind at most, mesh particles one per mesh;
//   6. that image resolved and drawn over the whole default framebuffer, which is left bound, holding
//      the 3D picture, for the UI to draw on and screenshots to read. When nothing needs the offscreen
//      image (no multisampling, full render scale) and the screen itself encodes sRGB, steps 3 to 5
//      draw straight onto the screen instead: a full-screen copy less for every frame.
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
    // GL_RENDERER, and whether it draws on the CPU (llvmpipe and the like).
    const std::string& rendererName() const { return rendererName_; }
    bool softwareRenderer() const { return software_; }
    // Whether the default framebuffer encodes sRGB on write (the window asked for it and got it).
    bool screenSrgb() const { return screenSrgb_; }
    // Off: always draw through the offscreen image, even where the screen could take the picture
    // straight (to compare the two).
    void SetDirectToScreen(bool allowed) { allowDirect_ = allowed; }

    void Render(glm::ivec2 drawableSize);
    // Uploads every mesh and texture the libraries hold and draws once, out of sight, with every
    // program and state a frame uses, so the driver builds its code for them now (behind the level's
    // load) and not at their first use in play. The first Render with a camera does it by itself.
    void Prewarm(glm::ivec2 drawableSize);

    // Graphics quality 0 Low, 1 Normal, 2 High (QualitySettings); applied from the next frame.
    void SetQuality(int level);
    int quality() const;
    int particleBudget() const;

    const RenderStats& stats() const { return stats_; }
    const DrawList& colorList() const { return colorList_; }
    // The shadow pass's casters of the last frame: those that moved lately (drawn every frame), and
    // the still ones (drawn into their own map when they or the fit changed).
    const DrawList& shadowList() const { return shadowList_; }
    const DrawList& stillShadowList() const { return stillShadowList_; }
    const ParticleBatch& particleBatch() const { return particles_; }
    const HighlightPass& highlightPass() const { return *highlight_; }

    // `scene`: the world box of what is drawn; the fit covers the view's slice only between its lowest
    // and highest point (an empty box: the whole slice).
    static ShadowFit FitShadow(const Camera& camera, float aspect, const glm::vec3& sunDirection, float shadowDistance,
                               int mapSize, const Bounds& scene = Bounds{});
    // Casters come to rest join the still shadow map when this many wait, or once this many frames
    // have passed since the last joined.
    static constexpr size_t STILL_ADMIT_AT_ONCE = 64;
    static constexpr uint64_t STILL_ADMIT_AFTER = 90;
    // The still casters' map is kept while its fit covers what the view needs. Widened: a fit around
    // `need` with room to move in (the square a quarter larger, the depths further), so a walking
    // camera keeps it for a while. Covers: `have` holds all of `need` (same sun, same map size) and is
    // not so much larger that its texels would show.
    static ShadowFit WidenShadow(const ShadowFit& need);
    static bool ShadowCovers(const ShadowFit& have, const ShadowFit& need);

    // The default framebuffer's pixels, RGBA, top row first (for screenshots and tests).
    static std::vector<uint8_t> ReadPixels(glm::ivec2 size);

private:
    struct Targets;
    bool EnsureTargets(glm::ivec2 size, int samples);
    bool EnsureShadowMap(int size);
    void ReleaseTargets();
    // The sun's map of the frame: the still casters' map, drawn again only when they or its fit
    // changed, copied in, and the moving casters drawn over it. False: no caster at all.
    bool DrawShadows(const glm::vec3& cameraPos, const ShadowFit& need, const QualityPreset& quality);
    void DrawCasters(const DrawList& list, uint32_t fbo, bool clear);
    void DrawSky(const RenderEnvironment& env, const glm::mat4& view, const glm::mat4& projection,
                 const glm::vec3& sunDir, const glm::vec3& sunColor);
    void DrawGroups(const DrawList& list, bool forward);
    bool BuildForward(unsigned variant, std::string& error);
    // Binds the forward variant, with this frame's uniforms; null when it cannot be built.
    const GlProgram* UseForward(unsigned variant);
    void Composite(glm::ivec2 drawableSize, glm::ivec2 sceneSize);
    // Binds where this frame's 3D picture goes (the offscreen image or the screen) and sets
    // encodeOutput_; true for the offscreen image.
    bool BindSceneTarget(glm::ivec2 drawableSize, glm::ivec2 sceneSize, int samples);
    void UploadInstances(const DrawList& list, uint32_t buffer);
    // The sun and sky of a frame, linear, as the forward pass lights with them.
    struct FrameLight {
        glm::vec3 sunDir{0.0f, 1.0f, 0.0f};  // towards the sun
        glm::vec3 sunColor{0.0f};
        glm::vec3 skyAmbient{0.0f};
        glm::vec3 groundAmbient{0.0f};
    };
    void DrawParticles(const RenderEnvironment& env, const FrameLight& light, const glm::mat4& view,
                       const glm::mat4& viewProjection, const glm::vec3& cameraPos, const glm::vec3& cameraForward);
    static void Upload(uint32_t buffer, size_t& capacity, const void* data, size_t bytes);

    bool initialized_ = false;
    bool prewarmed_ = false;
    std::unique_ptr<Mesh> prewarmMesh_;
    static constexpr int FORWARD_VARIANTS = 32;  // shaders::FORWARD_VARIANT_COUNT
    std::unique_ptr<GlProgram> forward_[FORWARD_VARIANTS];
    std::unique_ptr<GlProgram> depth_, sky_, skyEncode_, composite_;
    std::unique_ptr<GlProgram> depthSkinned_;
    glm::mat4 shadowViewProjection_{1.0f};  // the depth pass's, for whichever depth program it binds
    // Sets a skinned group's joint arrays on the bound program.
    void SetJoints(const GlProgram& program, const DrawList& list, const DrawGroup& group);
    // What every forward variant reads, set on a variant at its first use in a frame.
    struct ForwardUniforms {
        glm::mat4 viewProjection{1.0f}, lightViewProjection{1.0f};
        glm::vec3 cameraPos{0.0f}, sunDir{0.0f, 1.0f, 0.0f}, sunColor{0.0f}, skyAmbient{0.0f}, groundAmbient{0.0f};
        glm::vec3 fogColor{0.0f};
        glm::vec2 fogRange{0.0f, 1.0f};
        glm::vec4 shadowParams{0.0f};
    };
    ForwardUniforms frameUniforms_;
    uint64_t frameNumber_ = 0;
    uint64_t forwardFrame_[FORWARD_VARIANTS] = {};
    std::string rendererName_;
    bool software_ = false;
    bool skipDecode_ = false;    // the driver can sample an sRGB image's bytes undecoded
    bool encodeOutput_ = false;  // this frame's shaders encode sRGB themselves (see BindSceneTarget)
    bool screenSrgb_ = false;
    bool allowDirect_ = true;
    std::unique_ptr<GlProgram> particleQuad_, particleMesh_, ribbon_;
    std::unique_ptr<Targets> targets_;
    std::unique_ptr<HighlightPass> highlight_;  // outlines over the opaque picture
    uint32_t emptyVao_ = 0;
    uint32_t instanceBuffers_[2] = {0, 0};  // colour pass, shadow pass
    size_t instanceCapacity_[2] = {0, 0};   // bytes
    uint32_t quadVao_ = 0, ribbonVao_ = 0;
    uint32_t quadBuffer_ = 0, ribbonBuffer_ = 0, particleMeshBuffer_ = 0;
    size_t quadCapacity_ = 0, ribbonCapacity_ = 0, particleMeshCapacity_ = 0;  // bytes
    int maxSamples_ = 1;
    bool targetsFailed_ = false;

    DrawListBuilder builder_;
    DrawList colorList_, shadowList_;
    // The still casters, drawn into their own map (Targets::stillShadow*) with the fit they were drawn
    // for; kept while the fit covers the view and the casters' matrices and meshes stay the same.
    struct StillShadows {
        bool valid = false;
        ShadowFit fit;
        glm::vec3 eye{0.0f};         // where the small casters' distance was measured from
        float groundY = 0.0f;        // the lowest ground, below which flat things cast nothing
        uint64_t hash = 0;           // of the casters drawn
        uint64_t admittedFrame = 0;  // when casters come to rest last joined
        // The texels of the frame's map the moving casters may have drawn over (x0, y0, x1, y1), which
        // the next frame copies back from the still map.
        glm::ivec4 movingFootprint{0};
    };
    StillShadows stillShadows_;
    DrawList stillShadowList_, patchShadowList_;
    ShadowFit shadowFit_;  // this frame's
    bool shadowsDrawn_ = false;
    ParticleBatch particles_;
    RenderStats stats_;
};

}  // namespace engine
