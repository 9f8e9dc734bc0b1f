#include "engine/render/Renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/GlGarbage.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/GpuMesh.hpp"
#include "engine/render/GpuTexture.hpp"
#include "engine/render/HighlightPass.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderShaders.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"

namespace engine {

namespace {

constexpr int SHADOW_UNIT = 1;
constexpr int TEXTURE_UNIT = 0;
// Casters this far beyond the covered sphere, towards the sun, still cast into it: tall buildings
// outside the view throw long shadows into it.
constexpr float SHADOW_CASTER_REACH = 200.0f;

float SrgbToLinear(float c) {
    c = std::max(c, 0.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

glm::vec3 Linear(const Color& c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b)}; }

// The forward program variant a draw of these flags takes (without the output encoding).
unsigned ForwardVariant(uint32_t flags, bool textured, bool shadowMap, bool skinned) {
    unsigned variant = 0;
    if ((flags & DRAW_FLAT) != 0) variant |= shaders::FORWARD_VARIANT_FLAT;
    if (textured) variant |= shaders::FORWARD_VARIANT_TEXTURED;
    if (shadowMap && (flags & DRAW_RECEIVE_SHADOWS) != 0) variant |= shaders::FORWARD_VARIANT_SHADOWS;
    if (skinned) variant |= shaders::FORWARD_VARIANT_SKINNED;
    return variant;
}

std::string WithDefines(const char* body, unsigned variant, const char* extra = "") {
    std::string s = "#version 330 core\n";
    s += extra;
    if ((variant & shaders::FORWARD_VARIANT_FLAT) != 0) s += "#define FLAT\n";
    if ((variant & shaders::FORWARD_VARIANT_TEXTURED) != 0) s += "#define TEXTURED\n";
    if ((variant & shaders::FORWARD_VARIANT_SHADOWS) != 0) s += "#define SHADOWS\n";
    if ((variant & shaders::FORWARD_VARIANT_ENCODE) != 0) s += "#define ENCODE\n";
    if ((variant & shaders::FORWARD_VARIANT_SKINNED) != 0) s += "#define SKINNED\n";
    return s + body;
}

// Drivers that draw on the CPU: their cost is all pixels, and the quality default takes that into account.
bool IsSoftwareRenderer(const std::string& name) {
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer", "lavapipe"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

void SetVec3(int location, const glm::vec3& v) { glUniform3fv(location, 1, glm::value_ptr(v)); }
void SetMat4(int location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace

// Offscreen images: the scene (multisampled when asked), the resolved copy the composite samples,
// and the sun's depth map.
struct Renderer::Targets {
    glm::ivec2 size{0};
    int samples = 0;
    GLuint sceneFbo = 0, sceneColorRbo = 0, sceneColorTex = 0, sceneDepthRbo = 0;
    GLuint resolveFbo = 0, resolveTex = 0;
    int shadowSize = 0;
    GLuint shadowFbo = 0, shadowTex = 0;            // the frame's map, which the forward pass reads
    GLuint stillShadowFbo = 0, stillShadowTex = 0;  // the still casters' map, kept between frames
};

Renderer::Renderer() : targets_(std::make_unique<Targets>()), highlight_(std::make_unique<HighlightPass>()) {}

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(std::string& error) {
    if (initialized_) return true;
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) rendererName_ = name;
    software_ = IsSoftwareRenderer(rendererName_);
    skipDecode_ = epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode");
    {
        GLint encoding = GL_LINEAR;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                              &encoding);
        // Some drivers answer for GL_BACK only, and an error leaves the answer as it was.
        if (glGetError() != GL_NO_ERROR)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                                  &encoding);
        while (glGetError() != GL_NO_ERROR) {
        }
        screenSrgb_ = encoding == GL_SRGB;
    }
    depth_ = std::make_unique<GlProgram>();
    depthSkinned_ = std::make_unique<GlProgram>();
    sky_ = std::make_unique<GlProgram>();
    composite_ = std::make_unique<GlProgram>();
    particleQuad_ = std::make_unique<GlProgram>();
    particleMesh_ = std::make_unique<GlProgram>();
    ribbon_ = std::make_unique<GlProgram>();
    const std::string skyFs = WithDefines(shaders::SKY_FS_BODY, 0);
    const std::string compositeFs =
        WithDefines(shaders::COMPOSITE_FS_BODY, skipDecode_ ? 0u : unsigned(shaders::FORWARD_VARIANT_ENCODE));
    bool ok = depth_->Build("shadow depth", shaders::DEPTH_VS, shaders::DEPTH_FS, error) &&
              depthSkinned_->Build("shadow depth (skinned)", shaders::DEPTH_SKINNED_VS, shaders::DEPTH_FS, error) &&
              sky_->Build("sky", shaders::SKY_VS, skyFs.c_str(), error) &&
              composite_->Build("composite", shaders::FULLSCREEN_VS, compositeFs.c_str(), error) &&
              particleQuad_->Build("particle quads", shaders::PARTICLE_QUAD_VS, shaders::PARTICLE_QUAD_FS, error) &&
              particleMesh_->Build("particle meshes", shaders::PARTICLE_MESH_VS, shaders::PARTICLE_MESH_FS, error) &&
              ribbon_->Build("line ribbons", shaders::RIBBON_VS, shaders::RIBBON_FS, error) && highlight_->Init(error);
    // Every variant the targets use is compiled now, behind the loading screen, not on first use.
    // (The skinned ones are built by Prewarm, for the rigs the level has.)
    const unsigned encode = software_ ? unsigned(shaders::FORWARD_VARIANT_ENCODE) : 0u;
    for (unsigned v = 0; ok && v < shaders::FORWARD_VARIANT_ENCODE; ++v) ok = BuildForward(v | encode, error);
    if (ok && software_) {
        skyEncode_ = std::make_unique<GlProgram>();
        const std::string fs = WithDefines(shaders::SKY_FS_BODY, shaders::FORWARD_VARIANT_ENCODE);
        ok = skyEncode_->Build("sky (encoded)", shaders::SKY_VS, fs.c_str(), error);
    }
    if (!ok) {
        particleQuad_.reset();
        particleMesh_.reset();
        ribbon_.reset();
        for (auto& f : forward_) f.reset();
        depth_.reset();
        depthSkinned_.reset();
        sky_.reset();
        skyEncode_.reset();
        composite_.reset();
        return false;
    }
    composite_->Use();
    glUniform1i(composite_->Uniform("uImage"), TEXTURE_UNIT);
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(2, instanceBuffers_);
    glGenBuffers(1, &quadBuffer_);
    glGenBuffers(1, &ribbonBuffer_);
    glGenBuffers(1, &particleMeshBuffer_);
    // Quads: one ParticleQuad per instance, the corners come from gl_VertexID.
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(i * 16)));
        glVertexAttribDivisor(i, 1);
    }
    glGenVertexArrays(1, &ribbonVao_);
    glBindVertexArray(ribbonVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer_);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(i * 16)));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    maxSamples_ = std::max(1, maxSamples_);
    initialized_ = true;
    return true;
}

