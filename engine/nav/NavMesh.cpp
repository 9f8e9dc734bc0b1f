/*
 * Bakes a walkable surface from level triangles with Recast, stores it as Detour tiles and answers
 * position, path and ray queries on it. Build sorts triangles into tiles, lets worker threads bake
 * them independently, then joins them on the calling thread and switches off small disconnected
 * pieces. Load rebuilds the same state from the bytes Save wrote, provided the geometry hash
 * matches. Both replace the members only after everything has succeeded, so a failure leaves the
 * previous mesh in use. FindPath and Raycast are const but write to shared scratch buffers, so
 * such calls on one mesh must not overlap between threads.
 */
#include "engine/nav/NavMesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine {

// Polygon ids leave this class as uint32_t, so a Detour built with 64-bit references would have
// them cut short. ID_BITS relies on the same width.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "NavMesh.hpp keeps polygon ids as 32-bit values");

namespace {

// The mesh in general use; not owned here.
NavMesh* current = nullptr;
// Changes whenever the current mesh is swapped or rebuilt, so code that keeps polygon ids can
// compare numbers to see that they are out of date. Starting at 1 leaves 0 free to mean "nothing
// seen yet".
uint64_t generation = 1;

// Polygon flags: the query filter only visits polygons with WALK set; pieces switched off have none.
constexpr unsigned short POLY_WALK = 1;
constexpr int VERTS_PER_POLY = 6;  // Detour's limit
// With 32-bit polygon ids, tile and polygon bits share 22 bits (Detour wants at least 10 for the salt).
constexpr int ID_BITS = 22;
constexpr int AUTO_SINGLE_TILE = 256;  // cells: levels up to this size on a side bake as one tile
constexpr int AUTO_TILE = 128;

// Owners for Recast's allocations.
struct RcHeightfield {
    // The allocation can fail, so BuildTile tests p before use. These owners let it return from
    // any stage without leaking the earlier ones.
    rcHeightfield* p = rcAllocHeightfield();
    ~RcHeightfield() { rcFreeHeightField(p); }
};
struct RcCompact {
    rcCompactHeightfield* p = rcAllocCompactHeightfield();
    ~RcCompact() { rcFreeCompactHeightfield(p); }
};
struct RcContours {
    rcContourSet* p = rcAllocContourSet();
    ~RcContours() { rcFreeContourSet(p); }
};
struct RcPolyMesh {
    rcPolyMesh* p = rcAllocPolyMesh();
    ~RcPolyMesh() { rcFreePolyMesh(p); }
};
struct RcDetail {
    rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
    ~RcDetail() { rcFreePolyMeshDetail(p); }
};

// The whole level's input, read by every tile job.
struct BakeInput {
    rcConfig base{};  // shared settings; width, height and bounds are set per tile
    // Borrowed from the caller's geometry, which must outlive the workers.
    const float* verts = nullptr;
    int vertCount = 0;
    std::vector<int> tris;
    std::vector<unsigned char> areas;        // RC_WALKABLE_AREA or RC_NULL_AREA per triangle
    std::vector<std::vector<int>> tileTris;  // triangle indices overlapping each tile (with border)
    // Lowest corner of the level's bounds; tile (0, 0) starts here.
    float origin[3] = {0, 0, 0};
    float top = 0.0f;
    float tileWorld = 0.0f;  // metres per tile side
    int tilesX = 0, tilesZ = 0;

