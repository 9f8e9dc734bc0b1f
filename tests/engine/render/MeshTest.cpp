// CPU meshes: the primitives' shape (counts, ranges, normals, winding, bounds), normal recalculation,
// validation, and meshes put together from transformed parts.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using engine::Mesh;
using engine::MeshBuilder;
using rendertest::ExpectNear;

// Checks triangle meshes by their geometry rather than against stored vertex lists. A table of
// primitive shapes runs through one test that compares counts and bounds, then the direction of
// normals and winding, and last the enclosed volume, measured by a signed-volume helper that later
// tests share. Those tests take small hand-made meshes or built parts, recalculate, facet, damage,
// join or mirror them, and compare the result with values worked out by hand. The mesh library is
// shared state, so the test that reads it resets it first.
constexpr float PI = 3.14159265f;

// Volume enclosed by the triangles (divergence theorem): positive only when the surface is closed and
// every face winds outwards.
float SignedVolume(const Mesh& m) {
    // Summed in double because the terms can be large with opposite signs and cancel, which would
    // cost a float sum its precision.
    double v = 0.0;
    // Testing t + 2 rather than t leaves out an incomplete last triangle instead of reading past
    // the end.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        // Each triangle forms a tetrahedron with the origin, of signed volume a . (b x c) / 6. For
        // (1,0,0), (0,1,0), (0,0,1) that is 1/6. On a closed surface the parts outside the solid
        // cancel, so the origin may lie anywhere.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct PrimitiveCase {
    const char* name;
    // A function rather than a finished mesh, so the builder runs inside the test and not while
    // the table is being registered.
    std::function<Mesh()> make;
    size_t vertices;
    size_t triangles;
    glm::vec3 boundsMin, boundsMax;
    float volume;           // 0 for the open plane
    float volumeTolerance;  // a low-poly solid holds less than the smooth one
};

std::ostream& operator<<(std::ostream& os, const PrimitiveCase& c) { return os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The mesh is validated first and the list sizes are asserted, because the loops below index
// positions, normals and uvs with the same numbers.
TEST_P(PrimitiveTest, ShapeIsConsistentClosedAndFacesOutwards) {
    const PrimitiveCase& c = GetParam();
    const Mesh m = c.make();
    std::string error;
    ASSERT_TRUE(m.Validate(error)) << error;
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ExpectNear(m.bounds.min, c.boundsMin);
    ExpectNear(m.bounds.max, c.boundsMax);

    const glm::vec3 center = m.bounds.center();
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f) << "vertex " << i;
        EXPECT_TRUE(m.bounds.Contains(m.positions[i])) << "vertex " << i;
        EXPECT_GE(m.uvs[i].x, 0.0f);
        EXPECT_LE(m.uvs[i].x, 1.0f);
        EXPECT_GE(m.uvs[i].y, 0.0f);
        EXPECT_LE(m.uvs[i].y, 1.0f);
        // A zero volume also marks the flat plane, whose normals point straight up. For the
        // solids, comparing with the direction from the centre works because these shapes are
        // convex; a hollow or bent primitive would need another check.
        if (c.volume > 0.0f) {
            EXPECT_GT(glm::dot(m.normals[i], m.positions[i] - center), 0.0f) << "vertex " << i << " faces inwards";
        } else {
            ExpectNear(m.normals[i], {0, 1, 0});
        }
    }
    // Each face's winding agrees with the normals of its corners, and no face is degenerate.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
        // Left unnormalised, so its length is twice the triangle's area and a collapsed face, such
        // as one at a sphere's pole, shows up as nearly zero.
        const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
        EXPECT_GT(glm::length(face), 1e-6f) << "triangle " << t / 3 << " is degenerate";
        EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[d]), 0.0f) << "triangle " << t / 3;
    }
    if (c.volume > 0.0f) {
        // The tolerance is relative: the box may be off by 48 x 1e-5, about 0.0005, the sphere by
        // 12 percent.
        EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.volumeTolerance);
    }
}