void Renderer::Shutdown() {
    if (!initialized_) return;
    ReleaseTargets();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(2, instanceBuffers_);
    highlight_->Shutdown();
    const GLuint vaos[] = {quadVao_, ribbonVao_};
    const GLuint buffers[] = {quadBuffer_, ribbonBuffer_, particleMeshBuffer_};
    glDeleteVertexArrays(2, vaos);
    glDeleteBuffers(3, buffers);
    quadVao_ = ribbonVao_ = quadBuffer_ = ribbonBuffer_ = particleMeshBuffer_ = 0;
    quadCapacity_ = ribbonCapacity_ = particleMeshCapacity_ = 0;
    particleQuad_.reset();
    particleMesh_.reset();
    ribbon_.reset();
    emptyVao_ = 0;
    instanceBuffers_[0] = instanceBuffers_[1] = 0;
    instanceCapacity_[0] = instanceCapacity_[1] = 0;
    for (auto& f : forward_) f.reset();
    depth_.reset();
    depthSkinned_.reset();
    sky_.reset();
    skyEncode_.reset();
    composite_.reset();
    GlGarbage::Collect();
    initialized_ = false;
}

void Renderer::SetQuality(int level) { QualitySettings::SetLevel(level); }

bool Renderer::BuildForward(unsigned variant, std::string& error) {
    auto program = std::make_unique<GlProgram>();
    const std::string vs = WithDefines(shaders::FORWARD_VS_BODY, variant);
    const std::string fs =
        WithDefines(shaders::FORWARD_FS_BODY, variant, GpuTexture::SamplesEncoded() ? "#define DECODE_TEXTURE\n" : "");
    if (!program->Build(fmt::format("forward (variant {})", variant), vs.c_str(), fs.c_str(), error)) return false;
    program->Use();
    glUniform1i(program->Uniform("uTexture"), TEXTURE_UNIT);
    glUniform1i(program->Uniform("uShadowMap"), SHADOW_UNIT);
    forward_[variant] = std::move(program);
    forwardFrame_[variant] = 0;
    return true;
}

const GlProgram* Renderer::UseForward(unsigned variant) {
    if (!forward_[variant]) {
        // Only the variants for a screen without sRGB writes come here, once.
        std::string error;
        if (!BuildForward(variant, error)) {
            Log::Error("renderer: {}", error);
            return nullptr;
        }
    }
    const GlProgram& p = *forward_[variant];
    p.Use();
    if (forwardFrame_[variant] != frameNumber_) {
        // A variant's uniforms are set once a frame, when it is first used.
        forwardFrame_[variant] = frameNumber_;
        const ForwardUniforms& u = frameUniforms_;
        SetMat4(p.Uniform("uViewProj"), u.viewProjection);
        SetVec3(p.Uniform("uCameraPos"), u.cameraPos);
        SetVec3(p.Uniform("uSunDir"), u.sunDir);
        SetVec3(p.Uniform("uSunColor"), u.sunColor);
        SetVec3(p.Uniform("uSkyAmbient"), u.skyAmbient);
        SetVec3(p.Uniform("uGroundAmbient"), u.groundAmbient);
        SetVec3(p.Uniform("uFogColor"), u.fogColor);
        // The fog's and the shadow fade's share, as a line of the distance worked out here once
        // rather than per pixel: share = clamp(distance * x + y, 0, 1).
        auto ramp = [](float start, float end) {
            const float scale = 1.0f / std::max(end - start, 1e-3f);
            return glm::vec2(scale, -start * scale);
        };
        glUniform2fv(p.Uniform("uFogRamp"), 1, glm::value_ptr(ramp(u.fogRange.x, u.fogRange.y)));
        SetMat4(p.Uniform("uLightViewProj"), u.lightViewProjection);
        glUniform4fv(p.Uniform("uShadowParams"), 1, glm::value_ptr(u.shadowParams));
        glUniform2fv(p.Uniform("uShadowFade"), 1, glm::value_ptr(ramp(u.shadowParams.z, u.shadowParams.w)));
    }
    return &p;
}
int Renderer::quality() const { return QualitySettings::level(); }
int Renderer::particleBudget() const { return QualitySettings::current().particleBudget; }

void Renderer::ReleaseTargets() {
    Targets& t = *targets_;
    const GLuint fbos[] = {t.sceneFbo, t.resolveFbo, t.shadowFbo, t.stillShadowFbo};
    const GLuint rbos[] = {t.sceneColorRbo, t.sceneDepthRbo};
    const GLuint texs[] = {t.sceneColorTex, t.resolveTex, t.shadowTex, t.stillShadowTex};
    glDeleteFramebuffers(4, fbos);
    glDeleteRenderbuffers(2, rbos);
    glDeleteTextures(4, texs);
    t = Targets{};
    stillShadows_.valid = false;
}

bool Renderer::EnsureTargets(glm::ivec2 size, int samples) {
    Targets& t = *targets_;
    samples = std::clamp(samples, 1, maxSamples_);
    if (t.sceneFbo != 0 && t.size == size && t.samples == samples) return true;
    if (targetsFailed_ && t.size == size && t.samples == samples) return false;

    // Only the scene images change; the shadow map keeps its own size.
    const GLuint fbos[] = {t.sceneFbo, t.resolveFbo};
    const GLuint rbos[] = {t.sceneColorRbo, t.sceneDepthRbo};
    const GLuint texs[] = {t.sceneColorTex, t.resolveTex};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, rbos);
    glDeleteTextures(2, texs);
    t.sceneFbo = t.resolveFbo = t.sceneColorRbo = t.sceneDepthRbo = t.sceneColorTex = t.resolveTex = 0;
    t.size = size;
    t.samples = samples;

    auto makeColorTexture = [&](GLuint& tex) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The composite copies the encoded bytes; decoding them to encode them again would cost a curve a pixel.
        if (skipDecode_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };

    glGenFramebuffers(1, &t.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.sceneFbo);
    glGenRenderbuffers(1, &t.sceneDepthRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, t.sceneDepthRbo);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenRenderbuffers(1, &t.sceneColorRbo);
        glBindRenderbuffer(GL_RENDERBUFFER, t.sceneColorRbo);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.sceneColorRbo);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        makeColorTexture(t.sceneColorTex);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.sceneColorTex, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.sceneDepthRbo);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (ok && samples > 1) {
        glGenFramebuffers(1, &t.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
        makeColorTexture(t.resolveTex);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveTex, 0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        if (!targetsFailed_)
            Log::Error("renderer: cannot make a {}x{} offscreen image with {} samples; drawing straight to the screen",
                       size.x, size.y, samples);
        targetsFailed_ = true;
        return false;
    }
    targetsFailed_ = false;
    return true;
}