    // The tile at column x, row z (both in range), widened before the multiplication.
    size_t TileIndex(int x, int z) const {
        // With tilesX = 4, column 1 of row 2 gives 9. Build reverses this with 9 % 4 = 1 and 9 / 4
        // = 2.
        return static_cast<size_t>(z) * static_cast<size_t>(tilesX) + static_cast<size_t>(x);
    }
};

// Null data with an empty error is a valid result: the tile has no walkable surface and is left
// out of the mesh.
struct TileOut {
    unsigned char* data = nullptr;  // Detour tile data (dtAlloc); the mesh takes it over
    int size = 0;
    std::string error;
};

// Smallest number of bits whose power of two reaches v: 1 gives 0, 5 gives 3 and 8 gives 3.
int NextPow2Bits(int v) {
    int bits = 0;
    while ((1 << bits) < v) ++bits;
    return bits;
}

// Takes one tile through the whole Recast pipeline, leaving in `out` either Detour data, an error,
// or nothing for an empty tile. It only reads `in`, so workers can share that. `tris` and `areas`
// are scratch space that a worker reuses from tile to tile.
void BuildTile(const BakeInput& in, int tx, int tz, rcContext& ctx, TileOut& out, std::vector<int>& tris,
               std::vector<unsigned char>& areas) {
    rcConfig cfg = in.base;
    // The tile is baked with a margin on all four sides, so that its edge is shaped by the scenery
    // beyond it and matches the neighbour's. With 32 m tiles, a 2 m border and the origin at 0,
    // column 1 covers 30 to 66 m.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = in.origin[0] + static_cast<float>(tx) * in.tileWorld - border;
    cfg.bmin[1] = in.origin[1];
    cfg.bmin[2] = in.origin[2] + static_cast<float>(tz) * in.tileWorld - border;
    cfg.bmax[0] = in.origin[0] + static_cast<float>(tx + 1) * in.tileWorld + border;
    cfg.bmax[1] = in.top;
    cfg.bmax[2] = in.origin[2] + static_cast<float>(tz + 1) * in.tileWorld + border;
    // The grid includes both margins: 128 cells with a border of 5 makes 138.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    const std::vector<int>& mine = in.tileTris[in.TileIndex(tx, tz)];
    if (mine.empty()) return;
    tris.clear();
    areas.clear();
    // Recast wants the triangles packed together, with areas in the same order, so this tile's
    // share is copied out.
    for (int t : mine) {
        tris.insert(tris.end(), &in.tris[static_cast<size_t>(t) * 3], &in.tris[static_cast<size_t>(t) * 3] + 3);
        areas.push_back(in.areas[static_cast<size_t>(t)]);
    }

    RcHeightfield solid;
    if (solid.p == nullptr ||
        !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "out of memory for the voxel grid";
        return;
    }
    if (!rcRasterizeTriangles(&ctx, in.verts, in.vertCount, tris.data(), areas.data(), static_cast<int>(areas.size()),
                              *solid.p, cfg.walkableClimb)) {
        out.error = "could not voxelise the scenery";
        return;
    }
    // The first filter adds walkable spans, such as kerbs within climbing height. The other two
    // take away ledges and places with too little headroom, so they run afterwards and test the
    // added spans too.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    RcCompact chf;
    if (chf.p == nullptr || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p)) {
        out.error = "out of memory for the compact voxel grid";
        return;
    }
    // Shrinking the area by the agent's radius lets queries treat the agent as a point. The
    // distance field is measured on the shrunken area and the regions are grown from it, so the
    // three calls must keep this order; the first failure skips the rest.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.error = "could not split the walkable voxels into regions";
        return;
    }
    RcContours cset;
    if (cset.p == nullptr || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        out.error = "could not trace the region outlines";
        return;
    }
    // Having no outlines is not an error; it means nothing in this tile can be walked on.
    if (cset.p->nconts == 0) return;
    RcPolyMesh pmesh;
    if (pmesh.p == nullptr || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
        out.error = "could not build polygons (too many vertices in one tile: lower tileSize)";
        return;
    }
    RcDetail dmesh;
    if (dmesh.p == nullptr ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
        out.error = "could not build the height detail";
        return;
    }
    if (pmesh.p->npolys == 0) return;
    // Recast and Detour index a tile's vertices with 16 bits and reserve 0xffff as "no vertex".
    // Testing here gives a clearer message than the packing step could.
    if (pmesh.p->nverts >= 0xffff) {
        out.error = "a tile has more than 65,535 vertices: lower tileSize";
        return;
    }
    // The query filter looks at flags, not areas, so a polygon left without this flag would be
    // invisible to it.
    for (int i = 0; i < pmesh.p->npolys; ++i) pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? POLY_WALK : 0;

    dtNavMeshCreateParams params;
    // Zero leaves the optional inputs, such as off-mesh connections, empty.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // Converted back from whole cells, so the values include the earlier rounding: 1.8 m at 0.5 m
    // per cell became 4 cells and is stored as 2 m.
    params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    params.tileX = tx;
    // Detour's second tile coordinate runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast closes a span one cell above a flat floor (its top is rounded up and at least one cell
    // thick), so the polygons would hover a cell height over the street. The tile is lowered by that;
    // sloped floors then read up to one cell height low instead of high.
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.bmin[1] -= cfg.ch;
    params.bmax[1] -= cfg.ch;
    // Detail vertices are in world units and must be lowered one by one. Polygon vertices are cell
    // offsets from bmin, so shifting the bounds above has already moved them. Both need the same
    // shift, or the detail surface would part from its polygons.
    for (int i = 0; i < dmesh.p->nverts; ++i) dmesh.p->verts[i * 3 + 1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Stores a box tree in the tile, so a search for nearby polygons need not test all of them.
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out.data = nullptr;
        out.error = "could not pack the tile for Detour";
    }
}