// Counts include corners doubled where normals or uvs differ: the box has 6 x 4 = 24 vertices, the
// plane with 3 divisions 4 x 4 = 16 and 3 x 3 x 2 = 18 triangles. The cone's volume is its
// 12-sided base, 6 x sin(30 degrees) = 3, times height 3, over 3. The capsule's total height of 3
// leaves a straight part of 2 between two half spheres of radius 0.5.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Box",
                      [] {
                          return MeshBuilder::Box({2, 4, 6});
                      },
                      24,
                      12,
                      {-1, -2, -3},
                      {1, 2, 3},
                      48.0f,
                      1e-5f},
        PrimitiveCase{"Plane", [] { return MeshBuilder::Plane(4, 6, 3); }, 16, 18, {-2, 0, -3}, {2, 0, 3}, 0.0f, 0.0f},
        // An 8-sided prism: area (n/2) r^2 sin(2 pi / n) times the height.
        PrimitiveCase{"Cylinder",
                      [] { return MeshBuilder::Cylinder(0.5f, 2, 8); },
                      36,
                      32,
                      {-0.5f, 0, -0.5f},
                      {0.5f, 2, 0.5f},
                      4.0f * 0.25f * 0.70710678f * 2.0f,
                      1e-4f},
        PrimitiveCase{"Cone",
                      [] { return MeshBuilder::Cone(1, 3, 12); },
                      39,
                      24,
                      {-1, 0, -1},
                      {1, 3, 1},
                      6.0f * std::sin(2.0f * PI / 12.0f) * 3.0f / 3.0f,
                      1e-4f},
        PrimitiveCase{"Sphere",
                      [] { return MeshBuilder::Sphere(1, 8, 12); },
                      117,
                      168,
                      {-1, -1, -1},
                      {1, 1, 1},
                      4.0f / 3.0f * PI,
                      0.12f},
        PrimitiveCase{"Capsule",
                      [] { return MeshBuilder::Capsule(0.5f, 3, 12); },
                      104,
                      144,
                      {-0.5f, -1.5f, -0.5f},
                      {0.5f, 1.5f, 0.5f},
                      PI * 0.25f * 2.0f + 4.0f / 3.0f * PI * 0.125f,
                      0.12f}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return std::string(info.param.name); });

TEST(MeshLibraryTest, BuiltInsAreUnitSizedWithTheDocumentedPivots) {
    auto& lib = engine::MeshLibrary::Get();
    lib.Reset();
    struct Expect {
        const char* name;
        glm::vec3 min, max;
    };
    // Box, sphere and capsule are centred on the origin, while cylinder and cone stand on y = 0.
    // The capsule is 2 high, the other solids 1.
    const Expect cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},    {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"cylinder", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},      {"cone", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = lib.Find(c.name);
        ASSERT_NE(m, nullptr);
        ExpectNear(m->bounds.min, c.min);
        ExpectNear(m->bounds.max, c.max);
    }
    EXPECT_EQ(lib.Find("no such mesh"), nullptr);
}

TEST(MeshTest, RecalculateNormalsSmoothsSharedVerticesAndKeepsOthersFaceted) {
    // A roof: two faces meeting at a ridge along z. The ridge vertices are shared, the eaves are not.
    Mesh m;
    // Vertices 0 and 1 form the ridge, 2 and 3 the left eave, 4 and 5 the right one. The left
    // faces point along (-1,1,0) and the right ones along (1,1,0), so at the ridge the sideways
    // parts cancel.
    m.positions = {{0, 1, 0}, {0, 1, 1}, {-1, 0, 0}, {-1, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    m.indices = {0, 3, 1, 0, 2, 3, 0, 5, 4, 0, 1, 5};
    // One degenerate face and one unused vertex must not disturb the rest.
    m.positions.push_back({5, 5, 5});
    // Two equal corners give a zero cross product, which adds nothing to vertices 0 and 1. Vertex
    // 6 belongs to no face, so its sum stays zero and it has to get +y instead of a division by
    // zero.
    m.indices.insert(m.indices.end(), {0, 0, 1});
    const uint32_t before = m.version();
    m.RecalculateNormals();
    EXPECT_NE(m.version(), before);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    const float s = 0.70710678f;
    ExpectNear(m.normals[0], {0, 1, 0});
    ExpectNear(m.normals[1], {0, 1, 0});
    ExpectNear(m.normals[2], {-s, s, 0});
    ExpectNear(m.normals[3], {-s, s, 0});
    ExpectNear(m.normals[4], {s, s, 0});
    ExpectNear(m.normals[5], {s, s, 0});
    ExpectNear(m.normals[6], {0, 1, 0});
}

TEST(MeshTest, RecalculateNormalsWeighsFacesByArea) {
    // A big face along +y and a small one along +x share vertex 0.
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 3}, {3, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    // The cross products are (0,9,0) and (-1,0,0), twice each area, and their plain sum is the
    // expected direction. Normalising each face before adding would give (-1,1,0).
    m.indices = {0, 1, 2, 0, 3, 4};
    m.RecalculateNormals();
    // Areas 4.5 and 0.5: the shared normal leans nine parts up to one part sideways.
    ExpectNear(m.normals[0], glm::normalize(glm::vec3(-1, 9, 0)));
}

TEST(MeshTest, MakeFacetedGivesEveryCornerItsFaceNormal) {
    Mesh m = MeshBuilder::Sphere(1, 4, 6);
    // Count and volume are taken first because MakeFaceted changes the mesh in place. Afterwards
    // no corner is shared, so there are three vertices per triangle, while the surface itself must
    // not move.
    const size_t triangles = m.triangleCount();
    const float volume = SignedVolume(m);
    m.MakeFaceted();
    ASSERT_EQ(m.vertexCount(), triangles * 3);
    EXPECT_NEAR(SignedVolume(m), volume, 1e-4f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 face = glm::normalize(glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                                         m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]));
        for (int k = 0; k < 3; ++k) ExpectNear(m.normals[m.indices[t + k]], face);
    }
}