namespace {
// A depth texture of size squared to draw the sun's view into and to sample with comparison.
bool MakeShadowTarget(int size, GLuint& fbo, GLuint& tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Sixteen bits: half the memory a lookup reads from (a software renderer's lookups miss its caches),
    // and steps of millimetres over the light's depth range, well under the offset that keeps faces clear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering of a comparison sampler blends four depth tests: the first step of soft edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Outside the map counts as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float white[] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}
}  // namespace

bool Renderer::EnsureShadowMap(int size) {
    Targets& t = *targets_;
    if (t.shadowFbo != 0 && t.shadowSize == size) return true;
    const GLuint fbos[] = {t.shadowFbo, t.stillShadowFbo};
    const GLuint texs[] = {t.shadowTex, t.stillShadowTex};
    glDeleteFramebuffers(2, fbos);
    glDeleteTextures(2, texs);
    t.shadowFbo = t.shadowTex = t.stillShadowFbo = t.stillShadowTex = 0;
    t.shadowSize = size;
    stillShadows_.valid = false;
    const bool ok =
        MakeShadowTarget(size, t.shadowFbo, t.shadowTex) && MakeShadowTarget(size, t.stillShadowFbo, t.stillShadowTex);
    if (!ok) {
        Log::Error("renderer: cannot make a {0}x{0} shadow map; shadows are off", size);
        const GLuint made[] = {t.shadowFbo, t.stillShadowFbo};
        const GLuint madeTex[] = {t.shadowTex, t.stillShadowTex};
        glDeleteFramebuffers(2, made);
        glDeleteTextures(2, madeTex);
        t.shadowFbo = t.shadowTex = t.stillShadowFbo = t.stillShadowTex = 0;
    }
    return ok;
}

namespace {
// The sun's orthographic view of the square of side 2 half around boxCenter (in the light's view),
// from zNear to zFar along the light, at mapSize texels a side.
ShadowFit MakeShadowFit(const glm::vec3& dir, glm::vec2 boxCenter, float half, float zNear, float zFar, int mapSize) {
    ShadowFit fit;
    const glm::vec3 lightUp = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), dir, lightUp);
    const float texel = 2.0f * half / static_cast<float>(std::max(mapSize, 1));
    // Moving the covered square only in whole texels keeps shadow edges from crawling as the camera moves.
    boxCenter.x = std::floor(boxCenter.x / texel) * texel;
    boxCenter.y = std::floor(boxCenter.y / texel) * texel;
    const glm::mat4 projection = glm::ortho(boxCenter.x - half, boxCenter.x + half, boxCenter.y - half,
                                            boxCenter.y + half, zNear - SHADOW_CASTER_REACH, zFar + 1.0f);
    fit.viewProjection = projection * rotation;
    fit.texelWorldSize = texel;
    fit.radius = half;
    fit.sunDirection = dir;
    fit.center = boxCenter;
    fit.zNear = zNear;
    fit.zFar = zFar;
    fit.mapSize = mapSize;
    return fit;
}
}  // namespace

ShadowFit Renderer::FitShadow(const Camera& camera, float aspect, const glm::vec3& sunDirection, float shadowDistance,
                              int mapSize, const Bounds& scene) {
    const float n = std::max(camera.nearClip, 1e-3f);
    const float f = std::max(std::min(shadowDistance, camera.farClip), n + 1.0f);
    const float t = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float k2 = t * t * (1.0f + aspect * aspect);  // (half-diagonal / depth) squared
    // The smallest sphere around the slice of the view from n to f has its centre on the view axis
    // where the near and far corners are equally far; beyond f the far corners alone decide.
    const float zc = std::min(0.5f * (f + n) * (1.0f + k2), f);
    float radius = std::sqrt((f - zc) * (f - zc) + f * f * k2);
    radius = std::max(radius, std::sqrt((zc - n) * (zc - n) + n * n * k2));
    // Rounded up so that the texel size, and with it the snapping grid, stays the same frame to frame.
    radius = std::ceil(radius);
    const Transform& ct = camera.transform();
    const glm::vec3 eye = ct.position(), forward = ct.forward(), right = ct.right(), up = ct.up();
    const glm::vec3 center = eye + forward * zc;

    const glm::vec3 dir = glm::length(sunDirection) > 0.0f ? glm::normalize(sunDirection) : glm::vec3(0, -1, 0);
    const glm::vec3 lightUp = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), dir, lightUp);

    // What needs shadows is the part of that slice where the scene is: between its lowest and highest
    // point. Cut the slice's corners and edges with that height band and box what is left in the
    // light's view; a camera looking down at a city covers far less than the sphere.
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const float d = i < 4 ? n : f;
        const float sx = (i & 1) != 0 ? 1.0f : -1.0f, sy = (i & 2) != 0 ? 1.0f : -1.0f;
        corners[i] = eye + forward * d + right * (sx * d * t * aspect) + up * (sy * d * t);
    }
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    int points = 0;
    auto add = [&](const glm::vec3& p) {
        const glm::vec3 l = glm::vec3(rotation * glm::vec4(p, 1.0f));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
        ++points;
    };
    if (!scene.empty()) {
        const float y0 = scene.min.y, y1 = std::max(scene.max.y, scene.min.y + 0.1f);
        for (const glm::vec3& c : corners)
            if (c.y >= y0 && c.y <= y1) add(c);
        static constexpr int EDGES[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : EDGES) {
            const glm::vec3 a = corners[e[0]], b = corners[e[1]];
            if (std::abs(b.y - a.y) < 1e-6f) continue;
            for (const float y : {y0, y1}) {
                const float s = (y - a.y) / (b.y - a.y);
                if (s > 0.0f && s < 1.0f) add(a + (b - a) * s);
            }
        }
    }
    glm::vec2 boxCenter = glm::vec2(glm::vec3(rotation * glm::vec4(center, 1.0f)));
    float half = radius;
    float zNear = 0.0f, zFar = 0.0f;  // distances along the light, sunwards negative
    const float sphereZ = glm::vec3(rotation * glm::vec4(center, 1.0f)).z;
    if (points > 0) {
        // Sized in steps of 8 m so the texel size (and with it the snapping grid) changes seldom as the
        // view turns, and never larger than the sphere.
        const float side = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
        half = std::min(radius, std::ceil((side + 1.0f) / 8.0f) * 8.0f);
        boxCenter = glm::vec2(lo + hi) * 0.5f;
        zNear = -hi.z;
        zFar = -lo.z;
    } else {
        zNear = -sphereZ - radius;
        zFar = -sphereZ + radius;
    }
    return MakeShadowFit(dir, boxCenter, half, zNear, zFar, mapSize);
}