// Area of a polygon seen from above, m².
float PolyArea(const dtMeshTile& tile, const dtPoly& poly) {
    // Shoelace formula on x and z; the sum is twice the area, and its sign depends on the winding,
    // hence fabs. A rectangle of 2 by 3 m sums to 12 and gives 6 m². The modulo joins the last
    // corner to the first.
    float twice = 0.0f;
    for (int i = 0; i < poly.vertCount; ++i) {
        const float* a = &tile.verts[poly.verts[i] * 3];
        const float* b = &tile.verts[poly.verts[(i + 1) % poly.vertCount] * 3];
        twice += a[0] * b[2] - b[0] * a[2];
    }
    return std::fabs(twice) * 0.5f;
}

}  // namespace

// Detour objects have to go back through Detour's own functions. Freeing a mesh also frees the
// tile data it has taken over.
void NavMesh::DetourDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::DetourDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

// A polygon passes when it has the WALK bit; with nothing excluded, clearing a polygon's flags is
// enough to hide it from queries.
NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(POLY_WALK);
    filter_->setExcludeFlags(0);
}

// Stops Current from returning a destroyed mesh, and moves the generation on for anyone holding
// its ids.
NavMesh::~NavMesh() {
    if (current == this) SetCurrent(nullptr);
}

NavMesh* NavMesh::Current() { return current; }
uint64_t NavMesh::Generation() { return generation; }

// Setting the same mesh again leaves the generation alone, so ids kept by others are not discarded
// without need.
void NavMesh::SetCurrent(NavMesh* mesh) {
    if (mesh == current) return;
    current = mesh;
    ++generation;
}

// Called after new contents are in place. The generation speaks for the current mesh only, so a
// bake into another one does not count.
void NavMesh::Touch() {
    if (current == this) ++generation;
}

