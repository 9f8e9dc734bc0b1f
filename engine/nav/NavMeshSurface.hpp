#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// The walkable surface of a level, placed once in its scene. Scene fields (metres and degrees):
//   "agentRadius" (0.5), "agentHeight" (2), "maxSlope" (45), "maxClimb" (0.4): who walks on it
//   "cellSize" (0.3), "cellHeight" (0.2): voxel size of the bake
//   "tileSize" (0): cells per tile side, 16 to 1024; 0 picks (one tile up to 256 cells, else 128)
//   "minIslandArea" (1000 m²): pieces not joined to the largest piece are left out unless this big
//   "bakeOnLoad" (true): bake in Start, once every object of the scene exists and is active
//   "storedMesh" (""): a file under the content folder holding the mesh baked ahead by the content
//                tools (tools/nav); Start loads it instead of baking when it was baked from the same
//                scenery and settings, and bakes (saying why, in the one line the bake logs) when it is
//                missing, unreadable or stale
//
// The bake reads the static scenery of the surface's scene: every enabled, active, solid (not trigger)
// collider with no Rigidbody on its object or above it, box, sphere, capsule and mesh colliders alike,
// in world space. Moving bodies (kinematic or dynamic) are not baked; agents avoid each other instead.
// Roofs are unreachable from the street (agentHeight and maxClimb) and fall under minIslandArea, so they
// are left out. A successful bake makes this surface's mesh NavMesh::Current() and logs its time and
// polygon count at Info level.
class NavMeshSurface : public Behaviour {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;
    float maxClimb = 0.4f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    int tileSize = 0;
    float minIslandArea = 1000.0f;
    bool bakeOnLoad = true;
    std::string storedMesh;

    // Where storedMesh paths start (the app sets the content folder it runs from).
    static void SetContentRoot(std::string root);
    // On: a bake of a surface with a storedMesh writes it there, fingerprinted with the scenery it
    // read (the content tools bake a level's first frame this way).
    static inline bool storeBakes = false;
    static const std::string& contentRoot();

    NavMeshSurface();
    // Copies the settings, not the baked mesh (a copy bakes its own).
    NavMeshSurface(const NavMeshSurface& o);
    ~NavMeshSurface() override;

    // Bakes now (again, after the city changed). On failure the previous mesh stays in use and `error`
    // names the object and what was wrong; nothing is logged (Start logs a failed bake on load).
    bool Bake(std::string& error);
    // The scenery's fingerprint as a bake would read it now (NavMesh::GeometryHash).
    uint64_t CurrentGeometryHash() const;
    // Bakes and writes the mesh to `path` (the content tools do this).
    bool BakeAndStore(const std::string& path, std::string& error);
    // Bakes every live surface that waits for its bake on load (agents ask before their first move,
    // so the order of Start calls in the first frame does not matter).
    static void BakePending();

    // This surface's mesh (valid() false until a bake succeeds).
    NavMesh& navMesh() { return *mesh_; }
    const NavMesh& navMesh() const { return *mesh_; }
    bool baked() const { return mesh_->valid(); }

    // "/Parent/Child" of the owner, for messages.
    std::string ObjectPath() const;

    static void Describe(TypeBuilder<NavMeshSurface>& t);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // Checks the fields; the first bad one is described in `error`.
    bool CheckFields(std::string& error) const;
    void GatherScenery(NavGeometry& out) const;
    NavBuildSettings Settings() const;
    // Bakes; `why` (when not empty) says in the bake's log line why the stored mesh was not used.
    bool Bake(std::string& error, const std::string& why);
    // Loads storedMesh when it fits the scenery; otherwise says why in `why`.
    bool LoadStored(std::string& why);
    bool Store(const std::string& path, uint64_t geometryHash, std::string& error);

    std::unique_ptr<NavMesh> mesh_;
    bool loadBakeTried_ = false;  // the bake on load has run (or was asked for early by an agent)
    int32_t liveIndex_ = -1;
};

}  // namespace engine
