// Textures on the CPU: decoding files through stb_image, the errors for files that are not images,
// pixels from memory, and the library's names relative to the content's textures/ folder.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::Texture;
using engine::TextureLibrary;
using testsupport::TempDir;

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A 2x2 PNG: red, green on the top row; blue, white below.
void WritePng(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_NE(stbi_write_png(file.string().c_str(), 2, 2, 4, px, 8), 0);
}

class TextureFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(TextureFileTest, ImageFilesDecodeToRgbaTopRowFirst) {
    const auto file = dir.path() / "tile.png";
    WritePng(file);
    std::string error;
    auto t = Texture::Load(file, error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

struct BadFile {
    const char* name;
    const char* contents;  // nullptr: the file does not exist
    const char* reason;    // part of the message after the file name
};

std::ostream& operator<<(std::ostream& os, const BadFile& b) { return os << b.name; }

class BadTextureFileTest : public ::testing::TestWithParam<BadFile> {
protected:
    TempDir dir;
};

TEST_P(BadTextureFileTest, FailsWithAMessageNamingTheFile) {
    const BadFile& c = GetParam();
    const auto file = dir.path() / "textures" / "broken.png";
    if (c.contents != nullptr) WriteBytes(file, c.contents);
    std::string error;
    EXPECT_EQ(Texture::Load(file, error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Textures, BadTextureFileTest,
                         ::testing::Values(BadFile{"Missing", nullptr, "no such file"},
                                           BadFile{"Garbage", "this is not a picture at all", "stb_image"},
                                           BadFile{"Empty", "", "empty"},
                                           BadFile{"TruncatedPng", "\x89PNG\r\n\x1a\n", "stb_image"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureTest, PixelsFromMemoryMustMatchTheirSize) {
    std::string error;
    auto t = Texture::FromPixels(4, 2, std::vector<uint8_t>(4 * 2 * 4, 7), "atlas", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->name(), "atlas");
    const uint32_t before = t->version();

    EXPECT_FALSE(t->SetPixels(4, 4, std::vector<uint8_t>(10), error));
    EXPECT_NE(error.find("atlas"), std::string::npos) << error;
    EXPECT_EQ(t->width(), 4) << "a refused change keeps the old image";
    EXPECT_EQ(t->version(), before);

    EXPECT_TRUE(t->SetPixels(1, 1, {1, 2, 3, 4}, error)) << error;
    EXPECT_NE(t->version(), before) << "the GPU copy must be refreshed";
    EXPECT_EQ(Texture::FromPixels(0, 3, {}, "empty", error), nullptr);
}

TEST_F(TextureFileTest, LibraryLoadsNamesUnderTheContentTexturesFolderAndHoldsMemoryTextures) {
    auto& lib = TextureLibrary::Get();
    lib.Clear();
    lib.SetContentRoot(dir.path());
    WritePng(dir.path() / "textures" / "facades" / "brick.png");

    std::string error;
    auto brick = lib.Find("facades/brick.png", error);
    ASSERT_NE(brick, nullptr) << error;
    EXPECT_EQ(lib.Find("facades/brick.png", error), brick) << "loaded once, then shared";

    EXPECT_EQ(lib.Find("facades/missing.png", error), nullptr);
    EXPECT_NE(error.find((dir.path() / "textures" / "facades" / "missing.png").string()), std::string::npos) << error;
    EXPECT_EQ(lib.Find("../outside.png", error), nullptr);
    EXPECT_NE(error.find("../outside.png"), std::string::npos) << error;

    auto generated = Texture::FromPixels(1, 1, {9, 9, 9, 255}, "windows", error);
    lib.Register("windows", generated);
    EXPECT_EQ(lib.Find("windows", error), generated);
    lib.Clear();
}

}  // namespace