ShadowFit Renderer::WidenShadow(const ShadowFit& need) {
    // A quarter more on every side, in the same 8 m steps, and the depths as far again as the margin.
    const float half = std::ceil(need.radius * 1.25f / 8.0f) * 8.0f;
    const float margin = half - need.radius;
    return MakeShadowFit(need.sunDirection, need.center, half, need.zNear - margin, need.zFar + margin, need.mapSize);
}

bool Renderer::ShadowCovers(const ShadowFit& have, const ShadowFit& need) {
    if (have.mapSize != need.mapSize || have.radius <= 0.0f) return false;
    // The same sun (to well under a texel across the map), and texels at most half as large again.
    if (glm::dot(have.sunDirection, need.sunDirection) < 0.999999f) return false;
    if (have.radius > need.radius * 1.5f + 8.0f) return false;
    const glm::vec2 d = glm::abs(need.center - have.center);
    const float room = have.radius - need.radius;
    return d.x <= room && d.y <= room && need.zNear >= have.zNear && need.zFar <= have.zFar;
}

void Renderer::UploadInstances(const DrawList& list, uint32_t which) {
    const size_t bytes = list.instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[which]);
    if (bytes > instanceCapacity_[which]) {
        instanceCapacity_[which] = std::max<size_t>(bytes + bytes / 2, 64 * sizeof(InstanceData));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_[which]), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_[which]), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());
}

void Renderer::DrawGroups(const DrawList& list, bool forward) {
    const uint32_t buffer = instanceBuffers_[forward ? 0 : 1];
    const bool haveShadowMap = shadowsDrawn_;
    unsigned lastVariant = ~0u;
    Texture* lastTexture = reinterpret_cast<Texture*>(~uintptr_t(0));
    bool lastTextured = false;
    uint32_t lastMirrored = ~0u;
    bool lastSkinned = false;  // the depth pass comes in with the plain depth program bound
    for (const DrawGroup& g : list.groups) {
        if (GpuMesh::Prepare(*g.mesh) == 0) continue;
        const bool skinned = g.jointCount > 0;
        if (!forward && skinned != lastSkinned) {
            const GlProgram& p = skinned ? *depthSkinned_ : *depth_;
            p.Use();
            SetMat4(p.Uniform("uLightViewProj"), shadowViewProjection_);
            lastSkinned = skinned;
        }
        if (!forward && skinned) SetJoints(*depthSkinned_, list, g);
        if (forward) {
            if (g.texture != lastTexture) {
                // Bind picks its own unit, so the shadow map's stays bound.
                lastTextured = g.texture != nullptr && GpuTexture::Bind(*g.texture, TEXTURE_UNIT);
                lastTexture = g.texture;
            }
            const bool textured = lastTextured;
            const unsigned variant = (encodeOutput_ ? unsigned(shaders::FORWARD_VARIANT_ENCODE) : 0u) |
                                     ForwardVariant(g.flags, textured, haveShadowMap, skinned);
            if (variant != lastVariant) {
                if (UseForward(variant) == nullptr) continue;
                lastVariant = variant;
            }
            if (skinned) SetJoints(*forward_[variant], list, g);
            const uint32_t mirrored = g.flags & DRAW_MIRRORED;
            if (mirrored != lastMirrored) {
                glFrontFace(mirrored != 0 ? GL_CCW : GL_CW);
                lastMirrored = mirrored;
            }
        }
        // The depth pass draws only the part of a mesh that casts (merged scenery keeps it first).
        const size_t indexCount = forward ? g.mesh->indices.size() : g.mesh->CasterIndexCount();
        if (indexCount == 0) continue;
        GpuMesh::BindInstances(buffer, g.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.instanceCount));
        if (forward) {
            ++stats_.drawCalls;
            stats_.instances += g.instanceCount;
            stats_.triangles += static_cast<uint64_t>(g.mesh->triangleCount()) * g.instanceCount;
        } else {
            ++stats_.shadowDrawCalls;
            stats_.shadowInstances += g.instanceCount;
            stats_.shadowTriangles += static_cast<uint64_t>(indexCount / 3) * g.instanceCount;
        }
    }
    glBindVertexArray(0);
}

static_assert(SkinnedMesh::MAX_JOINTS == 32, "the shaders' joint arrays (STOMPOLIS_SKIN_INPUTS) hold 32");

void Renderer::SetJoints(const GlProgram& program, const DrawList& list, const DrawGroup& group) {
    constexpr size_t MAX = SkinnedMesh::MAX_JOINTS;
    glm::mat4 models[MAX];
    glm::vec4 colors[MAX];
    glm::vec4 params[MAX];
    const size_t n = std::min<size_t>(group.jointCount, MAX);
    for (size_t j = 0; j < n && group.firstJoint + j < list.joints.size(); ++j) {
        const InstanceData& d = list.joints[group.firstJoint + j];
        models[j] = d.model;
        colors[j] = d.color;
        params[j] = d.params;
    }
    const auto count = static_cast<GLsizei>(n);
    glUniformMatrix4fv(program.Uniform("uJointModel"), count, GL_FALSE, glm::value_ptr(models[0]));
    glUniform4fv(program.Uniform("uJointColor"), count, glm::value_ptr(colors[0]));
    glUniform4fv(program.Uniform("uJointParams"), count, glm::value_ptr(params[0]));
}

