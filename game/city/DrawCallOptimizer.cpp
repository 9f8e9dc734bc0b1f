#include "game/city/DrawCallOptimizer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/DrawListBuilder.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

namespace {

// Atlas cells are at least this many pixels a side, so that the half-texel a linear filter reads
// across a cell's edge is a thin rim and not half of a one-pixel swatch.
constexpr int MIN_CELL_PIXELS = 32;
// The whole atlas stays within what every GL 3.3 driver we meet samples.
constexpr int MAX_ATLAS_PIXELS = 4096;
// Coarsest mip level keeps this many texels per cell side, so far scenery does not blend neighbours.
constexpr int MIN_MIP_CELL_TEXELS = 4;

std::string PathOf(const engine::GameObject* g) {
    std::string path;
    for (; g != nullptr; g = g->parent()) path = "/" + g->name + path;
    return path.empty() ? "(no object)" : path;
}

// Parents before children, in child order; inactive objects and everything below them left out.
void GatherActive(engine::GameObject* g, std::vector<engine::GameObject*>& out) {
    if (!g->activeInHierarchy() || g->IsDestroyed()) return;
    out.push_back(g);
    for (const auto& child : g->children()) GatherActive(child.get(), out);
}

// Copies `src` into the w x h block at (x0, y0) of `dst` (dstWidth pixels a row): an area average when
// shrinking, the nearest source pixel when growing, so flat swatches stay flat.
void Blit(const engine::Texture& src, std::vector<uint8_t>& dst, int dstWidth, int x0, int y0, int w, int h) {
    const int sw = src.width(), sh = src.height();
    const std::vector<uint8_t>& sp = src.pixels();
    for (int y = 0; y < h; ++y) {
        const int sy0 = y * sh / h;
        const int sy1 = std::max(sy0 + 1, (y + 1) * sh / h);
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * sw / w;
            const int sx1 = std::max(sx0 + 1, (x + 1) * sw / w);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += sp[(static_cast<size_t>(sy) * static_cast<size_t>(sw) + static_cast<size_t>(sx)) * 4 +
                                     static_cast<size_t>(c)];
            const uint32_t n = static_cast<uint32_t>((sy1 - sy0) * (sx1 - sx0));
            const size_t o =
                (static_cast<size_t>(y0 + y) * static_cast<size_t>(dstWidth) + static_cast<size_t>(x0 + x)) * 4;
            for (int c = 0; c < 4; ++c) dst[o + static_cast<size_t>(c)] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
}

// Why a source cannot be merged, or empty when it can.
std::string SourceProblem(const engine::Mesh& m) {
    if (m.uvs.size() < m.positions.size())
        return fmt::format("mesh \"{}\" has {} texture coordinates for {} vertices (the atlas needs one per vertex)",
                           m.name, m.uvs.size(), m.positions.size());
    std::string error;
    if (!m.Validate(error)) return fmt::format("mesh \"{}\" is malformed: {}", m.name, error);
    return {};
}

}  // namespace

DrawCallOptimizer::TextureInfo DrawCallOptimizer::TextureInfo::create(const engine::Texture& texture,
                                                                      int pixelsPerRow) {
    if (pixelsPerRow <= 0) {
        engine::Log::Error(
            "DrawCallOptimizer TextureInfo::create: texture \"{}\": pixelsPerRow must be positive, not {}",
            texture.name(), pixelsPerRow);
        return {0.0f, 0.0f};
    }
    const float row = static_cast<float>(pixelsPerRow);
    return {static_cast<float>(texture.width()) / row, static_cast<float>(texture.height()) / row};
}

void DrawCallOptimizer::Start() {
    if (!mergeEnabled) return;
    engine::GameObject* self = gameObject();
    const std::string where = PathOf(self);

    // 1-2. The sources: every enabled renderer with a mesh, at or below this object.
    std::vector<engine::GameObject*> gathered;
    GatherActive(self, gathered);
    std::vector<engine::GameObject*> sourceObjects;
    std::vector<const engine::Mesh*> meshes;
    std::vector<const engine::Transform*> transforms;
    std::vector<engine::Texture*> firstTextureOfId;  // by texture id
    std::map<std::string, int> textureTable;         // texture name -> id
    textureIds_.clear();
    for (engine::GameObject* g : gathered) {
        auto* r = g->GetComponent<engine::MeshRenderer>();
        if (r == nullptr || !r->enabled()) continue;  // a disabled renderer shows nothing to keep
        engine::Mesh* mesh = r->ResolvedMesh();
        if (mesh == nullptr) continue;
        sourceObjects.push_back(g);
        meshes.push_back(mesh);
        transforms.push_back(&g->transform());
        int id = -1;
        if (engine::Texture* t = r->ResolvedTexture()) {
            auto [it, added] = textureTable.emplace(t->name(), static_cast<int>(textureTable.size()));
            if (added) firstTextureOfId.push_back(t);
            id = it->second;
        }
        textureIds_.push_back(id);
    }
    if (sourceObjects.empty()) {
        engine::Log::Info("DrawCallOptimizer on {}: no visible mesh below it, nothing to merge", where);
        return;
    }

    // 3. The atlas grid. Untextured sources need a white cell beside the textures when there is an atlas
    // at all, so the grid grows by one cell for it (a perfect square of textures would leave none).
    const int textureCount = static_cast<int>(textureTable.size());
    const bool anyUntextured = std::find(textureIds_.begin(), textureIds_.end(), -1) != textureIds_.end();
    const int cells = textureCount + (textureCount > 0 && anyUntextured ? 1 : 0);
    const int grid = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    TextureInfo::AtlasGridSize = grid;

    // 4. The combined objects, at the world origin under this object: one, or one per cell of CellSize
    // metres (by the centre of each source's world box) so that the camera's view and the fog leave out
    // the cells they do not reach. Within a cell the upright sources come first and the ground lying
    // flat after them, so the mesh's casting part is one index range.
    if (EmptyCombinedPrefab && EmptyCombinedPrefab.get()->GetComponent<engine::MeshRenderer>() == nullptr) {
        engine::Log::Error(
            "DrawCallOptimizer on {}: field EmptyCombinedPrefab: template \"{}\" has no MeshRenderer for the "
            "combined scenery; nothing merged",
            where, EmptyCombinedPrefab.name());
        return;
    }
    std::vector<engine::Bounds> worldBounds;
    float lowest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < meshes.size(); ++i) {
        worldBounds.push_back(meshes[i]->bounds.Transformed(transforms[i]->LocalToWorld()));
        if (!worldBounds.back().empty()) lowest = std::min(lowest, worldBounds.back().min.y);
    }
    auto isGround = [&](size_t i) {
        const engine::Bounds& b = worldBounds[i];
        return !b.empty() && b.size().y <= engine::DrawListBuilder::FLAT_HEIGHT &&
               b.max.y <= lowest + engine::DrawListBuilder::GROUND_BAND;
    };
    std::map<std::pair<int, int>, std::vector<size_t>> cellSources;  // sorted, so the order is the scene's
    for (size_t i = 0; i < meshes.size(); ++i) {
        std::pair<int, int> key{0, 0};
        if (CellSize > 0.0f && !worldBounds[i].empty()) {
            const glm::vec3 c = worldBounds[i].center();
            key = {static_cast<int>(std::floor(c.x / CellSize)), static_cast<int>(std::floor(c.z / CellSize))};
        }
        cellSources[key].push_back(i);
    }
    auto makeCombined = [&]() {
        engine::GameObject* combined = nullptr;
        if (EmptyCombinedPrefab) {
            combined = engine::World::Get().Instantiate(*EmptyCombinedPrefab.get(), glm::vec3(0.0f),
                                                        glm::quat(1.0f, 0.0f, 0.0f, 0.0f), self);
        } else {
            engine::Scene* scene = self->scene() != nullptr ? self->scene() : &engine::World::Get().activeScene();
            combined = scene->CreateObject("Combined GameObject");
            combined->AddComponent<engine::MeshRenderer>();
            combined->SetParent(self, true);
        }
        combined->name = "Combined GameObject";
        return combined;
    };
    combinedAll_.clear();
    for (size_t c = 0; c < cellSources.size(); ++c) combinedAll_.emplace_back(makeCombined());
    engine::GameObject* combined = combinedAll_.front().Get();
    combined_ = combined;
    auto* mf = combined->GetComponent<engine::MeshRenderer>();

