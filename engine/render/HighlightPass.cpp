#include "engine/render/HighlightPass.hpp"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/GpuMesh.hpp"
#include "engine/render/Highlights.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace engine {

namespace {

// The shell is grown from the mesh's box: a vertex moves outwards along each of the object's axes by
// how far out it lies on that axis (its box corner moves the whole width on all three), so a box, the
// usual low-poly shape, grows into a closed box however its faces are split for flat shading.
constexpr const char* HIGHLIGHT_VS = R"glsl(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCenter;
uniform vec3 uExtents;
uniform float uGrow[3];  // per shell: metres per metre of distance from the camera
flat out int vShell;
void main() {
    // Instances go shell by shell for each object drawn: the object's matrix steps once per SHELLS.
    vShell = gl_InstanceID % 3;
    vec3 d = clamp((aPosition - uCenter) / max(uExtents, vec3(1e-4)), -1.0, 1.0);
    vec3 world = (iModel * vec4(aPosition, 1.0)).xyz;
    vec3 out_ = normalize(iModel[0].xyz) * d.x + normalize(iModel[1].xyz) * d.y + normalize(iModel[2].xyz) * d.z;
    float distance = max(length(world - uCameraPos), 0.5);
    gl_Position = uViewProj * vec4(world + out_ * (uGrow[vShell] * distance), 1.0);
}
)glsl";

constexpr const char* HIGHLIGHT_FS = R"glsl(#version 330 core
uniform vec4 uColor[3];  // per shell, premultiplied
flat in int vShell;
out vec4 fragColor;
void main() { fragColor = uColor[vShell]; }
)glsl";

// Width and strength of each shell, outermost first.
constexpr float SHELL_WIDTH[HighlightPass::SHELLS] = {1.0f, 0.62f, 0.3f};
constexpr float SHELL_ALPHA[HighlightPass::SHELLS] = {0.3f, 0.35f, 0.45f};

}  // namespace

HighlightPass::HighlightPass() = default;
HighlightPass::~HighlightPass() { Shutdown(); }

bool HighlightPass::Init(std::string& error) {
    program_ = std::make_unique<GlProgram>();
    if (!program_->Build("highlight", HIGHLIGHT_VS, HIGHLIGHT_FS, error)) {
        program_.reset();
        return false;
    }
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

void HighlightPass::Shutdown() {
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    instanceBuffer_ = 0;
    capacity_ = 0;
    program_.reset();
}

void HighlightPass::Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPos, float pixelAngle) {
    drawCalls_ = 0;
    meshes_ = 0;
    if (program_ == nullptr) return;
    const auto& entries = Highlights::Get().entries();
    if (entries.empty()) return;

    drawn_.clear();
    colors_.clear();
    widths_.clear();
    instances_.clear();
    entryOf_.clear();
    for (const Highlights::Entry& e : entries) {
        const GameObject* go = e.object.Get();
        if (go == nullptr || !go->activeInHierarchy()) continue;
        found_.clear();
        go->GetComponentsInChildren<MeshRenderer>(found_);
        for (MeshRenderer* r : found_) {
            if (drawn_.size() >= MAX_MESHES) break;
            if (!r->enabled() || r->ResolvedMesh() == nullptr || r->ResolvedMesh()->bounds.empty()) continue;
            drawn_.push_back(r);
            colors_.emplace_back(e.color.r * e.color.a, e.color.g * e.color.a, e.color.b * e.color.a, e.color.a);
            widths_.push_back(e.widthPixels);
            entryOf_.push_back(static_cast<uint32_t>(&e - entries.data()));
            InstanceData d;
            d.model = r->transform().LocalToWorld();
            instances_.push_back(d);
        }
    }
    if (drawn_.empty()) return;

    // The same mesh under one outline (a car's four wheels) is one instanced draw: the drawn meshes
    // ordered by outline, mesh and handedness, their instances laid out in that order.
    order_.resize(drawn_.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    mirrored_.resize(drawn_.size());
    for (size_t i = 0; i < drawn_.size(); ++i)
        mirrored_[i] = glm::determinant(glm::mat3(instances_[i].model)) < 0.0f ? 1 : 0;
    auto mirrored = [&](uint32_t i) { return mirrored_[i] != 0; };
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        if (entryOf_[a] != entryOf_[b]) return entryOf_[a] < entryOf_[b];
        const Mesh* ma = drawn_[a]->ResolvedMesh();
        const Mesh* mb = drawn_[b]->ResolvedMesh();
        if (ma != mb) return std::less<const Mesh*>()(ma, mb);
        if (mirrored(a) != mirrored(b)) return mirrored(b);
        return a < b;
    });
    sorted_.resize(instances_.size());
    for (size_t k = 0; k < order_.size(); ++k) sorted_[k] = instances_[order_[k]];
    instances_.swap(sorted_);

    const size_t bytes = instances_.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > capacity_) capacity_ = std::max<size_t>(bytes * 2, 16 * sizeof(InstanceData));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    program_->Use();
    glUniformMatrix4fv(program_->Uniform("uViewProj"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(program_->Uniform("uCameraPos"), 1, &cameraPos[0]);
    const int centerAt = program_->Uniform("uCenter");
    const int extentsAt = program_->Uniform("uExtents");
    const int growAt = program_->Uniform("uGrow");
    const int colorAt = program_->Uniform("uColor");

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    // Only the far side of a shell: its near side would lie over the object itself.
    glCullFace(GL_FRONT);
    for (size_t first = 0; first < order_.size();) {
        const uint32_t i = order_[first];
        Mesh& mesh = *drawn_[i]->ResolvedMesh();
        const bool flip = mirrored(i);
        size_t end = first + 1;
        while (end < order_.size() && entryOf_[order_[end]] == entryOf_[i] &&
               drawn_[order_[end]]->ResolvedMesh() == &mesh && mirrored(order_[end]) == flip)
            ++end;
        const auto count = static_cast<GLsizei>(end - first);
        const size_t at = first;
        first = end;
        meshes_ += static_cast<uint32_t>(count);
        if (GpuMesh::Prepare(mesh) == 0) continue;
        GpuMesh::BindInstances(instanceBuffer_, static_cast<uint32_t>(at));
        // Meshes wind clockwise seen from outside; a mirroring matrix turns that round.
        glFrontFace(flip ? GL_CCW : GL_CW);
        glUniform3fv(centerAt, 1, &mesh.bounds.center()[0]);
        glUniform3fv(extentsAt, 1, &mesh.bounds.extents()[0]);
        const glm::vec4 c = colors_[i];
        // The shells are instances of one draw, outermost first (instances are drawn in order); an
        // object's matrix holds for all of its shells, so the instance columns step once per SHELLS.
        float grow[SHELLS];
        glm::vec4 shell[SHELLS];
        for (int s = 0; s < SHELLS; ++s) {
            grow[s] = widths_[i] * SHELL_WIDTH[s] * pixelAngle;
            shell[s] = c * SHELL_ALPHA[s];
        }
        glUniform1fv(growAt, SHELLS, grow);
        glUniform4fv(colorAt, SHELLS, &shell[0][0]);
        for (uint32_t col = 0; col < 4; ++col) glVertexAttribDivisor(GpuMesh::ATTRIB_MODEL + col, SHELLS);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr,
                                SHELLS * count);
        for (uint32_t col = 0; col < 4; ++col) glVertexAttribDivisor(GpuMesh::ATTRIB_MODEL + col, 1);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