// Returns false with a reason in `error`. Work is done on local objects, and the members are
// assigned at the end.
bool NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& s, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    if (geometry.indices.empty()) {
        error = "there is no scenery to walk on";
        return false;
    }
    // Recast reads vertices by index without checking. Passing this loop also proves that there is
    // at least one vertex, which taking the address of vertices[0] below needs.
    for (uint32_t i : geometry.indices)
        if (i >= geometry.vertices.size()) {
            error = fmt::format("triangle index {} is outside the {} vertices", i, geometry.vertices.size());
            return false;
        }

    BakeInput in;
    // Passes the glm vectors to Recast as a plain run of x, y, z floats.
    in.verts = &geometry.vertices[0].x;
    in.vertCount = static_cast<int>(geometry.vertices.size());
    in.tris.assign(geometry.indices.begin(), geometry.indices.end());
    const int triCount = static_cast<int>(geometry.triangleCount());
    in.areas.assign(static_cast<size_t>(triCount), RC_NULL_AREA);
    rcContext quiet(false);
    // Marks triangles whose upward normal is within the slope limit, so a floor wound the wrong
    // way round does not count. The others keep RC_NULL_AREA but are still voxelised, and so act
    // as walls and ceilings.
    rcMarkWalkableTriangles(&quiet, s.maxSlope, in.verts, in.vertCount, in.tris.data(), triCount, in.areas.data());

    float bmin[3], bmax[3];
    rcCalcBounds(in.verts, in.vertCount, bmin, bmax);
    // One sum tests all six bounds, since an infinity or NaN in any of them makes it non-finite.
    // This has to precede the conversions of these sizes to int.
    if (!std::isfinite(bmin[0] + bmin[1] + bmin[2] + bmax[0] + bmax[1] + bmax[2])) {
        error = "the scenery has a vertex that is not a finite number";
        return false;
    }

    rcConfig& cfg = in.base;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the error falls on the cautious side.
    // At 0.2 m per cell, a radius of 0.5 m becomes 3 cells and a climb of 0.5 m becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // The limit is 12 m expressed in cells, which is 48 cells of 0.25 m.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Both limits are counts of cells. At 0.25 m per cell, isolated regions under 4 m² are
    // dropped, and regions under 25 m² are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = VERTS_PER_POLY;
    // Flat streets need no extra height samples inside polygons; ramps get them every 6 cells.
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    // The margin must cover the erosion radius, or the tile's edge would be eroded as if the level
    // ended there. The extra cells leave some room beyond that.
    cfg.borderSize = cfg.walkableRadius + 3;

    // Recast counts cells in ints; a level wider than this many cells is a mistake, not a city.
    constexpr float MAX_GRID_CELLS = 1.0e7f;
    if ((bmax[0] - bmin[0]) / s.cellSize > MAX_GRID_CELLS || (bmax[2] - bmin[2]) / s.cellSize > MAX_GRID_CELLS ||
        (bmax[1] - bmin[1]) / s.cellHeight > MAX_GRID_CELLS) {
        error = fmt::format("the scenery spans {} x {} x {} m, too many cells of {} m to bake", bmax[0] - bmin[0],
                            bmax[1] - bmin[1], bmax[2] - bmin[2], s.cellSize);
        return false;
    }
    int gridW = 0, gridH = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gridW, &gridH);
    int tileCells = s.tileSize;
    if (tileCells <= 0) {
        const int longest = std::max(gridW, gridH);
        // A small level becomes one tile, rounded up to a multiple of 8 and at least 16 cells: 10
        // gives 16, 200 stays 200 and 201 gives 208. A longest side of 300 is over the limit and
        // uses tiles of 128.
        tileCells = longest <= AUTO_SINGLE_TILE ? std::max(16, (longest + 7) / 8 * 8) : AUTO_TILE;
    }
    cfg.tileSize = tileCells;
    in.tileWorld = static_cast<float>(tileCells) * s.cellSize;
    // Division rounded up, so a partly filled last tile is counted: 300 cells in tiles of 128 make
    // 3.
    in.tilesX = std::max(1, (gridW + tileCells - 1) / tileCells);
    in.tilesZ = std::max(1, (gridH + tileCells - 1) / tileCells);
    const int tileCount = in.tilesX * in.tilesZ;
    const int tileBits = NextPow2Bits(tileCount);
    if (tileBits > 16) {
        error = fmt::format(
            "the level needs {} x {} tiles of {} cells, more than a mesh can hold; raise tileSize or "
            "cellSize",
            in.tilesX, in.tilesZ, tileCells);
        return false;
    }
    // Tiles and polygons compete for the same id bits. Nine tiles take 4 bits, and the 18 left are
    // capped at 16, or 65,536 polygons per tile; 4,096 tiles take 12 and leave 10, or 1,024
    // polygons.
    const int polyBits = std::min(ID_BITS - tileBits, 16);
    rcVcopy(in.origin, bmin);
    // Headroom above the highest roof, so that roofs get their spans closed like everything else.
    in.top = bmax[1] + s.agentHeight;

    // Each triangle goes to every tile its box overlaps (tiles overlap by their border).
    in.tileTris.resize(static_cast<size_t>(tileCount));
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    for (int t = 0; t < triCount; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v =
                geometry.vertices[geometry.indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)]];
            lo[0] = std::min(lo[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[0] = std::max(hi[0], v.x);
            hi[1] = std::max(hi[1], v.z);
        }
        // Turns a world coordinate into a tile column or row. Clamping is needed because the added
        // border reaches past the level's edge. With 32 m tiles from 0 and a 2 m border, a
        // triangle from 31 to 33 m is widened to 29 to 35 m and goes to tiles 0 and 1.
        auto cell = [&](float w, float o, int count) {
            return std::clamp(static_cast<int>(std::floor((w - o) / in.tileWorld)), 0, count - 1);
        };
        const int x0 = cell(lo[0] - border, in.origin[0], in.tilesX),
                  x1 = cell(hi[0] + border, in.origin[0], in.tilesX);
        const int z0 = cell(lo[1] - border, in.origin[2], in.tilesZ),
                  z1 = cell(hi[1] + border, in.origin[2], in.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) in.tileTris[in.TileIndex(x, z)].push_back(t);
    }

    // One slot per tile, sized before the threads start. A worker writes only the slots of tiles
    // it has drawn, so no lock is needed.
    std::vector<TileOut> outs(static_cast<size_t>(tileCount));
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    // More workers than tiles would have nothing to do.
    int workers =
        s.threads > 0 ? s.threads : static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    workers = std::min(workers, tileCount);
    // Hands out tile numbers one at a time, so a worker stuck on a crowded tile simply takes fewer
    // of them.
    std::atomic<int> next{0};
    auto work = [&]() {
        // Context and scratch vectors belong to one worker and must not be shared.
        rcContext ctx(false);
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        for (int i = next.fetch_add(1); i < tileCount; i = next.fetch_add(1))
            BuildTile(in, i % in.tilesX, i / in.tilesX, ctx, outs[static_cast<size_t>(i)], tris, areas);
    };
    if (workers <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        // One thread fewer than the worker count, because the calling thread works too.
        pool.reserve(static_cast<size_t>(workers - 1));
        for (int w = 1; w < workers; ++w) pool.emplace_back(work);
        work();
        // The threads use locals of this function by reference, so all of them must finish before
        // it goes on.
        for (auto& t : pool) t.join();
    }

    // Frees tile data not yet handed to the mesh. Slots are set to null at the handover, so
    // nothing is freed twice.
    auto freeAll = [&]() {
        for (auto& o : outs)
            if (o.data != nullptr) dtFree(o.data);
    };
    // Reports the first failure in tile order, so the message does not depend on which thread
    // finished first.
    for (size_t i = 0; i < outs.size(); ++i)
        if (!outs[i].error.empty()) {
            error = fmt::format("tile ({}, {}): {}", static_cast<int>(i) % in.tilesX, static_cast<int>(i) / in.tilesX,
                                outs[i].error);
            freeAll();
            return false;
        }

    std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
    dtNavMeshParams np;
    std::memset(&np, 0, sizeof(np));
    rcVcopy(np.orig, bmin);
    np.tileWidth = in.tileWorld;
    np.tileHeight = in.tileWorld;
    // Detour derives its id layout from these two limits, so they have to match the bits worked
    // out above.
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    if (!mesh || dtStatusFailed(mesh->init(&np))) {
        freeAll();
        error = "Detour could not set up the tiled mesh";
        return false;
    }
    int tilesMade = 0;
    for (size_t i = 0; i < outs.size(); ++i) {
        TileOut& o = outs[i];
        if (o.data == nullptr) continue;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(o.data);
        // A higher polygon number would spill into the tile bits of its id. The Detour header sits
        // at the start of the tile data.
        if (header->polyCount > np.maxPolys) {
            error = fmt::format("a tile has {} polygons, more than the {} a tile may hold here; lower tileSize",
                                header->polyCount, np.maxPolys);
            freeAll();
            return false;
        }
        // DT_TILE_FREE_DATA passes ownership only on success. A refused tile is still ours, and
        // freeAll releases it along with the rest.
        if (dtStatusFailed(mesh->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            freeAll();
            error = "Detour refused a tile";
            return false;
        }
        o.data = nullptr;  // the mesh owns it now
        ++tilesMade;
    }

    // Connected pieces of the surface over polygon links (they cross tile borders); every piece but the
    // largest, and those of at least minIslandArea, is switched off.
    const dtNavMesh& cm = *mesh;
    // Piece number by tile and polygon; -1 means not reached yet.
    std::vector<std::vector<int>> piece(static_cast<size_t>(cm.getMaxTiles()));
    std::vector<float> pieceArea;
    std::vector<dtPolyRef> stack;
    int polygons = 0;
    for (int ti = 0; ti < cm.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = cm.getTile(ti);
        if (tile == nullptr || tile->header == nullptr) continue;
        piece[static_cast<size_t>(ti)].assign(static_cast<size_t>(tile->header->polyCount), -1);
    }
    for (int ti = 0; ti < cm.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = cm.getTile(ti);
        if (tile == nullptr || tile->header == nullptr) continue;
        // An unvisited walkable polygon starts a new piece, and the loop below spreads its number
        // to everything linked to it. An explicit stack is used because a large surface could make
        // recursion very deep.
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            if (piece[static_cast<size_t>(ti)][static_cast<size_t>(pi)] >= 0) continue;
            if ((tile->polys[pi].flags & POLY_WALK) == 0) continue;
            const int id = static_cast<int>(pieceArea.size());
            pieceArea.push_back(0.0f);
            piece[static_cast<size_t>(ti)][static_cast<size_t>(pi)] = id;
            // A polygon id is its tile's base id with the polygon's index in the low bits.
            stack.assign(1, cm.getPolyRefBase(tile) | static_cast<dtPolyRef>(pi));
            while (!stack.empty()) {
                const dtPolyRef ref = stack.back();
                stack.pop_back();
                const dtMeshTile* t = nullptr;
                const dtPoly* p = nullptr;
                cm.getTileAndPolyByRefUnsafe(ref, &t, &p);
                pieceArea[static_cast<size_t>(id)] += PolyArea(*t, *p);
                ++polygons;
                // Links form a chain inside the tile's own array, ending at DT_NULL_LINK. The
                // polygon they lead to may be in another tile, so its tile and index are decoded
                // from the id.
                for (unsigned int l = p->firstLink; l != DT_NULL_LINK; l = t->links[l].next) {
                    const dtPolyRef n = t->links[l].ref;
                    if (n == 0) continue;
                    const int nt = static_cast<int>(cm.decodePolyIdTile(n));
                    const int npi = static_cast<int>(cm.decodePolyIdPoly(n));
                    int& mark = piece[static_cast<size_t>(nt)][static_cast<size_t>(npi)];
                    if (mark >= 0) continue;
                    const dtMeshTile* ntile = cm.getTile(nt);
                    if ((ntile->polys[npi].flags & POLY_WALK) == 0) continue;
                    // Marked when pushed, not when popped. Otherwise a polygon reached from two
                    // neighbours would be stacked twice and its area counted twice.
                    mark = id;
                    stack.push_back(n);
                }
            }
        }
    }
    if (pieceArea.empty()) {
        error = fmt::format("nothing is walkable: no floor at most {} degrees steep with {} m of room above it",
                            s.maxSlope, s.agentHeight);
        return false;
    }
    const float largest = *std::max_element(pieceArea.begin(), pieceArea.end());
    int disabled = 0;
    for (int ti = 0; ti < cm.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = cm.getTile(ti);
        if (tile == nullptr || tile->header == nullptr) continue;
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const int id = piece[static_cast<size_t>(ti)][static_cast<size_t>(pi)];
            if (id < 0) continue;
            const float a = pieceArea[static_cast<size_t>(id)];
            // With pieces of 900, 40 and 3 m² and a minimum of 20, only the last is switched off.
            // The largest stays even when it is below the minimum, so a small level is not
            // emptied, and pieces tied for largest all stay.
            if (a >= largest || a >= s.minIslandArea) continue;
            // The polygon stays in the mesh but the filter now skips it. The flag lives in the
            // tile data, so Save keeps the result and Load need not search for pieces again.
            mesh->setPolyFlags(cm.getPolyRefBase(tile) | static_cast<dtPolyRef>(pi), 0);
            ++disabled;
        }
    }

    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
    // 4096 is the number of nodes a search may use; one that runs out returns a partial path.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) {
        error = "Detour could not set up queries on the mesh";
        return false;
    }

    // Queries go first: they point into the old mesh.
    query_ = std::move(query);
    mesh_ = std::move(mesh);
    settings_ = s;
    stats_ = NavBakeStats{};
    stats_.tiles = tilesMade;
    stats_.polygons = polygons - disabled;
    stats_.disabledPolygons = disabled;
    stats_.triangles = triCount;
    stats_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Comes last, so the generation changes only once the new mesh, settings and statistics are in
    // place.
    Touch();
    return true;
}