    // 5. One record per texture: each texture is resized into its own square cell, so its uvs shrink
    // by the grid on both axes whatever its own size.
    infos_.assign(static_cast<size_t>(textureCount), TextureInfo{});
    atlas_.reset();
    atlasName_.clear();
    if (textureCount > 0) {
        int cell = MIN_CELL_PIXELS;
        bool allNearest = true, allMipmapped = true;
        for (const engine::Texture* t : firstTextureOfId) {
            cell = std::max({cell, t->width(), t->height()});
            allNearest = allNearest && t->filter == engine::TextureFilter::Nearest;
            allMipmapped = allMipmapped && t->mipmaps;
        }
        cell = std::max(1, std::min(cell, MAX_ATLAS_PIXELS / grid));
        const int side = cell * grid;
        // White everywhere first: the spare cells, the untextured sources' cell among them.
        std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 255);
        for (int k = 0; k < textureCount; ++k) {
            // Cell rows count up from v = 0, the bottom of the picture; pixel rows count down from the top.
            const int cx = k % grid, cy = k / grid;
            Blit(*firstTextureOfId[static_cast<size_t>(k)], pixels, side, cx * cell, (grid - 1 - cy) * cell, cell,
                 cell);
            infos_[static_cast<size_t>(k)] = {1.0f / static_cast<float>(grid), 1.0f / static_cast<float>(grid)};
        }
        atlasName_ = "DrawCallOptimizer" + where;
        std::string error;
        atlas_ = engine::Texture::FromPixels(side, side, std::move(pixels), atlasName_, error);
        if (!atlas_) {
            engine::Log::Error("DrawCallOptimizer on {}: the atlas could not be made: {}; nothing merged", where,
                               error);
            return;
        }
        atlas_->filter = allNearest ? engine::TextureFilter::Nearest : engine::TextureFilter::Linear;
        // Repeat would read the far side of the atlas at a cell on its edge.
        atlas_->wrap = engine::TextureWrap::Clamp;
        atlas_->mipmaps = allMipmapped;
        int levels = 0;
        while ((cell >> (levels + 1)) >= MIN_MIP_CELL_TEXELS) ++levels;
        atlas_->maxMipLevel = levels;
        engine::TextureLibrary::Get().Register(atlasName_, atlas_);
    }
    for (const auto& h : combinedAll_) h.Get()->GetComponent<engine::MeshRenderer>()->SetTexture(atlas_);

    // Looks the single material cannot keep, and parts of the scenery that go with their objects.
    int shadingMismatches = 0, carriers = 0;
    std::string firstMismatch, firstCarrier;
    for (engine::GameObject* g : sourceObjects) {
        const auto* r = g->GetComponent<engine::MeshRenderer>();
        if (r->flatShading != mf->flatShading || r->castShadows != mf->castShadows ||
            r->receiveShadows != mf->receiveShadows || r->emissive != mf->emissive) {
            if (shadingMismatches++ == 0) firstMismatch = PathOf(g);
        }
        if (g != self && g->components().size() > 1) {
            if (carriers++ == 0) firstCarrier = PathOf(g);
        }
    }
    if (shadingMismatches > 0)
        engine::Log::Warning(
            "DrawCallOptimizer on {}: {} merged renderers differ from the combined one in flat shading, shadows or "
            "emission (first: {}); they take the combined renderer's",
            where, shadingMismatches, firstMismatch);
    if (carriers > 0)
        engine::Log::Warning(
            "DrawCallOptimizer on {}: {} merged objects carry other components (first: {}), which are destroyed "
            "with them; keep colliders and behaviours outside the optimised scenery",
            where, carriers, firstCarrier);

    // 6. The merges, cell by cell; a source they cannot take leaves everything as it was.
    size_t cellIndex = 0, mergedVertices = 0;
    for (const auto& [key, members] : cellSources) {
        // One mesh keeps the sources' order (and casts whole); cells put their upright parts first.
        std::vector<size_t> order;
        for (size_t i : members)
            if (CellSize <= 0.0f || !isGround(i)) order.push_back(i);
        const size_t uprightCount = order.size();
        if (CellSize > 0.0f)
            for (size_t i : members)
                if (isGround(i)) order.push_back(i);
        std::vector<const engine::Mesh*> cellMeshes;
        std::vector<const engine::Transform*> cellTransforms;
        std::vector<int> cellTextureIds;
        size_t casterIndices = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            cellMeshes.push_back(meshes[order[k]]);
            cellTransforms.push_back(transforms[order[k]]);
            cellTextureIds.push_back(textureIds_[order[k]]);
            if (k < uprightCount) casterIndices += meshes[order[k]]->indices.size();
        }
        auto* cellRenderer = combinedAll_[cellIndex++].Get()->GetComponent<engine::MeshRenderer>();
        std::shared_ptr<engine::Mesh> merged =
            mergeMeshes(cellRenderer, cellMeshes, cellTransforms, infos_, cellTextureIds);
        if (!merged) {
            for (const auto& h : combinedAll_)
                h.Get()->GetComponent<engine::MeshRenderer>()->SetMesh(std::shared_ptr<engine::Mesh>());
            engine::Log::Error("DrawCallOptimizer on {}: nothing merged; the scenery draws object by object", where);
            return;
        }
        merged->name = "CombinedMesh";
        if (CellSize > 0.0f) merged->casterIndexCount = casterIndices;
        mergedVertices += merged->vertexCount();
    }

    // 7. The sources go, each with what is below it. This object holds the optimiser and the combined
    // mesh, so only its renderer goes.
    const std::set<const engine::GameObject*> sourceSet(sourceObjects.begin(), sourceObjects.end());
    for (engine::GameObject* g : sourceObjects) {
        if (g == self) {
            engine::World::Get().Destroy(g->GetComponent<engine::MeshRenderer>());
            continue;
        }
        bool underSource = false;  // destroyed already with an ancestor
        for (const engine::GameObject* p = g->parent(); p != nullptr && p != self; p = p->parent())
            underSource = underSource || sourceSet.count(p) != 0;
        if (!underSource) engine::World::Get().Destroy(g);
    }
    if (combinedAll_.size() == 1)
        engine::Log::Info("DrawCallOptimizer on {}: merged {} meshes ({} vertices, {} textures) into one", where,
                          sourceObjects.size(), mergedVertices, textureCount);
    else
        engine::Log::Info(
            "DrawCallOptimizer on {}: merged {} meshes ({} vertices, {} textures) into {}, one per {} m cell", where,
            sourceObjects.size(), mergedVertices, textureCount, combinedAll_.size(), CellSize);
}

