#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

// Detour's types stay opaque outside engine/nav.
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// How Recast turns scenery into a walkable surface. Metres and degrees unless said otherwise; the
// NavMeshSurface fields of the same names fill it in.
struct NavBuildSettings {
    float agentRadius = 0.5f;  // the surface keeps this far from walls and drops
    float agentHeight = 2.0f;  // clearance needed above the surface
    float maxSlope = 45.0f;    // steeper triangles are not walkable; below 90
    float maxClimb = 0.4f;     // steps up to this high are walked over (kerbs), higher ones block
    float cellSize = 0.3f;     // horizontal voxel size; smaller is finer and slower
    float cellHeight = 0.2f;   // vertical voxel size
    int tileSize = 0;          // cells per tile side, 16 to 1024; 0 picks one from the level's size
    // Pieces of surface not connected to the largest piece are switched off (roofs, the tops of walls)
    // unless they cover at least this many square metres (a second island of a level).
    float minIslandArea = 1000.0f;
    int threads = 0;  // tiles baked in parallel; 0: one per hardware thread, at most 8
};

// Scenery as world-space triangles, counter-clockwise seen from the walkable side (the renderer's
// front faces; cross(b - a, c - a) points up on a floor).
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// What the last bake made.
struct NavBakeStats {
    double seconds = 0.0;  // wall-clock time of Build (the surface adds its gathering time)
    int tiles = 0;
    int polygons = 0;          // enabled ones, on the pieces kept
    int disabledPolygons = 0;  // on unreachable pieces (roofs)
    int triangles = 0;         // of the input
};

// A baked navigation mesh (Detour, tiled) and queries on it. Made by NavMeshSurface; the one the agents
// use is NavMesh::Current(). Queries run on the main thread only (they share one Detour query object).
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The active mesh (the one baked last by a live NavMeshSurface), or null.
    static NavMesh* Current();
    // Changes whenever Current() changes or is rebaked, so the crowd knows to re-place its agents.
    static uint64_t Generation();
    // Surfaces set it; null clears it.
    static void SetCurrent(NavMesh* mesh);
    // Marks the mesh as changed after a rebake (bumps Generation when it is the current one).
    void Touch();

    // Bakes `geometry` with `settings`; on failure the old mesh stays and `error` says why.
    bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

    // A fingerprint of what a bake reads: the triangles and the settings that shape the surface (not
    // the thread count). A stored mesh whose fingerprint differs was baked from another city.
    static uint64_t GeometryHash(const NavGeometry& geometry, const NavBuildSettings& settings);
    // The baked mesh as bytes (Detour's tiles, with the fingerprint given): what Load takes back.
    bool Save(uint64_t geometryHash, std::vector<uint8_t>& out, std::string& error) const;
    // Replaces the mesh with a stored one. False, the mesh left as it was, when the bytes are not a
    // stored mesh (`error` says why) or were baked from other geometry (`stale` set, `error` says so).
    bool Load(const std::vector<uint8_t>& bytes, uint64_t geometryHash, bool& stale, std::string& error);
    bool valid() const { return mesh_ != nullptr; }
    const NavBakeStats& stats() const { return stats_; }
    const NavBuildSettings& settings() const { return settings_; }

    // The nearest point of the surface within `maxDistance` metres of `p` (a sphere), into `out`.
    bool SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out) const;
    // The corners of the shortest path from `from` to `to` (both snapped to the surface within
    // SNAP_DISTANCE), first and last included. False when either end is off the surface or the goal
    // cannot be reached; `corners` then leads as near as the surface allows (or is empty).
    bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
    // Walks the surface in a straight line from `from` towards `to`. True when an edge of the surface
    // (a wall, a kerb too high) is in the way; `hit` is where, or `to` itself when nothing is.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3& hit) const;
    // Length of a polyline, metres.
    static float PathLength(const std::vector<glm::vec3>& corners);

    // How far (m) the queries above look for the surface around a point given to them.
    static constexpr float SNAP_DISTANCE = 2.0f;
    static constexpr int MAX_PATH_POLYS = 2048;

    // For the crowd (engine/nav only).
    dtNavMesh* detour() const { return mesh_.get(); }
    const dtQueryFilter& filter() const { return *filter_; }
    dtNavMeshQuery* query() const { return query_.get(); }

private:
    struct DetourDeleter {
        void operator()(dtNavMesh* m) const;
        void operator()(dtNavMeshQuery* q) const;
    };
    // Snaps a point to the surface within a box of `half` extents; 0 when there is none.
    uint32_t Nearest(const glm::vec3& p, const glm::vec3& half, glm::vec3& onMesh) const;

    std::unique_ptr<dtNavMesh, DetourDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    NavBuildSettings settings_;
    NavBakeStats stats_;
    // Scratch for the queries, kept to avoid allocating per call.
    mutable std::vector<uint32_t> polys_;
    mutable std::vector<float> straight_;
};

}  // namespace engine
