/*
 * Turns the static colliders of a scene into triangles, has a NavMesh built or loaded from them,
 * and decides which surface's mesh is the current one. Start tries the stored file first and falls
 * back to Bake; both routes check the fields, gather the scenery by walking the scene's objects,
 * and use the same Settings. A hash of scenery and settings ties a stored file to what it was
 * baked from, so a change to either makes it stale. The list of live surfaces is shared by all
 * instances and must match each one's liveIndex_. A mesh becomes current only while its surface is
 * in that list.
 */
#include "engine/nav/NavMeshSurface.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Pose.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {

// Live surfaces in activation order; the last one with a mesh is current when another goes away.
std::vector<NavMeshSurface*> liveSurfaces;

// Round shapes are baked as this many sides: the voxels are coarser than the facets anyway.
constexpr int ROUND_SIDES = 12;
constexpr int ROUND_RINGS = 6;  // per half (a sphere has twice as many)

// Appends a triangle facing away from `inside` (used for convex shapes, whose winding we choose).
void AddOutward(NavGeometry& g, const glm::vec3& a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside) {
    // The normal is compared with the direction from `inside` to the triangle's middle, and b and
    // c trade places when they disagree. With a (0,0,0), b (1,0,0), c (0,0,1) the normal is
    // (0,-1,0); for an inside point of (0,-1,0) the dot product is -1, so the swap turns the face
    // upwards.
    const glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) std::swap(b, c);
    // Read before the vertices go in, since indices count from the start of the whole geometry.
    // Each triangle gets three vertices of its own; nothing is shared between faces.
    const auto base = static_cast<uint32_t>(g.vertices.size());
    g.vertices.push_back(a);
    g.vertices.push_back(b);
    g.vertices.push_back(c);
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2});
}

void AddBox(NavGeometry& g, const Pose& pose, const BoxCollider& box) {
    // Taking the absolute value keeps the extents positive for a mirrored object, while the centre
    // keeps its sign and moves to the other side. Size 2, centre 1 and scale -3 on an axis give a
    // half extent of 3 around -3.
    const glm::vec3 half = 0.5f * glm::abs(box.size * pose.scale);
    const glm::vec3 mid = pose.scale * box.center;
    glm::vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the side on each axis: corner 5 (bits 0 and 2) is +x, -y, +z. FACES
        // relies on this numbering.
        const glm::vec3 sign((i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f, (i & 4) != 0 ? 1.0f : -1.0f);
        corner[i] = pose.position + pose.rotation * (mid + sign * half);
    }
    const glm::vec3 inside = pose.position + pose.rotation * mid;
    // Faces as corner quads (bit 0 x, bit 1 y, bit 2 z).
    static constexpr int FACES[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // The four corners run around the face, so cutting from the first to the third gives two
    // triangles that cover it. Their winding in the table does not matter, as AddOutward sets it.
    for (const auto& f : FACES) {
        AddOutward(g, corner[f[0]], corner[f[1]], corner[f[2]], inside);
        AddOutward(g, corner[f[0]], corner[f[2]], corner[f[3]], inside);
    }
}

// A round solid about the local `axis` (0 x, 1 y, 2 z) through `mid`: two hemispheres of `radius` whose
// centres are `halfLength` from the middle (0 makes a sphere).
void AddRound(NavGeometry& g, const Pose& pose, const glm::vec3& mid, int axis, float radius, float halfLength) {
    // The two axes across the solid, in cyclic order: axis 1 gives u = 2 and v = 0.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::vector<glm::vec3> ring;
    std::vector<std::vector<glm::vec3>> rings;
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= ROUND_RINGS; ++r) {
            // Latitude from the bottom pole (-90) to the equator, then the equator to the top pole.
            const float lat = glm::radians(-90.0f + 90.0f * static_cast<float>(half * ROUND_RINGS + r) / ROUND_RINGS);
            // Both halves include the equator (r = 6 of the lower, r = 0 of the upper), which
            // makes 14 rings. The strip between the two equators is the straight side of a
            // capsule; for a sphere they coincide and that strip is dropped as degenerate.
            const float along = std::sin(lat) * radius + (half == 0 ? -halfLength : halfLength);
            const float across = std::cos(lat) * radius;
            ring.clear();
            for (int s = 0; s < ROUND_SIDES; ++s) {
                const float a = glm::two_pi<float>() * static_cast<float>(s) / ROUND_SIDES;
                glm::vec3 p(0.0f);
                p[axis] = along;
                p[u] = std::cos(a) * across;
                p[v] = std::sin(a) * across;
                // Only rotation and position are applied: the caller has already put the scale
                // into mid, radius and halfLength, because a round shape does not stretch unevenly
                // with its object.
                ring.push_back(pose.position + pose.rotation * (mid + p));
            }
            rings.push_back(ring);
        }
    }
    const glm::vec3 inside = pose.position + pose.rotation * mid;
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < ROUND_SIDES; ++s) {
            // The last side joins back to point 0, which closes the ring.
            const int n = (s + 1) % ROUND_SIDES;
            const glm::vec3 &a = rings[r][static_cast<size_t>(s)], &b = rings[r][static_cast<size_t>(n)];
            const glm::vec3 &c = rings[r + 1][static_cast<size_t>(n)], &d = rings[r + 1][static_cast<size_t>(s)];
            // Rings at the poles collapse to a point; their degenerate triangles are skipped.
            if (glm::length(glm::cross(b - a, c - a)) > 1e-8f) AddOutward(g, a, b, c, inside);
            if (glm::length(glm::cross(c - a, d - a)) > 1e-8f) AddOutward(g, a, c, d, inside);
        }
}