// Searches a box reaching `half` to each side of p. Returns 0, Detour's invalid id, when there is
// no mesh or nothing is found, and then leaves onMesh unset. Detour reports success even for an
// empty box, so the id is tested as well.
uint32_t NavMesh::Nearest(const glm::vec3& p, const glm::vec3& half, glm::vec3& onMesh) const {
    if (!query_) return 0;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &half.x, filter_.get(), &ref, nearest)) || ref == 0) return 0;
    onMesh = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return ref;
}

bool NavMesh::SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out) const {
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!(maxDistance > 0.0f) || !std::isfinite(p.x + p.y + p.z)) return false;
    glm::vec3 onMesh;
    if (Nearest(p, glm::vec3(maxDistance), onMesh) == 0) return false;
    // The search box reaches further at its corners than maxDistance. With a limit of 1, a point
    // offset by 0.9 in both x and z lies in the box but about 1.27 away, and is rejected.
    if (glm::distance(onMesh, p) > maxDistance) return false;
    out = onMesh;
    return true;
}

// Returns true only when the path reaches the end polygon. If it cannot, `corners` still leads to
// the closest place the search found and the result is false. With either end off the surface,
// `corners` stays empty.
bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    glm::vec3 a, b;
    const dtPolyRef startRef = Nearest(from, glm::vec3(SNAP_DISTANCE), a);
    const dtPolyRef endRef = Nearest(to, glm::vec3(SNAP_DISTANCE), b);
    if (startRef == 0 || endRef == 0) return false;
    polys_.resize(MAX_PATH_POLYS);
    int count = 0;
    query_->findPath(startRef, endRef, &a.x, &b.x, filter_.get(), polys_.data(), &count, MAX_PATH_POLYS);
    if (count == 0) return false;
    // Detour gives a partial path when the goal cannot be reached, so the last polygon shows
    // whether it got there.
    const bool complete = polys_[static_cast<size_t>(count - 1)] == endRef;
    glm::vec3 goal = b;
    // The goal lies outside a partial path's last polygon, so it is moved to the nearest point on
    // that polygon.
    if (!complete) query_->closestPointOnPoly(polys_[static_cast<size_t>(count - 1)], &b.x, &goal.x, nullptr);
    straight_.resize(static_cast<size_t>(MAX_PATH_POLYS) * 3);
    int n = 0;
    // Pulls the polygon corridor tight into corner points, three floats each, from the snapped
    // start to the goal.
    query_->findStraightPath(&a.x, &goal.x, polys_.data(), count, straight_.data(), nullptr, nullptr, &n,
                             MAX_PATH_POLYS);
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight_[static_cast<size_t>(i) * 3], straight_[static_cast<size_t>(i) * 3 + 1],
                             straight_[static_cast<size_t>(i) * 3 + 2]);
    return complete;
}

