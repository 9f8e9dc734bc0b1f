/*
 * Turns the live particles of the given systems, and the points of line renderers, into flat
 * arrays ready for drawing. Build counts first and fills second: one pass over the systems sizes
 * the mesh batches, the next writes particles as mesh instances or quads, and then the gaps left
 * by thinning are closed and the alpha quads sorted. systemBatch_ links the two passes by a
 * system's position in the list. BuildRibbons works apart from this on `ribbons`, which Build
 * leaves alone, so the two may run in either order.
 */
#include "engine/render/ParticleBatch.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace engine {

namespace {
glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void ParticleBatch::Clear() {
    alphaQuads.clear();
    additiveQuads.clear();
    meshInstances.clear();
    meshBatches.clear();
    ribbons.clear();
    order_.clear();
    unsorted_.clear();
    systemBatch_.clear();
    alive = drawn = thinned = 0;
}

void ParticleBatch::Build(const std::vector<ParticleSystem*>& systems, const glm::vec3& cameraPosition,
                          const glm::vec3& cameraForward, int budget) {
    alphaQuads.clear();
    additiveQuads.clear();
    meshInstances.clear();
    meshBatches.clear();
    order_.clear();
    unsorted_.clear();
    systemBatch_.clear();
    alive = drawn = thinned = 0;

    for (const ParticleSystem* s : systems) alive += static_cast<uint32_t>(s->aliveCount());
    // A negative budget counts as zero. With 4000 alive and a budget of 1000, keep is 0.25, and
    // the fill pass draws the particles whose pick is below 0.25.
    const float keep =
        alive > static_cast<uint32_t>(std::max(budget, 0)) ? static_cast<float>(std::max(budget, 0)) / alive : 1.0f;

    // Mesh batches first: count per batch, then lay the instances out back to back.
    for (ParticleSystem* s : systems) {
        int32_t batch = -1;
        // A system with no live particles skips the lookup and gets -1, so it adds no empty batch.
        Mesh* m = s->aliveCount() > 0 ? s->ResolvedMesh() : nullptr;
        if (m != nullptr) {
            for (size_t b = 0; b < meshBatches.size(); ++b)
                if (meshBatches[b].mesh == m && meshBatches[b].additive == s->additive) batch = static_cast<int32_t>(b);
            if (batch < 0) {
                batch = static_cast<int32_t>(meshBatches.size());
                meshBatches.push_back({m, s->additive, 0, 0});
            }
            meshBatches[static_cast<size_t>(batch)].instanceCount += static_cast<uint32_t>(s->aliveCount());
        }
        systemBatch_.push_back(batch);
    }
    // Running total: batches of 30 and 50 start at 0 and 30, with 80 instances reserved. Space is
    // set aside before thinning, so the fill below cannot run from one batch into the next.
    uint32_t first = 0;
    for (ParticleMeshBatch& b : meshBatches) {
        b.firstInstance = first;
        first += b.instanceCount;
        b.instanceCount = 0;  // recounted as filled: the budget may keep fewer
    }
    meshInstances.resize(first);

    for (size_t si = 0; si < systems.size(); ++si) {
        ParticleSystem& s = *systems[si];
        const int n = s.aliveCount();
        if (n == 0) continue;
        const Particle* ps = s.particles();
        const bool local = !s.worldSpace;
        const glm::mat4 toWorld = s.ParticleToWorld();
        const int32_t batch = systemBatch_[si];
        for (int i = 0; i < n; ++i) {
            const Particle& p = ps[i];
            if (p.pick >= keep) {
                ++thinned;
                continue;
            }
            ++drawn;
            // The matrix moves the position only; the size is used without the emitter's scale.
            const glm::vec3 world = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            const float size = s.SizeOf(p);
            const glm::vec4 color = ToVec4(s.ColorOf(p));
            if (batch >= 0) {
                ParticleMeshBatch& b = meshBatches[static_cast<size_t>(batch)];
                InstanceData& d = meshInstances[b.firstInstance + b.instanceCount++];
                // A vertex is scaled by size, turned by rotation (degrees) about the particle's
                // own axis, then moved into place.
                d.model = glm::rotate(glm::translate(glm::mat4(1.0f), world), glm::radians(p.rotation), p.axis);
                d.model = glm::scale(d.model, glm::vec3(size));
                d.color = color;
                d.params = glm::vec4(s.additive ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
                continue;
            }
            ParticleQuad q{world, size, color, glm::vec4(glm::radians(p.rotation), 0.0f, 0.0f, 0.0f)};
            if (s.additive) {
                additiveQuads.push_back(q);
            } else {
                // Depth is measured along the view direction, not as the straight distance to the
                // camera. The index is taken before the push below, so it names the slot this quad
                // is about to fill.
                order_.emplace_back(glm::dot(world - cameraPosition, cameraForward),
                                    static_cast<uint32_t>(unsorted_.size()));
                unsorted_.push_back(q);
            }
        }
    }
    // Thinned particles leave holes at the end of their batches; close them up.
    uint32_t packed = 0;
    for (ParticleMeshBatch& b : meshBatches) {
        // packed cannot pass firstInstance, so the copy runs towards the front and does not
        // overwrite instances still to be moved. Batches that started at 0 and 30 and kept 10 and
        // 20 end up at 0 and 10.
        if (b.firstInstance != packed)
            std::copy_n(meshInstances.begin() + b.firstInstance, b.instanceCount, meshInstances.begin() + packed);
        b.firstInstance = packed;
        packed += b.instanceCount;
    }
    meshInstances.resize(packed);

    std::sort(
        order_.begin(), order_.end(),
        [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) { return a.first > b.first; });
    for (const auto& [depth, index] : order_) alphaQuads.push_back(unsorted_[index]);
}

void ParticleBatch::BuildRibbons(const std::vector<LineRenderer*>& lines, const glm::vec3& cameraPosition) {
    ribbons.clear();
    for (const LineRenderer* line : lines) {
        const int n = line->positionCount();
        if (n < 2 || line->width <= 0.0f) continue;
        // Four points give three segments when open and four when looped. Two points make one
        // segment even with loop set, since a second would retrace the first.
        const int segments = line->loop && n > 2 ? n : n - 1;
        const glm::vec4 c0 = ToVec4(line->StartColor());
        const glm::vec4 c1 = ToVec4(line->EndColor());
        const float half = line->width * 0.5f;
        // Each point's edge offset faces the camera across the mean of its two segments, so joints
        // stay closed; colours run from start to end along the points.
        auto edge = [&](int i) {
            const int count = n;
            const glm::vec3 p = line->WorldPoint(i);
            const bool closed = line->loop && n > 2;
            // An end of an open line stands in for its missing neighbour, so its tangent is that
            // of its single segment.
            const int prev = i > 0 ? i - 1 : (closed ? count - 1 : i);
            const int next = i < count - 1 ? i + 1 : (closed ? 0 : i);
            glm::vec3 tangent = line->WorldPoint(next) - line->WorldPoint(prev);
            if (glm::dot(tangent, tangent) < 1e-12f) tangent = glm::vec3(1.0f, 0.0f, 0.0f);
            glm::vec3 side = glm::cross(tangent, cameraPosition - p);
            const float len = glm::length(side);
            // When the line points straight at the camera the cross product vanishes; a fixed
            // upward offset avoids dividing by zero.
            side = len > 1e-6f ? side / len * half : glm::vec3(0.0f, half, 0.0f);
            return std::make_pair(p, side);
        };
        for (int s = 0; s < segments; ++s) {
            const int i0 = s;
            const int i1 = (s + 1) % n;
            const auto [p0, e0] = edge(i0);
            const auto [p1, e1] = edge(i1);
            const float t0 = static_cast<float>(i0) / static_cast<float>(n - 1);
            // The closing segment of a loop fades from the end colour back to the start: with four
            // points t runs 0, 1/3, 2/3, 1, then back to 0.
            const float t1 = i1 == 0 ? 0.0f : static_cast<float>(i1) / static_cast<float>(n - 1);
            const glm::vec4 a = c0 + (c1 - c0) * t0;
            const glm::vec4 b = c0 + (c1 - c0) * t1;
            const RibbonVertex v00{p0 - e0, -1.0f, a}, v01{p0 + e0, 1.0f, a};
            const RibbonVertex v10{p1 - e1, -1.0f, b}, v11{p1 + e1, 1.0f, b};
            ribbons.push_back(v00);
            ribbons.push_back(v10);
            ribbons.push_back(v11);
            ribbons.push_back(v00);
            ribbons.push_back(v11);
            ribbons.push_back(v01);
        }
    }
}

}  // namespace engine