// Unlike the convex shapes this keeps the mesh's own winding and shared vertices, since an
// arbitrary mesh has no inside point to judge its faces by.
void AddMesh(NavGeometry& g, const Pose& pose, const MeshCollider& mc) {
    const auto& data = mc.triangles();
    // A collider without triangle data adds nothing.
    if (!data) return;
    const size_t count = data->positions.size();
    // A mirrored object turns its triangles over.
    const bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0.0f;
    // The mesh's indices count from its own first vertex, so each is shifted by the number of
    // vertices already gathered.
    const auto base = static_cast<uint32_t>(g.vertices.size());
    for (const glm::vec3& p : data->positions) g.vertices.push_back(pose.Apply(mc.center + p));
    // One or two left-over indices at the end are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < data->indices.size(); i += 3) {
        const uint32_t a = data->indices[i], b = data->indices[i + 1], c = data->indices[i + 2];
        // Compared with this mesh's own vertex count before the shift; after it, a bad index could
        // land on another collider's vertices.
        if (a >= count || b >= count || c >= count) continue;  // the physics reports broken meshes
        if (mirrored)
            g.indices.insert(g.indices.end(), {base + a, base + c, base + b});
        else
            g.indices.insert(g.indices.end(), {base + a, base + b, base + c});
    }
}

// Scenery further out than this (in metres) is a content mistake, and it would overflow the bake's cell
// counts, which are ints.
constexpr float MAX_SCENERY_COORD = 1.0e6f;

// Walks up from the object and puts each name in front, so a Door under a House gives "/Door"
// first and then "/House/Door".
std::string PathOf(const GameObject& go) {
    std::string path;
    for (const GameObject* g = &go; g != nullptr; g = g->parent()) path.insert(0, "/" + g->name);
    return path;
}

// Drops what one collider added when any of it lies outside the usable range (or is not a number).
void KeepIfInRange(NavGeometry& g, size_t vertexMark, size_t indexMark, const GameObject& go, const char* shape) {
    // Looks only at the vertices added since the mark, and stops at the first bad one, so a
    // collider is kept or dropped whole and warned about once per gathering.
    for (size_t i = vertexMark; i < g.vertices.size(); ++i) {
        const glm::vec3& v = g.vertices[i];
        // The test asks for "within range" rather than "beyond it" because comparisons with NaN
        // are false: a NaN coordinate then fails here and is dropped too.
        if (std::fabs(v.x) <= MAX_SCENERY_COORD && std::fabs(v.y) <= MAX_SCENERY_COORD &&
            std::fabs(v.z) <= MAX_SCENERY_COORD)
            continue;
        Log::Warning(
            "navigation bake: the {} collider of '{}' reaches ({}, {}, {}), beyond {} m from the origin; it is left "
            "out of the walkable surface",
            shape, PathOf(go), v.x, v.y, v.z, MAX_SCENERY_COORD);
        // Cutting both lists back to the marks is enough, because the collider's data was added
        // last and no earlier index points at its vertices.
        g.vertices.resize(vertexMark);
        g.indices.resize(indexMark);
        return;
    }
}

