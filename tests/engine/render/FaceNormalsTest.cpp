// Each triangle's last vertex, the one GL takes flat inputs from, must carry that triangle's own face
// normal, with the triangle's winding and the mesh's vertices kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/render/FaceNormals.hpp"
#include "engine/render/MeshBuilder.hpp"

namespace {

using engine::FaceNormals;
using engine::Mesh;
using engine::MeshBuilder;

// The same triangle up to a turn: (a, b, c) and its turns, not its mirror.
bool SameTurn(std::array<uint32_t, 3> a, std::array<uint32_t, 3> b) {
    for (int k = 0; k < 3; ++k) {
        if (a == b) return true;
        std::rotate(b.begin(), b.begin() + 1, b.end());
    }
    return false;
}

struct Case {
    std::string name;
    Mesh mesh;
    bool copiesNone;  // every face's plane has a vertex of its own to spare
};

TEST(FaceNormalsTest, EveryTriangleEndsOnAVertexCarryingItsOwnNormal) {
    MeshBuilder twoBoxes;
    twoBoxes.Add(MeshBuilder::Box({2, 1, 3}), {0, 0, 0});
    twoBoxes.Add(MeshBuilder::Box({1, 1, 1}), {4, 0, 0});
    const Case cases[] = {
        {"box", MeshBuilder::Box({1, 2, 3}), true},          {"plane", MeshBuilder::Plane(4, 4, 3), true},
        {"two boxes", twoBoxes.Build("two boxes"), true},    {"cylinder", MeshBuilder::Cylinder(0.5f, 1, 12), false},
        {"sphere", MeshBuilder::Sphere(0.5f, 8, 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = c.mesh;
        const FaceNormals f = FaceNormals::Arrange(m.positions, m.indices);
        ASSERT_EQ(f.indices.size(), m.indices.size());
        ASSERT_EQ(f.source.size(), f.normals.size());
        ASSERT_GE(f.source.size(), m.positions.size());
        for (size_t i = 0; i < m.positions.size(); ++i) EXPECT_EQ(f.source[i], i);
        if (c.copiesNone) {
            EXPECT_EQ(f.source.size(), m.positions.size());
        }
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const std::array<uint32_t, 3> drawn{f.source[f.indices[t]], f.source[f.indices[t + 1]],
                                                f.source[f.indices[t + 2]]};
            ASSERT_TRUE(SameTurn({m.indices[t], m.indices[t + 1], m.indices[t + 2]}, drawn)) << "triangle " << t / 3;
            const glm::vec3 face = glm::normalize(glm::cross(m.positions[drawn[1]] - m.positions[drawn[0]],
                                                             m.positions[drawn[2]] - m.positions[drawn[0]]));
            const glm::vec3 carried = f.normals[f.indices[t + 2]];
            EXPECT_GT(glm::dot(face, carried), 0.9999f) << "triangle " << t / 3;
        }
    }
}

TEST(FaceNormalsTest, ADegenerateTriangleCarriesUpAndItsNeighbourItsOwnNormal) {
    const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    // A sliver on a line, then a real face sharing two of its corners.
    const FaceNormals f = FaceNormals::Arrange(positions, {0, 1, 2, 0, 3, 1});
    EXPECT_EQ(f.normals[f.indices[2]], glm::vec3(0, 1, 0));
    const glm::vec3 face = glm::normalize(glm::cross(positions[3] - positions[0], positions[1] - positions[0]));
    EXPECT_GT(glm::dot(f.normals[f.indices[5]], face), 0.9999f);
}

}  // namespace