void Renderer::Upload(uint32_t buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Grown with room to spare, and orphaned every frame so the driver need not wait for last
    // frame's draws.
    if (bytes > capacity) capacity = std::max<size_t>(bytes + bytes / 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Renderer::DrawParticles(const RenderEnvironment& env, const FrameLight& light, const glm::mat4& view,
                             const glm::mat4& viewProjection, const glm::vec3& cameraPos,
                             const glm::vec3& cameraForward) {
    particles_.Build(ParticleSystem::Live(), cameraPos, cameraForward, QualitySettings::current().particleBudget);
    particles_.BuildRibbons(LineRenderer::Live(), cameraPos);
    stats_.particlesDrawn = particles_.drawn;
    stats_.particlesThinned = particles_.thinned;
    const bool anyQuads = !particles_.alphaQuads.empty() || !particles_.additiveQuads.empty();
    if (!anyQuads && particles_.meshBatches.empty() && particles_.ribbons.empty()) return;

    // Seen through, never hiding what lies behind them: tested against the opaque depth, not written.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const glm::vec3 fogColor = Linear(env.fogColor);
    const glm::vec2 fogRange(env.fogStart, std::max(env.fogEnd, env.fogStart + 0.01f));
    auto common = [&](const GlProgram& p) {
        p.Use();
        SetMat4(p.Uniform("uViewProj"), viewProjection);
        SetVec3(p.Uniform("uCameraPos"), cameraPos);
        SetVec3(p.Uniform("uFogColor"), fogColor);
        glUniform2f(p.Uniform("uFogRange"), fogRange.x, fogRange.y);
    };
    auto blend = [](bool additive) {
        if (additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    };

    if (!particles_.meshBatches.empty()) {
        common(*particleMesh_);
        SetVec3(particleMesh_->Uniform("uSunDir"), light.sunDir);
        SetVec3(particleMesh_->Uniform("uSunColor"), light.sunColor);
        SetVec3(particleMesh_->Uniform("uSkyAmbient"), light.skyAmbient);
        SetVec3(particleMesh_->Uniform("uGroundAmbient"), light.groundAmbient);
        Upload(particleMeshBuffer_, particleMeshCapacity_, particles_.meshInstances.data(),
               particles_.meshInstances.size() * sizeof(InstanceData));
        const int uAdditive = particleMesh_->Uniform("uAdditive");
        for (const ParticleMeshBatch& b : particles_.meshBatches) {
            if (b.instanceCount == 0 || GpuMesh::Prepare(*b.mesh) == 0) continue;
            GpuMesh::BindInstances(particleMeshBuffer_, b.firstInstance);
            glUniform1i(uAdditive, b.additive);
            blend(b.additive);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()), GL_UNSIGNED_INT,
                                    nullptr, static_cast<GLsizei>(b.instanceCount));
            ++stats_.drawCalls;
            ++stats_.particleDrawCalls;
            stats_.instances += b.instanceCount;
            stats_.triangles += static_cast<uint64_t>(b.mesh->triangleCount()) * b.instanceCount;
            stats_.particleTriangles += static_cast<uint64_t>(b.mesh->triangleCount()) * b.instanceCount;
        }
        glBindVertexArray(0);
    }

    const size_t alphaCount = particles_.alphaQuads.size();
    const size_t additiveCount = particles_.additiveQuads.size();
    auto drawQuads = [&](size_t first, size_t count, bool additive) {
        if (count == 0) return;
        common(*particleQuad_);
        SetVec3(particleQuad_->Uniform("uCameraRight"), glm::vec3(view[0][0], view[1][0], view[2][0]));
        SetVec3(particleQuad_->Uniform("uCameraUp"), glm::vec3(view[0][1], view[1][1], view[2][1]));
        glUniform1i(particleQuad_->Uniform("uAdditive"), additive);
        blend(additive);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
        // GL 3.3 has no base instance: the attributes are pointed at the first quad instead.
        for (GLuint i = 0; i < 3; ++i)
            glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad),
                                  reinterpret_cast<const void*>(first * sizeof(ParticleQuad) + i * 16));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        glBindVertexArray(0);
        ++stats_.drawCalls;
        ++stats_.particleDrawCalls;
        stats_.instances += static_cast<uint32_t>(count);
    };
    if (anyQuads) {
        // Both kinds in one buffer, alpha quads first.
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
        const size_t bytes = (alphaCount + additiveCount) * sizeof(ParticleQuad);
        if (bytes > quadCapacity_) quadCapacity_ = std::max<size_t>(bytes + bytes / 2, 4096);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(alphaCount * sizeof(ParticleQuad)),
                        particles_.alphaQuads.data());
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(alphaCount * sizeof(ParticleQuad)),
                        static_cast<GLsizeiptr>(additiveCount * sizeof(ParticleQuad)), particles_.additiveQuads.data());
    }
    drawQuads(0, alphaCount, false);

    if (!particles_.ribbons.empty()) {
        common(*ribbon_);
        blend(false);
        Upload(ribbonBuffer_, ribbonCapacity_, particles_.ribbons.data(),
               particles_.ribbons.size() * sizeof(RibbonVertex));
        glBindVertexArray(ribbonVao_);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particles_.ribbons.size()));
        glBindVertexArray(0);
        ++stats_.drawCalls;
        ++stats_.lineDrawCalls;
    }

    drawQuads(alphaCount, additiveCount, true);

    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {
// Every caster's mesh and matrix, so a kept map is known to show what would be drawn now. Summed
// over the casters, so the order the lists meet them in (which changes as others come and go) does
// not matter.
uint64_t CasterHash(const DrawList& list) {
    uint64_t sum = list.instances.size();
    for (const DrawGroup& g : list.groups) {
        for (uint32_t i = g.firstInstance; i < g.firstInstance + g.instanceCount; ++i) {
            uint64_t h = reinterpret_cast<uintptr_t>(g.mesh) * 0x9E3779B97F4A7C15ull;
            uint32_t bits[16];
            std::memcpy(bits, glm::value_ptr(list.instances[i].model), sizeof(bits));
            for (const uint32_t b : bits) h = (h ^ b) * 0x100000001b3ull;
            sum += h ^ (h >> 29);
        }
    }
    return sum;
}

glm::ivec4 Union(const glm::ivec4& a, const glm::ivec4& b) {
    if (a.z <= a.x || a.w <= a.y) return b;
    if (b.z <= b.x || b.w <= b.y) return a;
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}
}  // namespace