// Goes down the hierarchy depth first. An inactive object returns before its children are visited,
// so its whole branch is left out.
void Gather(const GameObject& go, NavGeometry& out) {
    if (!go.activeInHierarchy()) return;
    // The world pose is worked out at the first collider that counts and reused for the others on
    // the object; objects without one skip the work.
    bool posed = false;
    Pose pose;
    for (const auto& comp : go.components()) {
        const auto* c = dynamic_cast<const Collider*>(comp.get());
        if (c == nullptr || !c->enabled() || c->isTrigger || c->attachedRigidbody() != nullptr) continue;
        if (!posed) {
            pose = WorldPose(go);
            posed = true;
        }
        // Remembers where this collider's data begins, so that KeepIfInRange can take it out
        // again.
        const size_t vertexMark = out.vertices.size(), indexMark = out.indices.size();
        static constexpr const char* SHAPES[] = {"box", "sphere", "capsule", "mesh"};
        switch (c->shape()) {
            case Collider::Shape::Box:
                AddBox(out, pose, static_cast<const BoxCollider&>(*c));
                break;
            case Collider::Shape::Sphere: {
                const auto& s = static_cast<const SphereCollider&>(*c);
                const glm::vec3 a = glm::abs(pose.scale);
                // A sphere stays round under uneven scale by taking the largest axis: radius 0.5
                // with scale (1, 2, -3) becomes 1.5. With halfLength 0 the choice of axis matters
                // only for where the facets lie.
                AddRound(out, pose, pose.scale * s.center, 1, std::fabs(s.radius) * std::max({a.x, a.y, a.z}), 0.0f);
                break;
            }
            case Collider::Shape::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(*c);
                // Clamped because the value indexes the components of a vector below.
                const int axis = std::clamp(cap.direction.get(), 0, 2);
                const glm::vec3 a = glm::abs(pose.scale);
                // The radius follows the larger of the two scales across the axis, the height the
                // scale along it. Radius 0.5, height 2, direction 1 and scale (1, 3, 2) give r = 1
                // and a total of 6, hence a halfLength of 3 - 1 = 2.
                const float r = std::fabs(cap.radius) * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
                const float total = std::fabs(cap.height) * a[axis];
                // The height includes both caps. A capsule no taller than its diameter would get a
                // negative length here, and becomes a sphere instead.
                AddRound(out, pose, pose.scale * cap.center, axis, r, std::max(0.0f, 0.5f * total - r));
                break;
            }
            case Collider::Shape::Mesh:
                AddMesh(out, pose, static_cast<const MeshCollider&>(*c));
                break;
        }
        // SHAPES must list its names in the order of Collider::Shape, whose value picks one; the
        // mask keeps the index within the four entries.
        KeepIfInRange(out, vertexMark, indexMark, go, SHAPES[static_cast<int>(c->shape()) & 3]);
    }
    for (const auto& child : go.children()) Gather(*child, out);
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// The mesh object exists from the start, empty, so mesh_ can be used without a null check; valid()
// tells whether it holds anything.
NavMeshSurface::NavMeshSurface() : mesh_(std::make_unique<NavMesh>()) {}

// loadBakeTried_ and liveIndex_ are left at their defaults on purpose: the copy is not in the live
// list and does its own load or bake. A new setting has to be added to this list by hand.
NavMeshSurface::NavMeshSurface(const NavMeshSurface& o)
    : Behaviour(o),
      agentRadius(o.agentRadius),
      agentHeight(o.agentHeight),
      maxSlope(o.maxSlope),
      maxClimb(o.maxClimb),
      cellSize(o.cellSize),
      cellHeight(o.cellHeight),
      tileSize(o.tileSize),
      minIslandArea(o.minIslandArea),
      bakeOnLoad(o.bakeOnLoad),
      storedMesh(o.storedMesh),
      mesh_(std::make_unique<NavMesh>()) {}

// OnDisable also replaces this mesh as the current one. Without that, NavMesh::Current() would
// keep pointing at a mesh that is destroyed with this object.
NavMeshSurface::~NavMeshSurface() {
    // Freed without being disabled (a fixture, a template store): must not stay listed.
    if (liveIndex_ >= 0) OnDisable();
}

std::string NavMeshSurface::ObjectPath() const {
    std::string path;
    for (const GameObject* g = gameObject(); g != nullptr; g = g->parent()) path = "/" + g->name + path;
    return path.empty() ? "(no object)" : path;
}

// A surface that is enabled again with a mesh from earlier becomes current at once, without a new
// bake.
void NavMeshSurface::OnEnable() {
    liveIndex_ = static_cast<int32_t>(liveSurfaces.size());
    liveSurfaces.push_back(this);
    if (mesh_->valid()) NavMesh::SetCurrent(mesh_.get());
}

