#include "engine/render/DrawListBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/SkinnedMesh.hpp"

namespace engine {

namespace {
// Pointers are aligned, so their low bits carry nothing; multiplying spreads the high bits down.
size_t Hash(const void* mesh, const void* texture, uint32_t flags) {
    uint64_t k = reinterpret_cast<uintptr_t>(mesh) * 0x9E3779B97F4A7C15ull;
    k ^= (reinterpret_cast<uintptr_t>(texture) + flags) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(k ^ (k >> 29));
}

// A frame's list building mostly waits for renderers and their Transforms, which lie all over the heap:
// the loop asks for the ones a few places ahead early, the renderer's fields first and, once those are
// in, its Transform through them.
constexpr size_t RENDERERS_AHEAD = 16;
constexpr size_t TRANSFORMS_AHEAD = 8;
void PrefetchTransform(const MeshRenderer* r) {
    const char* t = reinterpret_cast<const char*>(&r->gameObject()->transform());
    for (size_t off = 0; off < sizeof(Transform); off += 64) __builtin_prefetch(t + off);
}
}  // namespace

uint64_t DrawList::TriangleCount() const {
    uint64_t n = 0;
    for (const auto& g : groups) n += static_cast<uint64_t>(g.mesh->triangleCount()) * g.instanceCount;
    return n;
}

namespace {
// Every gather of every builder gets its own stamp, so a rig knows whether it was met in this one.
uint64_t NextGatherStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}
}  // namespace

void DrawListBuilder::Gather(const std::vector<MeshRenderer*>& renderers) {
    gathered_.clear();
    gathered_.reserve(renderers.size());
    joints_.clear();
    gatherStamp_ = NextGatherStamp();
    stillCandidates_ = 0;
    leftStill_.clear();
    RenderLists::Get().TakeGoneStill(leftStill_);
    auto leaves = [&](MeshRenderer* r) {
        if (admitStamp_ != 0 && r->admittedStamp_ == admitStamp_) leftStill_.push_back(r->gatheredBounds_);
        r->admittedStamp_ = 0;
    };
    gatheredBounds_ = Bounds{};
    // A joint not met this gather (disabled, inactive) keeps this: every vertex on one point, no pixel.
    InstanceData hidden;
    hidden.model = glm::mat4(0.0f);
    hidden.model[3][3] = 1.0f;
    // The fields read below, up to what the last gather saw.
    const auto prefetchRenderer = [](const MeshRenderer* r) {
        const char* end = reinterpret_cast<const char*>(&r->gatheredCasts_ + 1);
        for (const char* p = reinterpret_cast<const char*>(r); p < end; p += 64) __builtin_prefetch(p);
    };
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (i + RENDERERS_AHEAD < renderers.size()) prefetchRenderer(renderers[i + RENDERERS_AHEAD]);
        if (i + TRANSFORMS_AHEAD < renderers.size()) PrefetchTransform(renderers[i + TRANSFORMS_AHEAD]);
        MeshRenderer* r = renderers[i];
        Mesh* mesh = r->ResolvedMesh();
        if (mesh == nullptr || mesh->indices.empty()) {
            leaves(r);
            continue;
        }
        Gathered g;
        const Transform& t = r->transform();
        g.instance.model = t.worldMatrix();
        g.instance.color = glm::vec4(r->color.r, r->color.g, r->color.b, r->color.a);
        g.instance.params = glm::vec4(std::clamp(r->emissive, 0.0f, 1.0f), 0.0f, 0.0f, 0.0f);
        g.instance.uvRect = r->uvRect;
        // Most things stand still: their box is the one worked out when they last moved.
        MeshRenderer::WorldBox& box = r->worldBox_;
        if (box.stamp != t.worldStamp() || box.local.min != mesh->bounds.min || box.local.max != mesh->bounds.max) {
            box.world = mesh->bounds.Transformed(g.instance.model);
            box.local = mesh->bounds;
            box.stamp = t.worldStamp();
            box.mirrored = glm::determinant(glm::mat3(g.instance.model)) < 0.0f;
        }
        g.worldBounds = box.world;
        g.mesh = mesh;
        g.texture = r->ResolvedTexture();
        g.flags = (r->flatShading ? DRAW_FLAT : 0u) | (r->receiveShadows ? DRAW_RECEIVE_SHADOWS : 0u) |
                  (box.mirrored ? DRAW_MIRRORED : 0u);
        g.castShadows = r->castShadows;
        if (r->gatheredMesh_ != mesh || r->gatheredModel_ != g.instance.model || r->gatheredCasts_ != g.castShadows) {
            // Moved, given another mesh or a change of casting since the last gather; or seen for the
            // first time, which counts as having kept still (a level's city, a thing put down), so a
            // level's first frames keep a still shadow map too. What moves on leaves before it is ever
            // taken in, or the next frame's map loses it where it stood.
            const bool firstSight = r->gatheredMesh_ == nullptr;
            leaves(r);
            r->gatheredMesh_ = mesh;
            r->gatheredModel_ = g.instance.model;
            r->gatheredCasts_ = g.castShadows;
            r->changedStamp_ = firstSight ? gatherStamp_ - STILL_GATHERS : gatherStamp_;
        }
        r->gatheredBounds_ = g.worldBounds;
        g.renderer = r;
        g.still = gatherStamp_ - r->changedStamp_ >= STILL_GATHERS;
        g.admitted = g.still && admitStamp_ != 0 && r->admittedStamp_ == admitStamp_;
        gatheredBounds_.Encapsulate(g.worldBounds);
        if (SkinnedMesh* skin = r->skin_.Get();
            skin != nullptr && skin->enabled() && skin->mesh_ != nullptr && r->skinJoint_ < skin->jointMeshes_.size() &&
            skin->jointMeshes_[r->skinJoint_] == mesh && g.texture == skin->texture_ && g.flags == skin->flags_ &&
            g.castShadows == skin->castShadows_) {
            if (skin->gatherStamp_ != gatherStamp_) {
                skin->gatherStamp_ = gatherStamp_;
                skin->gatherIndex_ = static_cast<uint32_t>(gathered_.size());
                skin->firstJoint_ = static_cast<uint32_t>(joints_.size());
                joints_.resize(joints_.size() + skin->jointMeshes_.size(), hidden);
                Gathered rig;
                rig.worldBounds = Bounds{};
                rig.mesh = skin->mesh_.get();
                rig.texture = skin->texture_;
                rig.flags = skin->flags_;
                rig.castShadows = skin->castShadows_;
                rig.firstJoint = skin->firstJoint_;
                rig.jointCount = static_cast<uint32_t>(skin->jointMeshes_.size());
                gathered_.push_back(rig);
            }
            joints_[skin->firstJoint_ + r->skinJoint_] = g.instance;
            gathered_[skin->gatherIndex_].worldBounds.Encapsulate(g.worldBounds);
            // Drawn as a part of its rig, which always moves: out of the still set, if it was in.
            leaves(r);
            continue;
        }
        if (g.still && !g.admitted && g.castShadows) ++stillCandidates_;
        gathered_.push_back(g);
    }
}