std::shared_ptr<engine::Mesh> DrawCallOptimizer::mergeMeshes(engine::MeshRenderer* mf,
                                                             const std::vector<const engine::Mesh*>& meshes,
                                                             const std::vector<const engine::Transform*>& transforms,
                                                             const std::vector<TextureInfo>& infos,
                                                             const std::vector<int>& textureIds) {
    const std::string where = PathOf(gameObject());
    if (transforms.size() != meshes.size() || textureIds.size() != meshes.size()) {
        engine::Log::Error("DrawCallOptimizer on {}: mergeMeshes got {} meshes, {} transforms and {} texture ids",
                           where, meshes.size(), transforms.size(), textureIds.size());
        return nullptr;
    }
    // Every source is checked before anything is written, so a bad one leaves no half-built mesh.
    size_t vertexTotal = 0, indexTotal = 0;
    for (size_t s = 0; s < meshes.size(); ++s) {
        const engine::GameObject* owner = transforms[s] != nullptr ? transforms[s]->gameObject() : nullptr;
        if (meshes[s] == nullptr || transforms[s] == nullptr) {
            engine::Log::Error("DrawCallOptimizer on {}: source {} has no {}", where, s,
                               meshes[s] == nullptr ? "mesh" : "transform");
            return nullptr;
        }
        if (const std::string why = SourceProblem(*meshes[s]); !why.empty()) {
            engine::Log::Error("DrawCallOptimizer on {}: {}: {}", where, PathOf(owner), why);
            return nullptr;
        }
        const int k = textureIds[s];
        if (k < -1 || k >= static_cast<int>(infos.size())) {
            engine::Log::Error("DrawCallOptimizer on {}: {}: texture id {} has no atlas record (there are {})", where,
                               PathOf(owner), k, infos.size());
            return nullptr;
        }
        vertexTotal += meshes[s]->vertexCount();
        indexTotal += meshes[s]->indices.size();
    }

    auto out = std::make_shared<engine::Mesh>();
    out->positions.resize(vertexTotal);
    out->normals.resize(vertexTotal);
    out->uvs.resize(vertexTotal);
    out->colors.resize(vertexTotal);
    out->indices.resize(indexTotal);

    const int grid = TextureInfo::AtlasGridSize;
    // Untextured sources read the first cell after the textures' ones, which the atlas keeps white; a
    // full grid (no such cell) leaves them at the atlas's corner.
    const int whiteCell =
        grid > 0 && static_cast<int>(infos.size()) < grid * grid ? static_cast<int>(infos.size()) : -1;
    // The merged vertices are placed in the combined object's space; it sits at the world origin, so
    // that is world space unless its template was scaled.
    const glm::mat4 toCombined =
        mf != nullptr && mf->gameObject() != nullptr ? mf->transform().WorldToLocal() : glm::mat4(1.0f);

    size_t vertCurrentSize = 0, indexCurrentSize = 0;
    for (size_t s = 0; s < meshes.size(); ++s) {
        const engine::Mesh& m = *meshes[s];
        const engine::Transform& o = *transforms[s];
        const int k = textureIds[s];
        if (vertCurrentSize > static_cast<size_t>(MAX_VERTEX_COUNT)) engine::Log::Error("Vertex Limit Exceeded.");

        glm::vec2 scale(0.0f), offset(0.0f);
        if (k >= 0) {
            scale = {infos[static_cast<size_t>(k)].scaleX, infos[static_cast<size_t>(k)].scaleY};
            const int row = grid > 0 ? k / grid : 0;  // whole rows of the atlas
            if (grid > 0) offset = glm::vec2(static_cast<float>(k % grid), static_cast<float>(row)) / float(grid);
        } else if (whiteCell >= 0) {
            const int row = whiteCell / grid;  // whole rows of the atlas
            offset = (glm::vec2(static_cast<float>(whiteCell % grid), static_cast<float>(row)) + 0.5f) / float(grid);
        }

        const glm::mat4 model = toCombined * o.LocalToWorld();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const size_t n = m.vertexCount();
        Copy<glm::vec3>(&m.positions, &out->positions, vertCurrentSize, n,
                        [&](const glm::vec3& p) { return glm::vec3(model * glm::vec4(p, 1.0f)); });
        Copy<glm::vec2>(&m.uvs, &out->uvs, vertCurrentSize, n,
                        [&](const glm::vec2& uv) { return uv * scale + offset; });

        // The source's own normals turned with it keep its look under smooth shading; flat shading
        // ignores them. Sources without normals get the smooth ones the renderer would have made.
        const std::vector<glm::vec3>* normals = &m.normals;
        engine::Mesh withNormals;
        if (m.normals.size() != n) {
            withNormals.positions = m.positions;
            withNormals.indices = m.indices;
            withNormals.RecalculateNormals();
            normals = &withNormals.normals;
        }
        Copy<glm::vec3>(normals, &out->normals, vertCurrentSize, n, [&](const glm::vec3& nn) {
            const glm::vec3 w = normalMatrix * nn;
            const float len = glm::length(w);
            return len > 0.0f ? w / len : glm::vec3(0.0f, 1.0f, 0.0f);
        });

        // The renderer multiplies its colour into the vertex colours; baking it here keeps a grey street
        // grey and a green lawn green under the one combined material.
        const auto* r = o.gameObject() != nullptr ? o.gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        const glm::vec4 tint =
            r != nullptr ? glm::vec4(r->color.r, r->color.g, r->color.b, r->color.a) : glm::vec4(1.0f);
        if (m.colors.size() == n)
            Copy<glm::vec4>(&m.colors, &out->colors, vertCurrentSize, n, [&](const glm::vec4& c) { return c * tint; });
        else
            std::fill_n(out->colors.begin() + static_cast<std::ptrdiff_t>(vertCurrentSize), n, tint);

        const uint32_t base = static_cast<uint32_t>(vertCurrentSize);
        Copy<uint32_t>(&m.indices, &out->indices, indexCurrentSize, m.indices.size(),
                       [base](const uint32_t& i) { return i + base; });
        // A mirroring placement turns the winding inside out (the renderer flips its front face for such
        // instances); in world space the triangles are turned back instead.
        if (glm::determinant(glm::mat3(model)) < 0.0f)
            for (size_t t = indexCurrentSize; t + 2 < indexCurrentSize + m.indices.size(); t += 3)
                std::swap(out->indices[t + 1], out->indices[t + 2]);

        vertCurrentSize += n;
        indexCurrentSize += m.indices.size();
    }

    out->name = "CombinedMesh";
    out->RecalculateBounds();
    out->MarkChanged();
    if (mf != nullptr) mf->SetMesh(out);
    return out;
}

void DrawCallOptimizer::Describe(engine::TypeBuilder<DrawCallOptimizer>& t) {
    t.Field("EmptyCombinedPrefab", &DrawCallOptimizer::EmptyCombinedPrefab)
        .Field("CellSize", &DrawCallOptimizer::CellSize);
}

}  // namespace game