void Renderer::DrawCasters(const DrawList& list, uint32_t fbo, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, targets_->shadowSize, targets_->shadowSize);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    if (list.groups.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides cast, so open planes and thin parts shadow too; the slope-scaled offset keeps lit faces
    // clear of their own depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_->Use();
    SetMat4(depth_->Uniform("uLightViewProj"), shadowViewProjection_);
    UploadInstances(list, 1);
    DrawGroups(list, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace {
// The texels of a mapSize square map that `box` can cover through the light's projection, with a
// texel to spare on each side: x0, y0, x1, y1, ends exclusive. Empty: x1 <= x0.
glm::ivec4 Footprint(const Bounds& box, const glm::mat4& viewProjection, int mapSize) {
    if (box.empty()) return glm::ivec4(0);
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                          (i & 4) != 0 ? box.max.z : box.min.z);
        const glm::vec2 p = glm::vec2(viewProjection * glm::vec4(c, 1.0f));  // orthographic: w is 1
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float size = static_cast<float>(mapSize);
    if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) return {0, 0, mapSize, mapSize};
    // Clamped before the conversion: a box far outside the map projects far outside int's range.
    const glm::vec2 a = glm::clamp(glm::floor((lo * 0.5f + 0.5f) * size) - 1.0f, 0.0f, size);
    const glm::vec2 b = glm::clamp(glm::ceil((hi * 0.5f + 0.5f) * size) + 1.0f, 0.0f, size);
    return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)};
}
}  // namespace

bool Renderer::DrawShadows(const glm::vec3& cameraPos, const ShadowFit& need, const QualityPreset& quality) {
    Targets& t = *targets_;
    StillShadows& still = stillShadows_;
    const int size = t.shadowSize;
    // Most of a city stands still: its casters go into a map of their own, kept while the view stays
    // within the fit it was drawn with. Where one of them moves or goes, that part of it is cleared and
    // drawn again; casters come to rest join it now and then. The frame's map is a copy of it with the
    // moving casters drawn over; the next frame copies back only what changed or they covered.
    const bool refit = !still.valid || !ShadowCovers(still.fit, need);
    if (refit) {
        still.fit = WidenShadow(need);
        still.eye = cameraPos;
        still.groundY = builder_.gatheredBounds().min.y;
    }
    shadowFit_ = still.fit;
    shadowViewProjection_ = still.fit.viewProjection;
    const glm::mat4& lightViewProjection = still.fit.viewProjection;
    const Frustum volume(lightViewProjection);
    auto build = [&](DrawListBuilder::Motion motion, const Frustum& within, const glm::vec3& eye, DrawList& out) {
        builder_.SetCasterRules(
            {true, quality.smallCasterSize, quality.smallCasterDistance, eye, motion, still.groundY});
        builder_.Build(within, DrawListBuilder::Pass::Shadow, out);
    };
    build(DrawListBuilder::Motion::Still, volume, still.eye, stillShadowList_);
    uint64_t hash = CasterHash(stillShadowList_);
    glm::ivec4 copy = still.movingFootprint;
    const std::vector<Bounds>& left = builder_.leftStill();
    const size_t resting = builder_.stillCandidates();
    // A change no departure accounts for (a caster of the set that stopped casting without moving)
    // needs the whole map again.
    if (refit || (hash != still.hash && left.empty())) {
        if (resting > 0) {
            builder_.AdmitStill();
            build(DrawListBuilder::Motion::Still, volume, still.eye, stillShadowList_);
            hash = CasterHash(stillShadowList_);
            still.admittedFrame = frameNumber_;
        }
        DrawCasters(stillShadowList_, t.stillShadowFbo, true);
        stats_.stillShadowRedraws = 1;
        copy = glm::ivec4(0, 0, size, size);
    } else {
        glm::ivec4 cleared(0);
        for (const Bounds& b : left) cleared = Union(cleared, Footprint(b, lightViewProjection, size));
        if (cleared.z > cleared.x && cleared.w > cleared.y) {
            // Where casters left: cleared, and the still casters that reach into it drawn there again.
            const glm::vec2 lo = glm::vec2(cleared.x, cleared.y) / float(size) * 2.0f - 1.0f;
            const glm::vec2 hi = glm::vec2(cleared.z, cleared.w) / float(size) * 2.0f - 1.0f;
            const glm::mat4 toRegion = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f / (hi - lo), 1.0f)) *
                                       glm::translate(glm::mat4(1.0f), glm::vec3(-(lo + hi) * 0.5f, 0.0f));
            build(DrawListBuilder::Motion::Still, Frustum(toRegion * lightViewProjection), still.eye, patchShadowList_);
            glEnable(GL_SCISSOR_TEST);
            glScissor(cleared.x, cleared.y, cleared.z - cleared.x, cleared.w - cleared.y);
            DrawCasters(patchShadowList_, t.stillShadowFbo, true);
            glDisable(GL_SCISSOR_TEST);
            copy = Union(copy, cleared);
            stats_.stillShadowPatches = 1;
        }
        if (resting > 0 &&
            (resting >= STILL_ADMIT_AT_ONCE || frameNumber_ - still.admittedFrame >= STILL_ADMIT_AFTER)) {
            // Come to rest: drawn into the still map as they are, and in the set from now on.
            build(DrawListBuilder::Motion::Resting, volume, still.eye, patchShadowList_);
            DrawCasters(patchShadowList_, t.stillShadowFbo, false);
            copy = Union(copy, Footprint(patchShadowList_.bounds, lightViewProjection, size));
            builder_.AdmitStill();
            still.admittedFrame = frameNumber_;
            build(DrawListBuilder::Motion::Still, volume, still.eye, stillShadowList_);
            hash = CasterHash(stillShadowList_);
            stats_.stillShadowPatches = 1;
        }
    }
    still.hash = hash;
    still.valid = true;
    if (copy.z > copy.x && copy.w > copy.y) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.stillShadowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.shadowFbo);
        glBlitFramebuffer(copy.x, copy.y, copy.z, copy.w, copy.x, copy.y, copy.z, copy.w, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    build(DrawListBuilder::Motion::Moving, volume, cameraPos, shadowList_);
    still.movingFootprint = Footprint(shadowList_.bounds, lightViewProjection, size);
    DrawCasters(shadowList_, t.shadowFbo, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return !stillShadowList_.groups.empty() || !shadowList_.groups.empty();
}

void Renderer::DrawSky(const RenderEnvironment& env, const glm::mat4& view, const glm::mat4& projection,
                       const glm::vec3& sunDir, const glm::vec3& sunColor) {
    // After the opaque groups, at the far plane: only the pixels nothing covers pass the depth test.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (encodeOutput_ && !skyEncode_) {
        skyEncode_ = std::make_unique<GlProgram>();
        std::string error;
        const std::string fs = WithDefines(shaders::SKY_FS_BODY, shaders::FORWARD_VARIANT_ENCODE);
        if (!skyEncode_->Build("sky (encoded)", shaders::SKY_VS, fs.c_str(), error)) Log::Error("renderer: {}", error);
    }
    const GlProgram* sky = encodeOutput_ ? skyEncode_.get() : sky_.get();
    if (sky == nullptr || sky->id() == 0) return;
    sky->Use();
    SetMat4(sky->Uniform("uInvViewProjRotation"), glm::inverse(projection * glm::mat4(glm::mat3(view))));
    SetVec3(sky->Uniform("uTop"), Linear(env.skyTop));
    SetVec3(sky->Uniform("uHorizon"), Linear(env.skyHorizon));
    SetVec3(sky->Uniform("uGround"), Linear(env.groundColor));
    SetVec3(sky->Uniform("uSunDir"), sunDir);
    SetVec3(sky->Uniform("uSunColor"), sunColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
    ++stats_.skyDrawCalls;
}

void Renderer::Composite(glm::ivec2 drawableSize, glm::ivec2 sceneSize) {
    Targets& t = *targets_;
    GLuint image = t.sceneColorTex;
    if (t.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        image = t.resolveTex;
    }
    // Drawn rather than blitted, so a default framebuffer of any kind (multisampled, another format)
    // receives it, scaled with linear filtering when the render scale is below 1.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    composite_->Use();
    glActiveTexture(GL_TEXTURE0 + TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, image);
    const GLint filter = sceneSize == drawableSize ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.compositeDrawCalls;
}

bool Renderer::BindSceneTarget(glm::ivec2 drawableSize, glm::ivec2 sceneSize, int samples) {
    // The offscreen image is only needed to resolve samples or scale the picture up.
    const bool direct = allowDirect_ && screenSrgb_ && sceneSize == drawableSize && samples <= 1;
    const bool offscreen = !direct && EnsureTargets(sceneSize, samples);
    // The offscreen image is sRGB and encodes on write; a screen that does not must have the
    // shaders encode. So does a software renderer, whose encoding on write costs more per pixel than
    // the shaders' curve; the bytes it stores then pass through the offscreen image untouched.
    encodeOutput_ = (!offscreen && !screenSrgb_) || software_;
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? targets_->sceneFbo : 0);
    const glm::ivec2 target = offscreen ? sceneSize : drawableSize;
    glViewport(0, 0, target.x, target.y);
    if (encodeOutput_)
        glDisable(GL_FRAMEBUFFER_SRGB);
    else
        glEnable(GL_FRAMEBUFFER_SRGB);
    return offscreen;
}

