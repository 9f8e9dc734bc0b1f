// Mesh packs: named meshes read from the content's meshes/ folder, their colours from a palette, smooth
// normals worked out when the file has none, and the errors for files that are not whole packs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshPack.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::MeshLibrary;
using engine::MeshPackEntry;
using engine::ParseMeshPack;

// A tetrahedron wound outwards, two colours.
const char* TETRA = R"({"meshes": {"Tip": {
    "positions": [0,0,0, 1,0,0, 0,0,1, 0,1,0],
    "indices": [0,1,2, 0,3,1, 0,2,3, 1,3,2],
    "palette": ["#ff0000", "#00ff80"],
    "colors": [0, 0, 1, 1]}}})";

TEST(MeshPackTest, ReadsPositionsColoursAndSmoothOutwardNormals) {
    std::vector<MeshPackEntry> out;
    std::string error;
    // ASSERT stops the test here, because the checks below index into lists that would be empty or
    // short after a failed parse.
    ASSERT_TRUE(ParseMeshPack(TETRA, out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    const engine::Mesh& m = out[0].mesh;
    EXPECT_EQ(out[0].name, "Tip");
    EXPECT_EQ(m.vertexCount(), 4u);
    EXPECT_EQ(m.triangleCount(), 4u);
    ASSERT_EQ(m.colors.size(), 4u);
    EXPECT_FLOAT_EQ(m.colors[0].r, 1.0f);
    EXPECT_FLOAT_EQ(m.colors[3].g, 1.0f);
    // Vertex 3 has colour index 1, which picks #00ff80: its blue byte 0x80 is 128, stored as 128 /
    // 255, about 0.502.
    EXPECT_NEAR(m.colors[3].b, 128.0f / 255.0f, 1e-6);
    ASSERT_EQ(m.normals.size(), 4u);
    // Each corner's normal points away from the middle of the shape.
    const glm::vec3 centre(0.25f, 0.25f, 0.25f);
    // The pack lists no normals, so these come from the winding. Corner 0 touches the faces along
    // -y, -z and -x, so its normal is (-1,-1,-1) / sqrt(3); dotted with its offset of
    // (-0.25,-0.25,-0.25) that gives about 0.43. Reversed winding would turn the sign.
    for (size_t i = 0; i < 4; ++i) EXPECT_GT(glm::dot(m.normals[i], m.positions[i] - centre), 0.0f) << i;
    EXPECT_FLOAT_EQ(m.bounds.max.y, 1.0f);
    std::string why;
    EXPECT_TRUE(m.Validate(why)) << why;
}

// One row per refused document. The label becomes the test's name, and `says` has to occur
// somewhere in the error, so the wording around it is free to change.
struct BadPack {
    const char* label;
    const char* text;
    const char* says;  // part of the error
};

std::ostream& operator<<(std::ostream& os, const BadPack& b) { return os << b.label; }

class BadMeshPackTest : public ::testing::TestWithParam<BadPack> {};

// A refusal leaves the output list empty as well as returning false, so a caller cannot pick up
// half a pack.
TEST_P(BadMeshPackTest, IsRefusedWholeWithTheMeshAndField) {
    std::vector<MeshPackEntry> out;
    std::string error;
    EXPECT_FALSE(ParseMeshPack(GetParam().text, out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// Bracketed positions in the errors count list elements from 0: with three vertices the valid
// indices are 0 to 2, so [0,1,3] fails at "indices"[2] and [0,-1,2] at "indices"[1]. Labels keep
// to letters, digits and underscores, as GoogleTest requires of test names.
INSTANTIATE_TEST_SUITE_P(
    Packs, BadMeshPackTest,
    ::testing::Values(
        BadPack{"not_json", R"({"meshes": {)", "1:"}, BadPack{"no_meshes", R"({"mesh": {}})", "\"meshes\""},
        BadPack{"no_indices", R"({"meshes": {"A": {"positions": [0,0,0]}}})", "mesh \"A\": needs"},
        BadPack{"ragged_positions", R"({"meshes": {"A": {"positions": [0,0], "indices": []}}})", "\"positions\""},
        BadPack{"index_past_the_end", R"({"meshes": {"A": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3]}}})",
                "\"indices\"[2]"},
        BadPack{"negative_index", R"({"meshes": {"A": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,-1,2]}}})",
                "\"indices\"[1]"},
        BadPack{"colour_past_the_palette",
                R"({"meshes": {"A": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "palette": ["#ffffff"],
                    "colors": [0, 0, 1]}}})",
                "\"colors\"[2]"},
        BadPack{"too_few_colours",
                R"({"meshes": {"A": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "palette": ["#ffffff"],
                    "colors": [0]}}})",
                "\"colors\""},
        BadPack{"bad_palette_entry",
                R"({"meshes": {"A": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "palette": ["red"],
                    "colors": [0, 0, 0]}}})",
                "\"palette\"[0]"},
        BadPack{"normals_short",
                R"({"meshes": {"A": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "normals": [0,1,0]}}})",
                "\"normals\""}),
    [](const auto& info) { return std::string(info.param.label); });

class MeshPackLibraryTest : public ::testing::Test {
protected:
    // The library is one shared object, so it is reset before being pointed at this test's folder.
    // The meshes folder is made here because opening an ofstream creates no directories.
    void SetUp() override {
        MeshLibrary::Get().Reset();
        MeshLibrary::Get().SetContentRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "meshes");
    }
    // Runs before `dir` is destroyed, so the shared library no longer points at the temporary
    // folder when later tests use it.
    void TearDown() override {
        MeshLibrary::Get().SetContentRoot({});
        MeshLibrary::Get().Reset();
    }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // Load that follows.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir.path() / "meshes" / file, std::ios::binary) << text;
    }
    testsupport::TempDir dir;
};

TEST_F(MeshPackLibraryTest, PackNamesLoadOnFirstUseAndFailuresNameTheFile) {
    Write("horn.json", TETRA);
    Write("broken.json", R"({"meshes": {"A": {"positions": [0,0,0], "indices": [0,0,9]}}})");
    auto& lib = MeshLibrary::Get();
    std::string error;
    // The part before the slash picks meshes/horn.json, the part after it the mesh inside. This
    // check has to precede the first Load, which registers the mesh and would make Find succeed.
    EXPECT_EQ(lib.Find("horn/Tip"), nullptr) << "Find never reads a file";
    const auto tip = lib.Load("horn/Tip", error);
    ASSERT_NE(tip, nullptr) << error;
    EXPECT_EQ(tip->triangleCount(), 4u);
    EXPECT_EQ(lib.Find("horn/Tip"), tip) << "the pack's meshes are registered under its name";
    EXPECT_NE(lib.Load("box", error), nullptr) << "built-ins stay";

    EXPECT_EQ(lib.Load("horn/Base", error), nullptr);
    EXPECT_NE(error.find("\"Base\""), std::string::npos) << error;
    // Mesh A has one vertex, so index 9 is out of range; the error has to carry both the file's
    // name and the field at fault.
    EXPECT_EQ(lib.Load("broken/A", error), nullptr);
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"indices\""), std::string::npos) << error;
    EXPECT_EQ(lib.Load("missing/A", error), nullptr);
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    EXPECT_EQ(lib.Load("../escape/A", error), nullptr);
    EXPECT_NE(error.find("inside the content"), std::string::npos) << error;
    EXPECT_EQ(lib.Load("nopack", error), nullptr);
    EXPECT_NE(error.find("no mesh named \"nopack\""), std::string::npos) << error;
}

}  // namespace