void DrawListBuilder::AdmitStill() {
    admitStamp_ = NextGatherStamp();
    for (Gathered& g : gathered_) {
        if (!g.still || g.renderer == nullptr) continue;
        g.renderer->admittedStamp_ = admitStamp_;
        g.admitted = true;
    }
    stillCandidates_ = 0;
}

void DrawListBuilder::ClearTable(size_t minGroups) {
    size_t size = std::max<size_t>(table_.size(), 64);
    while (size < minGroups * 2) size *= 2;
    if (table_.size() != size) table_.resize(size);
    for (auto& s : table_) s.group = -1;
}

uint32_t DrawListBuilder::GroupFor(Mesh* mesh, Texture* texture, uint32_t flags, DrawList& out) {
    if (out.groups.size() * 2 >= table_.size()) {
        // Grow and put the existing groups back.
        ClearTable(out.groups.size() + 1);
        for (size_t gi = 0; gi < out.groups.size(); ++gi) {
            const DrawGroup& g = out.groups[gi];
            size_t h = Hash(g.mesh, g.texture, g.flags) & (table_.size() - 1);
            while (table_[h].group >= 0) h = (h + 1) & (table_.size() - 1);
            table_[h] = {g.mesh, g.texture, g.flags, static_cast<int32_t>(gi)};
        }
    }
    size_t h = Hash(mesh, texture, flags) & (table_.size() - 1);
    for (;;) {
        Slot& s = table_[h];
        if (s.group < 0) {
            s = {mesh, texture, flags, static_cast<int32_t>(out.groups.size())};
            out.groups.push_back({mesh, texture, flags, 0, 0});
            return static_cast<uint32_t>(s.group);
        }
        if (s.mesh == mesh && s.texture == texture && s.flags == flags) return static_cast<uint32_t>(s.group);
        h = (h + 1) & (table_.size() - 1);
    }
}