void Renderer::Render(glm::ivec2 drawableSize) {
    stats_ = RenderStats{};
    colorList_.Clear();
    shadowList_.Clear();
    particles_.Clear();
    if (!initialized_ || drawableSize.x <= 0 || drawableSize.y <= 0) return;
    GlGarbage::Collect();

    const QualityPreset& quality = QualitySettings::current();
    const RenderEnvironment env = RenderSettings::Current();
    Camera* camera = Camera::main();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (camera == nullptr) {
        glViewport(0, 0, drawableSize.x, drawableSize.y);
        glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    if (!prewarmed_) Prewarm(drawableSize);
    const float aspect = static_cast<float>(drawableSize.x) / static_cast<float>(drawableSize.y);
    const glm::mat4 view = camera->ViewMatrix();
    const glm::mat4 projection = camera->ProjectionMatrix(aspect);
    const glm::mat4 viewProjection = projection * view;
    const glm::vec3 cameraPos = camera->transform().position();

    builder_.Gather(RenderLists::Get().renderers());
    // Wholly past the fog's end a thing shows the fog's colour, as the ground behind it does.
    const float fogEnd = std::max(env.fogEnd, env.fogStart + 0.01f);
    builder_.SetViewRules({cameraPos, fogEnd + 1.0f, DrawListBuilder::SMALL_THING,
                           env.fogStart + std::clamp(quality.smallDrawFogShare, 0.0f, 1.0f) * (fogEnd - env.fogStart)});
    builder_.Build(Frustum(viewProjection), DrawListBuilder::Pass::Color, colorList_);
    stats_.culled = colorList_.culled;

    const Light* sun = Light::main();
    const glm::vec3 sunDir = sun != nullptr ? -sun->direction() : glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f));
    const glm::vec3 sunColor = sun != nullptr ? Linear(sun->color) * std::max(sun->intensity, 0.0f) : glm::vec3(0.0f);
    const glm::vec3 skyAmbient = Linear(env.ambientColor) + (sun != nullptr ? Linear(sun->ambient) : glm::vec3(0.0f));
    // Light bounced off the ground: the sky light, tinted by the ground and dimmed.
    const glm::vec3 groundAmbient = skyAmbient * (0.35f + 0.65f * Linear(env.groundColor)) * 0.7f;

    const int shadowSize = quality.shadowMapSize;
    const bool wantShadows = sun != nullptr && sun->shadows && shadowSize > 0 && env.shadowDistance > 0.0f;
    shadowsDrawn_ = false;
    shadowFit_ = ShadowFit{};
    stillShadowList_.Clear();
    if (wantShadows && EnsureShadowMap(shadowSize))
        shadowsDrawn_ = DrawShadows(
            cameraPos, FitShadow(*camera, aspect, -sunDir, env.shadowDistance, shadowSize, builder_.gatheredBounds()),
            quality);
    const ShadowFit& fit = shadowFit_;

    const glm::vec2 scaled = glm::vec2(drawableSize) * std::clamp(quality.renderScale, 0.25f, 1.0f);
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(scaled)), glm::ivec2(1));
    const bool offscreen = BindSceneTarget(drawableSize, sceneSize, quality.msaaSamples);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // Depth and stencil together: a combined buffer cleared whole is a fill, cleared in part a
    // read-modify-write of every pixel.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    ++frameNumber_;
    ForwardUniforms& u = frameUniforms_;
    u.viewProjection = viewProjection;
    u.cameraPos = cameraPos;
    u.sunDir = sunDir;
    u.sunColor = sunColor;
    u.skyAmbient = skyAmbient;
    u.groundAmbient = groundAmbient;
    u.fogColor = Linear(env.fogColor);
    u.fogRange = glm::vec2(env.fogStart, std::max(env.fogEnd, env.fogStart + 0.01f));
    // Clip space to the map's 0..1 texture coordinates and depth, so the shaders read it as it comes.
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    u.lightViewProjection = toTexture * fit.viewProjection;
    const float fadeEnd = env.shadowDistance;
    u.shadowParams =
        glm::vec4(fit.texelWorldSize, 1.0f / static_cast<float>(std::max(shadowSize, 1)), fadeEnd * 0.8f, fadeEnd);
    glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, targets_->shadowTex);
    UploadInstances(colorList_, 0);
    DrawGroups(colorList_, true);

    DrawSky(env, view, projection, sunDir, sunColor);
    // Particles and ribbons blend in encoded values, as they were made to look.
    glDisable(GL_FRAMEBUFFER_SRGB);
    const float drawnHeight = static_cast<float>((offscreen ? sceneSize : drawableSize).y);
    highlight_->Draw(viewProjection, cameraPos,
                     2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / drawnHeight);
    stats_.highlightDrawCalls = highlight_->drawCalls();

    DrawParticles(env, FrameLight{sunDir, sunColor, skyAmbient, groundAmbient}, view, viewProjection, cameraPos,
                  camera->transform().forward());

    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (offscreen) Composite(drawableSize, sceneSize);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
}