// Returns true when the way is blocked, with `hit` at the obstruction. The start is snapped to the
// surface but `to` is used as given.
bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3& hit) const {
    glm::vec3 a;
    const dtPolyRef startRef = Nearest(from, glm::vec3(SNAP_DISTANCE), a);
    if (startRef == 0) {
        hit = from;
        return true;  // off the surface: blocked where it starts
    }
    float t = 0.0f;
    float normal[3];
    int visited = 0;
    polys_.resize(MAX_PATH_POLYS);
    query_->raycast(startRef, &a.x, &to.x, filter_.get(), &t, normal, polys_.data(), &visited, MAX_PATH_POLYS);
    // Detour reports a very large t when the ray meets no wall; from 0 to 1 it is the fraction of
    // the way travelled.
    if (t > 1.0f) {
        hit = to;
        return false;
    }
    // From x = 0 to x = 10 with t = 0.3, the hit is at x = 3. Its height is interpolated along the
    // line, not read from the surface.
    hit = a + (to - a) * t;
    return true;
}

// Sums the gaps between neighbouring corners; an empty list or a single corner gives 0.
float NavMesh::PathLength(const std::vector<glm::vec3>& corners) {
    float sum = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

namespace {

// The stored form: a header, then each tile's size and Detour data. Little-endian as written (the
// files are made and read on the same kind of machine; a mismatch reads as a bad magic or version).
constexpr uint32_t NAV_MAGIC = 0x564E5453;  // "STNV"
// Must go up whenever StoredHeader or a struct inside it changes layout, since old files would
// otherwise be read with the wrong offsets.
constexpr uint32_t NAV_VERSION = 1;

// Copied to and from the file as raw bytes, so its memory layout is the file format. Members must
// stay plain data without pointers.
struct StoredHeader {
    uint32_t magic = NAV_MAGIC;
    uint32_t version = NAV_VERSION;
    uint64_t geometryHash = 0;
    dtNavMeshParams params{};
    int32_t tiles = 0, polygons = 0, disabledPolygons = 0, triangles = 0;
    NavBuildSettings settings;
};

// FNV-1a: mixes in a byte, then multiplies. `h` carries over between calls, so several blocks
// chain into one hash and their order matters.
void Fnv(uint64_t& h, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
}

}  // namespace

// Identifies the input of a bake, so Load can tell whether a stored mesh still fits. The thread
// count is left out because it does not change the result.
uint64_t NavMesh::GeometryHash(const NavGeometry& g, const NavBuildSettings& s) {
    uint64_t h = 0xCBF29CE484222325ull;
    // Positions rounded to the millimetre, so a rebuild that moves nothing hashes the same.
    for (const glm::vec3& v : g.vertices) {
        // 1.2341 and 1.2344 m both become 1234, while 1.2347 m becomes 1235.
        const int32_t q[3] = {static_cast<int32_t>(std::lround(v.x * 1000.0f)),
                              static_cast<int32_t>(std::lround(v.y * 1000.0f)),
                              static_cast<int32_t>(std::lround(v.z * 1000.0f))};
        Fnv(h, q, sizeof(q));
    }
    Fnv(h, g.indices.data(), g.indices.size() * sizeof(uint32_t));
    // Settings are listed one by one to keep out the thread count and any padding bytes. A new
    // setting that affects the bake has to be added here, or meshes made with its old value would
    // still be accepted.
    const float shape[] = {s.agentRadius, s.agentHeight, s.maxSlope,     s.maxClimb,
                           s.cellSize,    s.cellHeight,  s.minIslandArea};
    Fnv(h, shape, sizeof(shape));
    Fnv(h, &s.tileSize, sizeof(s.tileSize));
    return h;
}

// Writes the header, the number of tiles, then a size and the raw data for each tile. The hash
// comes from the caller and is stored unchecked.
bool NavMesh::Save(uint64_t geometryHash, std::vector<uint8_t>& out, std::string& error) const {
    out.clear();
    if (!mesh_) {
        error = "there is no baked mesh to store";
        return false;
    }
    const dtNavMesh& m = *mesh_;
    StoredHeader h;
    h.geometryHash = geometryHash;
    h.params = *m.getParams();
    h.tiles = stats_.tiles;
    h.polygons = stats_.polygons;
    h.disabledPolygons = stats_.disabledPolygons;
    h.triangles = stats_.triangles;
    h.settings = settings_;
    int32_t count = 0;
    // Counts with the same test as the writing loop below, so the stored number matches the tiles
    // that follow.
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t != nullptr && t->header != nullptr && t->dataSize > 0) ++count;
    }
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    put(&h, sizeof(h));
    put(&count, sizeof(count));
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t == nullptr || t->header == nullptr || t->dataSize <= 0) continue;
        const int32_t size = t->dataSize;
        put(&size, sizeof(size));
        put(t->data, static_cast<size_t>(size));
    }
    return true;
}

