#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {
class Mesh;
class MeshRenderer;
class Texture;
class Transform;
}  // namespace engine

namespace game {

// Static scenery (streets, sidewalks, lawns, kerbs, trees, fixed street furniture) sits under one root
// object carrying this component. On its first frame it merges every visible mesh at or below that
// root into a single world-space mesh drawn with one atlas material, then destroys the source objects,
// so the scenery costs one draw call instead of thousands.
//
// What goes under the root must never move or be hit loose: the merged copy is baked in world space
// and the sources are gone afterwards. Inactive objects are not merged (they stay, unless an ancestor
// that was merged takes them down with it).
//
// Scene fields:
//   "EmptyCombinedPrefab"  template copied for the combined object; it must carry a MeshRenderer, whose
//                          colour and shading flags are the combined scenery's material. Optional: a
//                          plain object with a default MeshRenderer stands in when it is empty.
//   "CellSize"             metres: merge by square cells of this size instead (one combined object
//                          per cell), so that view and fog culling leave out what is not seen; the
//                          ground lying flat in a cell is kept after its upright parts and casts no
//                          shadow. 0 (the default) merges everything into one.
//
// Colours survive the merge: each source renderer's colour is baked into the merged vertex colours
// (times the source mesh's own vertex colours), so the combined renderer's colour should stay white.
// Textured sources are packed into one atlas of AtlasGridSize x AtlasGridSize cells; untextured ones
// sample a white texel of it, so their vertex colour shows untinted.
class DrawCallOptimizer : public engine::Behaviour {
public:
    // Past this many merged vertices each further source mesh logs "Vertex Limit Exceeded."; the mesh is
    // still built whole (indices are 32-bit), the message only flags a scene worth splitting.
    static constexpr int MAX_VERTEX_COUNT = 65000;

    // Off: Start does nothing and the scenery draws object by object (for draw-call and look
    // comparisons). The app sets it from its command line before the level loads.
    static inline bool mergeEnabled = true;

    // Where one texture's coordinates land in the atlas: its uvs are scaled by (scaleX, scaleY) and
    // offset to its cell.
    struct TextureInfo {
        float scaleX = 1.0f;
        float scaleY = 1.0f;

        // Cells per side of the last atlas built (0 when it had no textures). Written by Start.
        static inline int AtlasGridSize = 0;

        // (width / pixelsPerRow, height / pixelsPerRow): the share of an atlas row of pixelsPerRow pixels
        // that the texture covers. pixelsPerRow <= 0 gives (0, 0) and logs an error.
        static TextureInfo create(const engine::Texture& texture, int pixelsPerRow);
    };

    // The per-element transform Copy applies; empty copies as is.
    template <class T>
    using Action = std::function<T(const T&)>;

    engine::Template EmptyCombinedPrefab;
    // Metres on a side of the square cells the scenery is merged by (0: all in one mesh).
    float CellSize = 0.0f;

    void Start() override;

    // Builds the merged mesh of `meshes[i]` placed by `transforms[i]` (local to world), atlas cell by
    // `textureIds[i]` (-1: untextured) and `infos[textureId]`. Vertex colours are each source's
    // MeshRenderer colour (if its object has one) times the mesh's own colours; normals are the
    // sources' normals turned into world space (recomputed for sources without them). Untextured
    // sources read the atlas cell after the textures' ones (white) when the grid has it, else (0, 0).
    // Positions land in the space of `mf`'s object, which is world space at the origin. The mesh is
    // set on `mf` when given, and returned. Every source is checked first: lists out of step, a texture
    // id without a record, fewer uvs than vertices or a malformed mesh log why and return null.
    std::shared_ptr<engine::Mesh> mergeMeshes(engine::MeshRenderer* mf, const std::vector<const engine::Mesh*>& meshes,
                                              const std::vector<const engine::Transform*>& transforms,
                                              const std::vector<TextureInfo>& infos,
                                              const std::vector<int>& textureIds);

    // dest[destStart + i] = action(source[i]) (or source[i]) for i in [0, size). A missing list logs
    // "Null reference sent ot Copy<T> function."; a range past either list's end logs an error. Both
    // copy nothing.
    template <class T>
    static void Copy(const std::vector<T>* source, std::vector<T>* dest, size_t destStart, size_t size,
                     const Action<T>& action = {});

    // What the last Start did, for tests and tools.
    engine::GameObject* combinedObject() const { return combined_.Get(); }  // the first cell's
    const std::vector<engine::Handle<engine::GameObject>>& combinedObjects() const { return combinedAll_; }
    const std::vector<TextureInfo>& textureInfos() const { return infos_; }
    // One per merged source, in gathering order.
    const std::vector<int>& sourceTextureIds() const { return textureIds_; }
    // The atlas registered in the TextureLibrary under atlasName(); null when no source was textured.
    const std::shared_ptr<engine::Texture>& atlas() const { return atlas_; }
    const std::string& atlasName() const { return atlasName_; }

    static void Describe(engine::TypeBuilder<DrawCallOptimizer>& t);

private:
    engine::Handle<engine::GameObject> combined_;
    std::vector<engine::Handle<engine::GameObject>> combinedAll_;
    std::vector<TextureInfo> infos_;
    std::vector<int> textureIds_;
    std::shared_ptr<engine::Texture> atlas_;
    std::string atlasName_;
};

template <class T>
void DrawCallOptimizer::Copy(const std::vector<T>* source, std::vector<T>* dest, size_t destStart, size_t size,
                             const Action<T>& action) {
    if (source == nullptr || dest == nullptr) {
        engine::Log::Error("Null reference sent ot Copy<T> function.");
        return;
    }
    if (size > source->size() || destStart > dest->size() || size > dest->size() - destStart) {
        engine::Log::Error("DrawCallOptimizer Copy: {} elements at {} do not fit (source {}, destination {})", size,
                           destStart, source->size(), dest->size());
        return;
    }
    for (size_t i = 0; i < size; ++i) (*dest)[destStart + i] = action ? action((*source)[i]) : (*source)[i];
}

}  // namespace game