void Renderer::Prewarm(glm::ivec2 drawableSize) {
    if (!initialized_ || drawableSize.x <= 0 || drawableSize.y <= 0) return;
    prewarmed_ = true;
    for (const std::string& name : MeshLibrary::Get().Names())
        if (const std::shared_ptr<Mesh> m = MeshLibrary::Get().Find(name)) GpuMesh::Prepare(*m);
    std::vector<std::shared_ptr<Texture>> textures = TextureLibrary::Get().Loaded();
    for (const auto& t : textures) GpuTexture::Prepare(*t);

    // One triangle, drawn with a zero model matrix: it covers no pixel, but each draw makes the driver
    // build the code for its program and state.
    if (!prewarmMesh_) {
        prewarmMesh_ = std::make_unique<Mesh>();
        prewarmMesh_->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        prewarmMesh_->normals.assign(3, glm::vec3(0, 0, 1));
        prewarmMesh_->uvs.assign(3, glm::vec2(0.0f));
        prewarmMesh_->indices = {0, 1, 2};
        prewarmMesh_->RecalculateBounds();
    }
    if (GpuMesh::Prepare(*prewarmMesh_) == 0) return;
    const InstanceData nothing{glm::mat4(0.0f), glm::vec4(1.0f), glm::vec4(0.0f), glm::vec4(0, 0, 1, 1)};
    auto drawOne = [&](uint32_t buffer, size_t& capacity) {
        Upload(buffer, capacity, &nothing, sizeof(nothing));
        GpuMesh::Prepare(*prewarmMesh_);  // binds its vertex array, which the instances attach to
        GpuMesh::BindInstances(buffer, 0);
        glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    };

    const QualityPreset& quality = QualitySettings::current();
    const int shadowSize = quality.shadowMapSize;
    // The variants the rigs bound by now will take (each program's code is built at its first draw,
    // so only those are drawn here, not every combination).
    std::vector<unsigned> skinVariants;
    for (MeshRenderer* r : RenderLists::Get().renderers()) {
        const SkinnedMesh* skin = r->skin_.Get();
        if (skin == nullptr) continue;
        const unsigned v = ForwardVariant(skin->flags_, skin->texture_ != nullptr, shadowSize > 0, true);
        if (std::find(skinVariants.begin(), skinVariants.end(), v) == skinVariants.end()) skinVariants.push_back(v);
    }
    if (shadowSize > 0 && EnsureShadowMap(shadowSize)) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets_->shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        depth_->Use();
        drawOne(instanceBuffers_[1], instanceCapacity_[1]);
        if (!skinVariants.empty()) {
            depthSkinned_->Use();
            drawOne(instanceBuffers_[1], instanceCapacity_[1]);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    const glm::vec2 scaled = glm::vec2(drawableSize) * std::clamp(quality.renderScale, 0.25f, 1.0f);
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(scaled)), glm::ivec2(1));
    BindSceneTarget(drawableSize, sceneSize, quality.msaaSamples);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, targets_->shadowTex);
    ++frameNumber_;
    const unsigned encode = encodeOutput_ ? unsigned(shaders::FORWARD_VARIANT_ENCODE) : 0u;
    // Untextured variants once; textured ones with each texture, whose format and filtering are part
    // of what the driver builds for.
    for (unsigned v = 0; v < shaders::FORWARD_VARIANT_ENCODE; ++v) {
        if ((v & shaders::FORWARD_VARIANT_TEXTURED) != 0) continue;
        if (UseForward(v | encode) != nullptr) drawOne(instanceBuffers_[0], instanceCapacity_[0]);
    }
    for (const unsigned v : skinVariants)
        if (UseForward(v | encode) != nullptr) drawOne(instanceBuffers_[0], instanceCapacity_[0]);
    for (const auto& t : textures) {
        if (!GpuTexture::Bind(*t, TEXTURE_UNIT)) continue;
        for (unsigned v = 0; v < shaders::FORWARD_VARIANT_ENCODE; ++v)
            if ((v & shaders::FORWARD_VARIANT_TEXTURED) != 0 && UseForward(v | encode) != nullptr)
                drawOne(instanceBuffers_[0], instanceCapacity_[0]);
    }
    glDisable(GL_FRAMEBUFFER_SRGB);
    // Particles: meshes and quads in both blends, and ribbons, as DrawParticles sets them up.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (const bool additive : {false, true}) {
        if (additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        particleMesh_->Use();
        glUniform1i(particleMesh_->Uniform("uAdditive"), additive);
        drawOne(particleMeshBuffer_, particleMeshCapacity_);
        particleQuad_->Use();
        glUniform1i(particleQuad_->Uniform("uAdditive"), additive);
        const ParticleQuad quad{};
        Upload(quadBuffer_, quadCapacity_, &quad, sizeof(quad));
        glBindVertexArray(quadVao_);
        for (GLuint i = 0; i < 3; ++i)
            glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(i * 16)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
    }
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ribbon_->Use();
    const RibbonVertex ribbon[3] = {};
    Upload(ribbonBuffer_, ribbonCapacity_, ribbon, sizeof(ribbon));
    glBindVertexArray(ribbonVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
}

std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 size) {
    std::vector<uint8_t> rgba;
    if (size.x <= 0 || size.y <= 0) return rgba;
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(size.y - 1 - y) * row, row);
    return rgba;
}

}  // namespace engine