// `stale` is set only for a well-formed header whose hash differs, so the caller can tell an
// outdated bake from a damaged file. The current mesh stays in place on failure.
bool NavMesh::Load(const std::vector<uint8_t>& bytes, uint64_t geometryHash, bool& stale, std::string& error) {
    stale = false;
    StoredHeader h;
    int32_t count = 0;
    if (bytes.size() < sizeof(h) + sizeof(count)) {
        error = fmt::format("{} bytes, too short for a stored mesh", bytes.size());
        return false;
    }
    // Copied out instead of cast, since the byte buffer need not be aligned for the struct.
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (h.magic != NAV_MAGIC || h.version != NAV_VERSION) {
        error = "not a stored mesh of this version";
        return false;
    }
    if (h.geometryHash != geometryHash) {
        stale = true;
        error = "it was baked from other scenery or settings";
        return false;
    }
    std::memcpy(&count, bytes.data() + sizeof(h), sizeof(count));
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
    if (!mesh || count < 0 || dtStatusFailed(mesh->init(&h.params))) {
        error = "its tile layout is unusable";
        return false;
    }
    // Stays at or below bytes.size(), because it only moves past bytes already checked. That keeps
    // the unsigned subtractions below from wrapping around.
    size_t at = sizeof(h) + sizeof(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        if (bytes.size() - at < sizeof(size)) {
            error = fmt::format("it ends inside tile {} of {}", i, count);
            return false;
        }
        std::memcpy(&size, bytes.data() + at, sizeof(size));
        at += sizeof(size);
        // Compares the size with the bytes that remain: 12 claimed with 10 left is refused. Adding
        // it to `at` instead could overflow.
        if (size <= 0 || bytes.size() - at < static_cast<size_t>(size)) {
            error = fmt::format("it ends inside tile {} of {}", i, count);
            return false;
        }
        // The mesh keeps pointers into this block and later releases it with dtFree, so it needs
        // its own copy from Detour's allocator.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        std::memcpy(data, bytes.data() + at, static_cast<size_t>(size));
        at += static_cast<size_t>(size);
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile was not taken over and is freed here; those already added go with the
            // mesh.
            dtFree(data);
            error = fmt::format("Detour refused tile {} of {}", i, count);
            return false;
        }
    }
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) {
        error = "Detour could not set up queries on the mesh";
        return false;
    }
    // The query is replaced first, as in Build, because the old one refers to the old mesh.
    query_ = std::move(query);
    mesh_ = std::move(mesh);
    settings_ = h.settings;
    stats_ = NavBakeStats{};
    // The counts come from the original bake; `seconds` keeps its default, as nothing was baked
    // this time.
    stats_.tiles = h.tiles;
    stats_.polygons = h.polygons;
    stats_.disabledPolygons = h.disabledPolygons;
    stats_.triangles = h.triangles;
    Touch();
    return true;
}

}  // namespace engine