TEST(MeshTest, ValidateNamesTheListThatIsWrong) {
    Mesh m = MeshBuilder::Box({1, 1, 1});
    m.name = "crate";
    std::string error;
    EXPECT_TRUE(m.Validate(error)) << error;

    // Each fault goes into a fresh copy, so a single list is wrong at a time: index 99 against 24
    // vertices, 23 normals for 24 positions, then 35 indices, which do not divide by three.
    Mesh outOfRange = m;
    outOfRange.indices[7] = 99;
    EXPECT_FALSE(outOfRange.Validate(error));
    EXPECT_NE(error.find("crate"), std::string::npos) << error;
    EXPECT_NE(error.find("99"), std::string::npos) << error;

    Mesh shortNormals = m;
    shortNormals.normals.pop_back();
    EXPECT_FALSE(shortNormals.Validate(error));
    EXPECT_NE(error.find("normals"), std::string::npos) << error;

    Mesh partial = m;
    partial.indices.pop_back();
    EXPECT_FALSE(partial.Validate(error));
    EXPECT_NE(error.find("triangles"), std::string::npos) << error;
}

TEST(MeshBuilderTest, PartsAreMovedColouredAndAppendedWithTheirOwnIndices) {
    MeshBuilder b;
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    b.Add(MeshBuilder::Box({2, 1, 4}), {0, 0.5f, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1.0f), red);
    // A wheel: a cylinder laid on its side (its axis along x) at the front right.
    const glm::quat onSide = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
    b.Add(MeshBuilder::Cylinder(0.4f, 0.3f, 8), {1.0f, 0.4f, 1.5f}, onSide, glm::vec3(1.0f), blue);
    const Mesh car = b.Build("car");

    std::string error;
    ASSERT_TRUE(car.Validate(error)) << error;
    EXPECT_EQ(car.name, "car");
    EXPECT_EQ(car.vertexCount(), 24u + 36u);
    EXPECT_EQ(car.triangleCount(), 12u + 32u);
    ASSERT_EQ(car.colors.size(), car.vertexCount());
    EXPECT_EQ(car.colors[0], glm::vec4(1, 0, 0, 1));
    // The box fills vertices 0 to 23, so the wheel starts at 24. Its indices have to be shifted by
    // the same 24, or its triangles would use the box's corners.
    EXPECT_EQ(car.colors[24], glm::vec4(0, 0, 1, 1));
    ExpectNear(car.bounds.min, {-1, 0, -2});
    ExpectNear(car.bounds.max, {1.3f, 1, 2});
    // Both parts are closed and face outwards, so the whole does too.
    EXPECT_NEAR(SignedVolume(car), 8.0f + 4.0f * 0.16f * 0.70710678f * 0.3f, 1e-3f);
    EXPECT_EQ(b.vertexCount(), 0u) << "Build starts the builder over";
}

TEST(MeshBuilderTest, MirroredPartsStillFaceOutwards) {
    MeshBuilder b;
    // A negative scale on one axis reverses the winding, so the builder has to swap the corner
    // order back. The volume shows that the faces point outwards, and the loop that the normals
    // agree with them.
    b.Add(MeshBuilder::Cone(1, 2, 10), glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
    const Mesh m = b.Build();
    EXPECT_GT(SignedVolume(m), 0.0f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], c = m.indices[t + 1], d = m.indices[t + 2];
        const glm::vec3 face = glm::cross(m.positions[c] - m.positions[a], m.positions[d] - m.positions[a]);
        EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[c] + m.normals[d]), 0.0f) << "triangle " << t / 3;
    }
}

}  // namespace