void NavMeshSurface::OnDisable() {
    if (liveIndex_ < 0) return;
    // Erased in place rather than swapped with the last, because the fallback below depends on
    // activation order. The surfaces behind it move down by one, hence the renumbering.
    liveSurfaces.erase(liveSurfaces.begin() + liveIndex_);
    for (size_t i = 0; i < liveSurfaces.size(); ++i) liveSurfaces[i]->liveIndex_ = static_cast<int32_t>(i);
    liveIndex_ = -1;
    // Another surface's mesh is in use, so it stays.
    if (NavMesh::Current() != mesh_.get()) return;
    NavMesh* fallback = nullptr;
    // There is no break: the last valid mesh found wins, which is that of the surface activated
    // most recently. With none left the current mesh becomes null.
    for (NavMeshSurface* s : liveSurfaces)
        if (s->mesh_->valid()) fallback = s->mesh_.get();
    NavMesh::SetCurrent(fallback);
}

namespace {
// A static inside a function is built on first use, so the root can be set or read from another
// file's static initialisation.
std::string& ContentRootStore() {
    static std::string root;
    return root;
}
}  // namespace

void NavMeshSurface::SetContentRoot(std::string root) { ContentRootStore() = std::move(root); }
const std::string& NavMeshSurface::contentRoot() { return ContentRootStore(); }

// The flag is set before the attempt, so a failed load and bake is not repeated, and a second call
// after BakePending returns at once. With bakeOnLoad off a stored mesh is not loaded either.
void NavMeshSurface::Start() {
    if (loadBakeTried_ || !bakeOnLoad) return;
    loadBakeTried_ = true;
    std::string why;
    if (!storedMesh.empty() && LoadStored(why)) return;
    std::string error;
    if (!Bake(error, why)) Log::Error("{}", error);
}

bool NavMeshSurface::LoadStored(std::string& why) {
    // An absolute storedMesh replaces the content root here, as the path operator does; a relative
    // one is appended to it.
    const std::filesystem::path path = std::filesystem::path(contentRoot()) / storedMesh;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // A folder in its place would open, then throw on the first read.
        why = fmt::format("the stored mesh {} is {}", path.string(),
                          std::filesystem::exists(path, ec) ? "not a file" : "missing");
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = fmt::format("the stored mesh {} cannot be opened", path.string());
        return false;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bool stale = false;
    std::string error;
    // Checked before hashing because the settings go into the hash. The message is dropped here:
    // the Bake that follows in Start fails the same check and reports it.
    if (!CheckFields(error)) return false;
    // The hash is computed from the scene as it stands, so even a successful load walks all the
    // scenery once. `stale` separates a file baked from something else from one that cannot be
    // read.
    if (!mesh_->Load(bytes, CurrentGeometryHash(), stale, error)) {
        why = fmt::format("the stored mesh {} is {}: {}", path.string(), stale ? "stale" : "unreadable", error);
        return false;
    }
    if (liveIndex_ >= 0) NavMesh::SetCurrent(mesh_.get());
    return true;
}

uint64_t NavMeshSurface::CurrentGeometryHash() const {
    NavGeometry geometry;
    GatherScenery(geometry);
    return NavMesh::GeometryHash(geometry, Settings());
}

// Gathers the scenery a second time for the hash, so the scene has to stay unchanged between the
// two calls.
bool NavMeshSurface::BakeAndStore(const std::string& path, std::string& error) {
    if (!Bake(error, "")) return false;
    return Store(path, CurrentGeometryHash(), error);
}

bool NavMeshSurface::Store(const std::string& path, uint64_t geometryHash, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!mesh_->Save(geometryHash, bytes, error)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening as well: a stream that failed to open ignores the write and stays
    // failed.
    if (!f) {
        error = fmt::format("NavMeshSurface on '{}': cannot write {}", ObjectPath(), path);
        return false;
    }
    return true;
}

// Both Build and the hash take their values from here, so a field that affects the bake belongs
// here too, or changing it would not make a stored mesh stale.
NavBuildSettings NavMeshSurface::Settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxSlope = maxSlope;
    s.maxClimb = maxClimb;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    s.minIslandArea = minIslandArea;
    return s;
}

void NavMeshSurface::BakePending() {
    // A bake does not enable or disable anything, so the list stays as it is while walked.
    for (size_t i = 0; i < liveSurfaces.size(); ++i) {
        NavMeshSurface* s = liveSurfaces[i];
        // Runs Start ahead of its usual turn. If several surfaces succeed, the one latest in the
        // list ends up current.
        if (!s->loadBakeTried_ && s->bakeOnLoad) s->Start();
    }
}

