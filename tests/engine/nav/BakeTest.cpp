// Baking the walkable surface from a scene's static scenery, and the queries on the result: streets are
// covered, building footprints and roofs are not, moving bodies are ignored, bad settings and an empty
// scene are refused with a message naming the object and the field.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/nav/NavTestSupport.hpp"

namespace navtest {
namespace {

// One query and its expected answer: SamplePosition from point must find surface within
// maxDistance exactly when onMesh is true. The name only labels a failure.
struct Probe {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    bool onMesh;
};

// The surface is the same whether the city is baked as one tile or as tiles of 128 cells (4 x 4 here).
class BakeCoverageTest : public NavTest, public ::testing::WithParamInterface<int> {};

TEST_P(BakeCoverageTest, CoversTheStreetsAndNotTheFootprintsOrRoofs) {
    engine::NavMeshSurface* surface = BakedCity(GetParam());
    // Tile size 0 must give the 4 x 4 = 16 tiles, and 1024 cells are enough to hold the 120 m
    // ground in one. Without this check both runs could use the same tiling and still pass the
    // probes.
    EXPECT_EQ(surface->navMesh().stats().tiles, GetParam() == 0 ? 16 : 1);
    // Each distance is short enough that a miss means what the name says. From (9, 0, 0) the
    // street starts 1.5 m away at x = 10.5, beyond the 1 m allowed. From the roof edge 3 m reaches
    // past the wall sideways, but the street lies 20.5 m below, so only a roof polygon could
    // answer.
    const Probe probes[] = {
        {"street corner", {-40.0f, 0.0f, -40.0f}, 0.5f, true},
        {"street beside the tower", {14.0f, 0.0f, 0.0f}, 0.5f, true},
        {"street between tower and block", {18.0f, 0.0f, 18.0f}, 0.5f, true},
        {"tower footprint", {0.0f, 0.0f, 0.0f}, 1.0f, false},
        {"just inside the tower wall", {9.0f, 0.0f, 0.0f}, 1.0f, false},
        {"tower roof", {0.0f, TOWER_HEIGHT, 0.0f}, 1.0f, false},
        {"tower roof edge", {9.0f, TOWER_HEIGHT + 0.5f, 0.0f}, 3.0f, false},
        {"block roof", {35.0f, 12.0f, 30.0f}, 1.5f, false},
        {"off the ground's edge", {70.0f, 0.0f, 0.0f}, 1.0f, false},
    };
    for (const Probe& p : probes) {
        glm::vec3 out(-1.0f);
        EXPECT_EQ(Mesh().SamplePosition(p.point, p.maxDistance, out), p.onMesh) << p.name;
        // The position is checked only for probes expected to hit. It must lie near the ground's
        // top at y = 0, so a hit on something higher within reach does not pass for street.
        if (p.onMesh) {
            EXPECT_NEAR(out.y, 0.0f, 0.25f) << p.name;
            EXPECT_LT(glm::distance(out, p.point), p.maxDistance) << p.name;
        }
    }
    // The walls keep the agent radius (0.5 m) of room: the street starts a little over 10.5 m out.
    glm::vec3 out;
    ASSERT_TRUE(Mesh().SamplePosition({12.0f, 0.0f, 0.0f}, 3.0f, out));
    EXPECT_GE(out.x, TOWER_HALF + 0.4f);
    EXPECT_GT(surface->navMesh().stats().disabledPolygons, 0) << "the roofs are baked, then left out";
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique, so a new value needs its own branch here.
INSTANTIATE_TEST_SUITE_P(Tiling, BakeCoverageTest, ::testing::Values(0, 1024), [](const auto& info) {
    return info.param == 0 ? std::string("Tiled") : std::string("OneTile");
});

// What in the street counts as scenery: static solids of every shape do, moving bodies, triggers,
// disabled colliders and inactive objects do not.
enum class Shape { Box, Sphere, Capsule, Mesh };
// Static is the plain collider with no body. The test below turns each other variant into one
// change to that setup, made before the bake reads the scene.
enum class Variant { Static, Kinematic, Dynamic, UnderKinematicParent, DisabledCollider, InactiveObject, Trigger };

// One shape in one state. blocks is true when the bake must cut the obstacle out of the street,
// false when it must act as if nothing stood there.
struct SceneryCase {
    const char* name;
    Shape shape;
    Variant variant;
    bool blocks;
};

class SceneryTest : public NavTest, public ::testing::WithParamInterface<SceneryCase> {
protected:
    // A 6 m obstacle around (-30, 0, -30).
    static engine::Collider* Obstacle(GameObject& go, Shape shape) {
        // The sizes matter together with the holder's height of y = 1: the box spans y = -0.5 to
        // 2.5, and the sphere and the mesh -2 to 4. Each shape therefore cuts through the ground's
        // top at y = 0 instead of hovering over it.
        switch (shape) {
            case Shape::Box: {
                auto* b = go.AddComponent<engine::BoxCollider>();
                b->size = {6.0f, 3.0f, 6.0f};
                return b;
            }
            case Shape::Sphere: {
                auto* s = go.AddComponent<engine::SphereCollider>();
                s->radius = 3.0f;
                return s;
            }
            case Shape::Capsule: {
                auto* c = go.AddComponent<engine::CapsuleCollider>();
                c->radius = 3.0f;
                c->height = 8.0f;
                c->direction = 0;  // lying along x
                return c;
            }
            case Shape::Mesh: {
                // A closed 6 m box given as triangles, counter-clockwise from outside.
                std::vector<glm::vec3> v;
                // The bits of i choose the corner: bit 0 the sign of x, bit 1 of y, bit 2 of z.
                // Corner 5 (binary 101) is (3, -3, 3).
                for (int i = 0; i < 8; ++i)
                    v.emplace_back((i & 1) ? 3.0f : -3.0f, (i & 2) ? 3.0f : -3.0f, (i & 4) ? 3.0f : -3.0f);
                // Twelve triangles, two a face, in the order -x, +x, -y, +y, -z, +z. The first,
                // 0-4-6, has edges (0, 0, 6) and (0, 6, 6), whose cross product (-36, 0, 0) points
                // out of the -x face. Changing the corner numbering above would break this
                // winding.
                std::vector<uint32_t> idx = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                             2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
                auto* m = go.AddComponent<engine::MeshCollider>();
                m->SetTriangles(std::move(v), std::move(idx));
                return m;
            }
        }
        // Reached only by a value outside the enum; the four cases return on their own.
        return nullptr;
    }
};

TEST_P(SceneryTest, OnlyStaticSolidsBlockTheStreet) {
    const SceneryCase& c = GetParam();
    City();
    GameObject* holder = Create("Holder", {-30.0f, 1.0f, -30.0f});
    GameObject* go = holder;
    // The body goes on the parent and the collider on the child, so the bake cannot tell that this
    // part moves by looking at the collider's own object alone.
    if (c.variant == Variant::UnderKinematicParent) {
        holder->AddComponent<engine::Rigidbody>()->isKinematic = true;
        go = Create("Part");
        go->SetParent(holder, false);
    }
    engine::Collider* collider = Obstacle(*go, c.shape);
    if (c.variant == Variant::Kinematic || c.variant == Variant::Dynamic) {
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->isKinematic = c.variant == Variant::Kinematic;
        rb->useGravity = false;
    }
    if (c.variant == Variant::DisabledCollider) collider->SetEnabled(false);
    if (c.variant == Variant::InactiveObject) go->SetActive(false);
    if (c.variant == Variant::Trigger) collider->isTrigger = true;

    auto* surface = Create("Navigation")->AddComponent<engine::NavMeshSurface>();
    // The bake is called by hand below, once the obstacle is in its final state, so a refusal
    // shows up in the assertion's message.
    surface->bakeOnLoad = false;
    std::string error;
    ASSERT_TRUE(surface->Bake(error)) << error;
    glm::vec3 out;
    // A blocked centre has no floor within 1 m: the box reaches 3 m out, and the sphere still has
    // a radius of sqrt(9 - 1) = 2.83 m at y = 0. Their tops, at 2.5 m and 4 m, are out of reach
    // too.
    EXPECT_EQ(surface->navMesh().SamplePosition({-30.0f, 0.0f, -30.0f}, 1.0f, out), !c.blocks);
    // The street beside it is there in every case.
    EXPECT_TRUE(surface->navMesh().SamplePosition({-30.0f, 0.0f, -20.0f}, 0.5f, out));
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneryTest,
                         ::testing::Values(SceneryCase{"StaticBox", Shape::Box, Variant::Static, true},
                                           SceneryCase{"StaticSphere", Shape::Sphere, Variant::Static, true},
                                           SceneryCase{"StaticCapsule", Shape::Capsule, Variant::Static, true},
                                           SceneryCase{"StaticMesh", Shape::Mesh, Variant::Static, true},
                                           SceneryCase{"KinematicBox", Shape::Box, Variant::Kinematic, false},
                                           SceneryCase{"DynamicSphere", Shape::Sphere, Variant::Dynamic, false},
                                           SceneryCase{"BoxUnderKinematicParent", Shape::Box,
                                                       Variant::UnderKinematicParent, false},
                                           SceneryCase{"DisabledBox", Shape::Box, Variant::DisabledCollider, false},
                                           SceneryCase{"InactiveMesh", Shape::Mesh, Variant::InactiveObject, false},
                                           SceneryCase{"TriggerBox", Shape::Box, Variant::Trigger, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using BakeTest = NavTest;

TEST_F(BakeTest, PathsGoAroundTheTowerAndRaysStopAtItsWall) {
    BakedCity();
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(Mesh().FindPath({-20.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, corners));
    ASSERT_GE(corners.size(), 4u) << "start, two corners of the tower, goal";
    EXPECT_NEAR(corners.front().x, -20.0f, 0.01f);
    EXPECT_NEAR(corners.back().x, 20.0f, 0.01f);
    // The corners alone cannot show that a segment between them cuts through the tower; the length
    // and the corner count cover that, since the straight line would be 40 m.
    for (const glm::vec3& c : corners) EXPECT_FALSE(InsideTower(c)) << c.x << ", " << c.z;
    // Around one side: 2 x |(9.5, 10.5)| + 21 = 49.3 m, a little more for the rounding of corners.
    const float length = engine::NavMesh::PathLength(corners);
    EXPECT_GT(length, 49.0f);
    EXPECT_LT(length, 52.0f);

    glm::vec3 hit;
    EXPECT_TRUE(Mesh().Raycast({-20.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, hit));
    // Raycast returns true when the way is blocked. The ray should stop at the wall plus the agent
    // radius, x = -10.5, and the tolerance accepts -11 to -10.
    EXPECT_NEAR(hit.x, -TOWER_HALF - 0.5f, 0.5f);
    // At z = -20 the line passes 10 m clear of the tower. An unblocked ray returns false and still
    // fills in hit, with the end of the ray.
    EXPECT_FALSE(Mesh().Raycast({-20.0f, 0.0f, -20.0f}, {20.0f, 0.0f, -20.0f}, hit)) << "a clear street";
    EXPECT_NEAR(hit.x, 20.0f, 0.01f);

    // A goal inside the tower is off the surface.
    EXPECT_FALSE(Mesh().FindPath({-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, corners));
}

TEST_F(BakeTest, BakingOnLoadLogsTimeAndPolygonsOnce) {
    City();
    // Capturing has to start before the first frame, because the surface bakes in its Start.
    engine::LogCapture log;
    auto* surface = Create("Navigation")->AddComponent<engine::NavMeshSurface>();
    // Three frames, not one, so that a bake repeated in a later frame would add a second line and
    // fail the count below.
    Frames(3);
    ASSERT_TRUE(surface->baked());
    size_t baked = 0;
    for (const auto& line : log.lines())
        if (line.text.find("baked") != std::string::npos) {
            ++baked;
            EXPECT_EQ(line.level, engine::LogLevel::Info);
            EXPECT_NE(line.text.find("/Navigation"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(std::to_string(surface->navMesh().stats().polygons) + " polygons"),
                      std::string::npos)
                << line.text;
            EXPECT_NE(line.text.find(" ms"), std::string::npos) << line.text;
        }
    EXPECT_EQ(baked, 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(BakeTest, BakingAgainPicksUpANewBuildingAndReplacesTheCurrentMesh) {
    engine::NavMeshSurface* surface = BakedCity();
    // Taken before the second bake, so the comparison below shows that baking again into the same
    // surface also changes the generation.
    const uint64_t before = engine::NavMesh::Generation();
    glm::vec3 out;
    ASSERT_TRUE(Mesh().SamplePosition({-30.0f, 0.0f, 30.0f}, 1.0f, out));

    // The 12 m square covers the point just sampled: with the agent radius the nearest street is
    // 6.5 m from its centre and the roof is 10 m up, both outside the 1 m search.
    Building("NewBuilding", -30.0f, 30.0f, {12.0f, 10.0f, 12.0f});
    std::string error;
    engine::LogCapture quiet;
    ASSERT_TRUE(surface->Bake(error)) << error;
    EXPECT_NE(engine::NavMesh::Generation(), before) << "the crowd must re-place its agents";
    EXPECT_EQ(engine::NavMesh::Current(), &surface->navMesh());
    EXPECT_FALSE(Mesh().SamplePosition({-30.0f, 0.0f, 30.0f}, 1.0f, out));

    // Switching the surface off leaves no current mesh.
    surface->SetEnabled(false);
    EXPECT_EQ(engine::NavMesh::Current(), nullptr);
    // No frame runs between these calls, so enabling must make the mesh already held current again
    // at once, without waiting for Start.
    surface->SetEnabled(true);
    EXPECT_EQ(engine::NavMesh::Current(), &surface->navMesh());
}

TEST_F(BakeTest, AStoredMeshLoadsInsteadOfABakeAndAStaleOrBrokenOneIsBakedAgainWithOneLine) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "stompolis-nav-store";
    std::filesystem::create_directories(dir);
    const std::string previousRoot = engine::NavMeshSurface::contentRoot();
    // The root is shared by all surfaces. With it set to this folder, the plain name "city.nav"
    // used below finds the stored file, and it has to be put back at the end for the tests that
    // follow.
    engine::NavMeshSurface::SetContentRoot(dir.string());
    City();
    std::string error;
    {
        auto* baker = Create("Baker")->AddComponent<engine::NavMeshSurface>();
        baker->bakeOnLoad = false;
        ASSERT_TRUE(baker->BakeAndStore((dir / "city.nav").string(), error)) << error;
        // Switched off so that the baker's own mesh does not compete with those of the surfaces
        // under test for being the current one.
        baker->gameObject()->SetActive(false);
    }
    const std::filesystem::path stored = dir / "city.nav";
    // The intact bytes are kept in memory, because the cases below cut, delete and replace the
    // file and later ones need it whole again.
    std::ifstream in(stored, std::ios::binary);
    const std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 100u);
    // Replaces the file with the first bytes of the good one: the full size restores it, half the
    // size gives a truncated file.
    auto write = [&](size_t bytes) {
        std::ofstream out(stored, std::ios::binary | std::ios::trunc);
        out.write(good.data(), static_cast<std::streamsize>(bytes));
    };

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* logged;  // in the bake's line; null: loaded, no bake
    };
    // The order matters, since the cases share one world. The kiosk added for "stale" stays in the
    // scene, so a case that expects the stored mesh to fit has to come before it.
    const Case cases[] = {
        {"fits", [&] { write(good.size()); }, nullptr},
        {"missing", [&] { std::filesystem::remove(stored); }, "is missing"},
        {"cut short", [&] { write(good.size() / 2); }, "is unreadable"},
        {"stale",
         [&] {
             // The file is intact here; what no longer matches is the scene, which has gained a
             // building since the mesh was stored.
             write(good.size()), Building("Kiosk", 30.0f, -30.0f, {6.0f, 4.0f, 6.0f});
         },
         "is stale"},
        {"a folder",
         [&] {
             // The file has to go first, as a directory cannot be created where a file of that
             // name exists.
             std::filesystem::remove(stored);
             std::filesystem::create_directory(stored);
         },
         "is not a file"},
    };
    for (const Case& c : cases) {
        c.prepare();
        // Started after prepare, so the lines counted below come from this surface's load or bake
        // alone.
        engine::LogCapture log;
        auto* surface = Create(std::string("Navigation ") + c.name)->AddComponent<engine::NavMeshSurface>();
        surface->storedMesh = "city.nav";
        Frames(1);
        ASSERT_TRUE(surface->baked()) << c.name;
        EXPECT_EQ(engine::NavMesh::Current(), &surface->navMesh()) << c.name;
        glm::vec3 out;
        EXPECT_TRUE(surface->navMesh().SamplePosition({-30.0f, 0.0f, 30.0f}, 1.0f, out)) << c.name;
        // A successful load is silent, while a fallback bake gives a single line that carries both
        // the word "baked" and the reason for it.
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << c.name;
        if (c.logged && !log.lines().empty()) {
            EXPECT_NE(log.lines()[0].text.find("baked"), std::string::npos) << log.lines()[0].text;
            EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos) << log.lines()[0].text;
        }
        // Leaves no active surface behind, so the check for the current mesh in the next round can
        // only be met by that round's surface.
        surface->gameObject()->SetActive(false);
    }
    engine::NavMeshSurface::SetContentRoot(previousRoot);
    std::filesystem::remove_all(dir);
}

TEST_F(BakeTest, ASceneWithoutStaticSceneryGivesAClearError) {
    // Only a moving body: nothing to walk on.
    GameObject* crate = Create("Crate");
    // The top is 50 m square, ample to walk on if it counted, so the refusal can come only from
    // the kinematic body added next.
    crate->AddComponent<engine::BoxCollider>()->size = {50.0f, 1.0f, 50.0f};
    crate->AddComponent<engine::Rigidbody>()->isKinematic = true;
    engine::LogCapture log;
    auto* surface = Create("Navigation")->AddComponent<engine::NavMeshSurface>();
    Frames(1);
    EXPECT_FALSE(surface->baked());
    EXPECT_EQ(engine::NavMesh::Current(), nullptr);
    EXPECT_TRUE(log.Contains("NavMeshSurface on '/Navigation': nothing to bake: the scene has no static scenery",
                             engine::LogLevel::Error));
    // The same refusal reaches a direct caller through the error string, where the load on the
    // first frame wrote it to the log.
    std::string error;
    EXPECT_FALSE(surface->Bake(error));
    EXPECT_NE(error.find("no static scenery"), std::string::npos) << error;
}

TEST_F(BakeTest, AFloorTooLowForTheAgentsIsNotWalkable) {
    // A 1 m gap under a slab: agents are 2 m tall.
    Create("Floor", {0.0f, -0.5f, 0.0f})->AddComponent<engine::BoxCollider>()->size = {30.0f, 1.0f, 30.0f};
    // The lid spans y = 1 to 2 above a floor whose top is at 0, which leaves the 1 m gap.
    Create("Lid", {0.0f, 1.5f, 0.0f})->AddComponent<engine::BoxCollider>()->size = {30.0f, 1.0f, 30.0f};
    auto* surface = Create("Navigation")->AddComponent<engine::NavMeshSurface>();
    surface->bakeOnLoad = false;
    std::string error;
    ASSERT_TRUE(surface->Bake(error)) << "the lid's top is walkable: " << error;
    glm::vec3 out;
    // The search radius stays below the 2 m up to the lid's top, so a hit could only be the floor
    // in the gap.
    EXPECT_FALSE(surface->navMesh().SamplePosition({0.0f, 0.0f, 0.0f}, 0.9f, out));
    EXPECT_TRUE(surface->navMesh().SamplePosition({0.0f, 2.0f, 0.0f}, 0.5f, out));
}

// One setting and a value to refuse. field must be spelled as in the message, since the test looks
// for it there in quotes; set is a plain function pointer, so its lambdas cannot capture.
struct BadField {
    const char* field;
    void (*set)(engine::NavMeshSurface&);
};

class BadSurfaceFieldTest : public NavTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadSurfaceFieldTest, IsRefusedNamingTheObjectAndTheField) {
    City();
    GameObject* level = Create("Level");
    GameObject* go = Create("Navigation");
    // Nesting the object shows that the message gives the full path, /Level/Navigation, and not
    // just the object's name.
    go->SetParent(level, false);
    auto* surface = go->AddComponent<engine::NavMeshSurface>();
    // Set before the first frame, so the bake on load already meets the bad value.
    GetParam().set(*surface);
    engine::LogCapture log;
    Frames(1);
    EXPECT_FALSE(surface->baked());
    const std::string expected =
        std::string("NavMeshSurface on '/Level/Navigation': field \"") + GetParam().field + "\"";
    EXPECT_TRUE(log.Contains(expected, engine::LogLevel::Error)) << expected;
    std::string error;
    EXPECT_FALSE(surface->Bake(error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
}

// Each case spoils one field and leaves the rest at their defaults, so the field named must be the
// one at fault. The NaN needs its own thought: ordered comparisons with it are false, so a check
// written as "value <= 0" would let it through. A tileSize of 8 is refused although 0 is accepted
// by the coverage test.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadSurfaceFieldTest,
    ::testing::Values(BadField{"agentRadius", [](engine::NavMeshSurface& s) { s.agentRadius = -1.0f; }},
                      BadField{"agentHeight", [](engine::NavMeshSurface& s) { s.agentHeight = 0.0f; }},
                      BadField{"maxSlope", [](engine::NavMeshSurface& s) { s.maxSlope = 90.0f; }},
                      BadField{"maxClimb", [](engine::NavMeshSurface& s) { s.maxClimb = -0.1f; }},
                      BadField{"cellSize", [](engine::NavMeshSurface& s) { s.cellSize = 0.0f; }},
                      BadField{"cellHeight", [](engine::NavMeshSurface& s) { s.cellHeight = std::nanf(""); }},
                      BadField{"tileSize", [](engine::NavMeshSurface& s) { s.tileSize = 8; }},
                      BadField{"minIslandArea", [](engine::NavMeshSurface& s) { s.minIslandArea = -5.0f; }}),
    [](const auto& info) { return std::string(info.param.field); });

// Colliders with sizes or places no level can have (a content mistake, or a number out of range in a file) are
// left out of the bake by name; the rest of the level still gets its walkable surface.
TEST_F(BakeTest, CollidersOutOfRangeAreLeftOutByNameAndTheLevelStillBakes) {
    City();
    struct Case {
        const char* name;
        glm::vec3 size;
        glm::vec3 at;
    };
    // Three kinds of bad number. 1.8e19 is still a finite float, so a test for infinity would not
    // catch it; 3.0e9 is more than a signed 32-bit integer holds (about 2.147e9), even before
    // dividing into cells; NaN stands for a size that is no number.
    const Case cases[] = {
        {"Huge", {1.8e19f, 2.0f, 2.0f}, {-30.0f, 1.0f, -30.0f}},
        {"FarAway", {2.0f, 2.0f, 2.0f}, {3.0e9f, 1.0f, 0.0f}},
        {"NotANumber", {std::nanf(""), 2.0f, 2.0f}, {-30.0f, 1.0f, 30.0f}},
    };
    for (const Case& c : cases) Create(c.name, c.at)->AddComponent<engine::BoxCollider>()->size = c.size;
    auto* surface = Create("Navigation")->AddComponent<engine::NavMeshSurface>();
    surface->bakeOnLoad = false;
    engine::LogCapture log;
    std::string error;
    ASSERT_TRUE(surface->Bake(error)) << error;
    // Each collider needs its own warning with its path, so one message for the first bad collider
    // would not be enough.
    for (const Case& c : cases)
        EXPECT_TRUE(log.Contains(std::string("the box collider of '/") + c.name + "'", engine::LogLevel::Warning))
            << c.name;
    glm::vec3 out;
    EXPECT_TRUE(surface->navMesh().SamplePosition({-30.0f, 0.0f, -20.0f}, 0.5f, out));
}

}  // namespace
}  // namespace navtest