void DrawListBuilder::Build(const Frustum& volume, Pass pass, DrawList& out) {
    // The instance list is overwritten, not cleared, so a steady frame constructs nothing.
    out.groups.clear();
    out.culled = 0;
    out.bounds = Bounds{};
    ClearTable(16);
    visible_.clear();
    itemGroup_.clear();
    itemBand_.clear();
    groupBand_.clear();
    const bool shadow = pass == Pass::Shadow;
    out.joints.assign(joints_.begin(), joints_.end());
    // Bands of equal width out to the far rule (or 1 km without one); beyond, the last band.
    const float bandScale =
        static_cast<float>(DEPTH_BANDS) / (viewRules_.maxDistance > 0.0f ? viewRules_.maxDistance : 1000.0f);
    const CasterRules& rules = casterRules_;
    const float groundTop = (std::isnan(rules.groundY) ? gatheredBounds_.min.y : rules.groundY) + GROUND_BAND;
    const float smallSize2 = rules.smallSize * rules.smallSize;
    const float smallDistance2 = rules.smallDistance * rules.smallDistance;
    for (uint32_t i = 0; i < gathered_.size(); ++i) {
        const Gathered& g = gathered_[i];
        if (shadow) {
            if (!g.castShadows || g.mesh->CasterIndexCount() == 0) continue;
            if ((rules.motion == Motion::Still && !g.admitted) || (rules.motion == Motion::Moving && g.admitted) ||
                (rules.motion == Motion::Resting && (g.admitted || !g.still)))
                continue;
            const glm::vec3 size = g.worldBounds.size();
            if (rules.skipGround && size.y <= FLAT_HEIGHT && g.worldBounds.max.y <= groundTop) continue;
            if (glm::dot(size, size) < smallSize2) {
                const glm::vec3 d =
                    glm::max(glm::max(g.worldBounds.min - rules.eye, rules.eye - g.worldBounds.max), 0.0f);
                if (glm::dot(d, d) > smallDistance2) continue;
            }
        } else if (viewRules_.maxDistance > 0.0f || viewRules_.smallDistance > 0.0f) {
            const ViewRules& v = viewRules_;
            const glm::vec3 d = glm::max(glm::max(g.worldBounds.min - v.eye, v.eye - g.worldBounds.max), 0.0f);
            const float d2 = glm::dot(d, d);
            const glm::vec3 size = g.worldBounds.size();
            if ((v.maxDistance > 0.0f && d2 > v.maxDistance * v.maxDistance) ||
                (v.smallDistance > 0.0f && d2 > v.smallDistance * v.smallDistance &&
                 glm::dot(size, size) < v.smallSize * v.smallSize)) {
                ++out.culled;
                continue;
            }
        }
        if (!volume.Intersects(g.worldBounds)) {
            ++out.culled;
            continue;
        }
        const uint32_t group = shadow ? GroupFor(g.mesh, nullptr, 0, out) : GroupFor(g.mesh, g.texture, g.flags, out);
        ++out.groups[group].instanceCount;
        // A rig's mesh is its own, so its group holds it alone.
        out.groups[group].firstJoint = g.firstJoint;
        out.groups[group].jointCount = g.jointCount;
        out.bounds.Encapsulate(g.worldBounds);
        visible_.push_back(i);
        itemGroup_.push_back(group);
        uint8_t band = 0;
        if (!shadow) {
            const glm::vec3 d =
                glm::max(glm::max(g.worldBounds.min - viewRules_.eye, viewRules_.eye - g.worldBounds.max), 0.0f);
            band = static_cast<uint8_t>(
                std::min(static_cast<float>(DEPTH_BANDS - 1), std::sqrt(glm::dot(d, d)) * bandScale));
        }
        itemBand_.push_back(band);
        if (group >= groupBand_.size()) groupBand_.resize(group + 1, static_cast<uint8_t>(DEPTH_BANDS - 1));
        groupBand_[group] = std::min(groupBand_[group], band);
    }

    // Submission order: near to far by band (the shadow pass has one band), then by flags, texture
    // and mesh, so state changes between neighbours are few.
    const size_t n = out.groups.size();
    order_.resize(n);
    for (uint32_t i = 0; i < n; ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        const DrawGroup& x = out.groups[a];
        const DrawGroup& y = out.groups[b];
        if (groupBand_[a] != groupBand_[b]) return groupBand_[a] < groupBand_[b];
        if (x.flags != y.flags) return x.flags < y.flags;
        if (x.texture != y.texture) return std::less<const void*>()(x.texture, y.texture);
        return std::less<const void*>()(x.mesh, y.mesh);
    });
    remap_.resize(n);
    sorted_.clear();
    uint32_t first = 0;
    for (uint32_t i = 0; i < n; ++i) {
        DrawGroup g = out.groups[order_[i]];
        g.firstInstance = first;
        first += g.instanceCount;
        g.instanceCount = 0;  // counts again while scattering
        remap_[order_[i]] = i;
        sorted_.push_back(g);
    }
    out.groups.swap(sorted_);

    // The items in band order (a counting sort, stable), so each group's instances go near to far.
    uint32_t bandStart[DEPTH_BANDS + 1] = {};
    for (const uint8_t b : itemBand_) ++bandStart[b + 1];
    for (uint32_t b = 0; b < DEPTH_BANDS; ++b) bandStart[b + 1] += bandStart[b];
    byBand_.resize(visible_.size());
    for (uint32_t k = 0; k < visible_.size(); ++k) byBand_[bandStart[itemBand_[k]]++] = k;

    out.instances.resize(visible_.size());
    for (const uint32_t k : byBand_) {
        DrawGroup& g = out.groups[remap_[itemGroup_[k]]];
        out.instances[g.firstInstance + g.instanceCount++] = gathered_[visible_[k]].instance;
    }
}

}  // namespace engine