// The rules are tested in order and the first broken one fills `error`; `bad` returns false so
// that each test can return it directly.
bool NavMeshSurface::CheckFields(std::string& error) const {
    auto bad = [&](const char* field, float value, const char* rule) {
        error =
            fmt::format("NavMeshSurface on '{}': field \"{}\" is {}; it must be {}", ObjectPath(), field, value, rule);
        return false;
    };
    // The finite test is needed beside the range: a NaN is neither below nor above a limit and
    // would pass the comparisons.
    if (!Finite(agentRadius) || agentRadius < 0.0f) return bad("agentRadius", agentRadius, "0 m or more");
    if (!Finite(agentHeight) || agentHeight <= 0.0f) return bad("agentHeight", agentHeight, "above 0 m");
    if (!Finite(maxSlope) || maxSlope < 0.0f || maxSlope >= 90.0f)
        return bad("maxSlope", maxSlope, "0 degrees or more and below 90");
    if (!Finite(maxClimb) || maxClimb < 0.0f) return bad("maxClimb", maxClimb, "0 m or more");
    if (!Finite(cellSize) || cellSize < 0.05f || cellSize > 5.0f) return bad("cellSize", cellSize, "0.05 m to 5 m");
    if (!Finite(cellHeight) || cellHeight < 0.01f || cellHeight > 5.0f)
        return bad("cellHeight", cellHeight, "0.01 m to 5 m");
    if (tileSize != 0 && (tileSize < 16 || tileSize > 1024))
        return bad("tileSize", static_cast<float>(tileSize), "0 (automatic) or 16 to 1024 cells");
    if (!Finite(minIslandArea) || minIslandArea < 0.0f) return bad("minIslandArea", minIslandArea, "0 m² or more");
    return true;
}

// Starts from every root of the scene, not from the surface's own object. Without a scene the
// result is empty, which Bake reports as nothing to bake.
void NavMeshSurface::GatherScenery(NavGeometry& out) const {
    out.Clear();
    const Scene* scene = gameObject() != nullptr ? gameObject()->scene() : nullptr;
    if (scene == nullptr) return;
    for (const auto& root : scene->roots()) Gather(*root, out);
}

bool NavMeshSurface::Bake(std::string& error) { return Bake(error, ""); }

// Checks the fields, gathers, builds, makes the mesh current if the surface is live, and then
// stores it when asked to. `why` is used in the final log line alone.
bool NavMeshSurface::Bake(std::string& error, const std::string& why) {
    const auto started = std::chrono::steady_clock::now();
    if (!CheckFields(error)) return false;
    NavGeometry geometry;
    GatherScenery(geometry);
    if (geometry.indices.empty()) {
        error = fmt::format(
            "NavMeshSurface on '{}': nothing to bake: the scene has no static scenery (an enabled, solid collider "
            "without a Rigidbody on an active object)",
            ObjectPath());
        return false;
    }
    const NavBuildSettings s = Settings();
    std::string failed;
    if (!mesh_->Build(geometry, s, failed)) {
        error = fmt::format("NavMeshSurface on '{}': bake failed: {}", ObjectPath(), failed);
        return false;
    }
    if (liveIndex_ >= 0) NavMesh::SetCurrent(mesh_.get());
    if (storeBakes && !storedMesh.empty()) {
        // Uses the geometry and settings this mesh was just built from for the hash. An error in
        // making the folder is not looked at here; Store then fails to write and reports that.
        const std::filesystem::path path = std::filesystem::path(contentRoot()) / storedMesh;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!Store(path.string(), NavMesh::GeometryHash(geometry, s), error)) return false;
    }
    const NavBakeStats& st = mesh_->stats();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Log::Info(
        "NavMeshSurface on '{}': baked {} polygons in {} tiles from {} triangles in {:.1f} ms ({} polygons on "
        "unreachable pieces left out){}",
        ObjectPath(), st.polygons, st.tiles, st.triangles, ms, st.disabledPolygons, why.empty() ? "" : "; " + why);
    return true;
}

// The strings are the names scenes use for these fields, so renaming one breaks the scenes that
// set it.
void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("maxSlope", &NavMeshSurface::maxSlope)
        .Field("maxClimb", &NavMeshSurface::maxClimb)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("tileSize", &NavMeshSurface::tileSize)
        .Field("minIslandArea", &NavMeshSurface::minIslandArea)
        .Field("bakeOnLoad", &NavMeshSurface::bakeOnLoad)
        .Field("storedMesh", &NavMeshSurface::storedMesh);
}

}  // namespace engine
