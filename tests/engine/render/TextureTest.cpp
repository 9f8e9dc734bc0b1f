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

namespace {

// A PNG that is only its signature and header, claiming a picture of w x h: a few dozen bytes.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += be(13) + "IHDR" + be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5) + be(0);
    return png;
}

// Sizes are read from the image's header before anything is decoded: a small file claiming a huge picture is
// refused at once, and content textures stay within the cap.
TEST(TextureSize, TooLargeImagesAreRefusedBeforeDecoding) {
    TempDir dir;
    const auto wide = dir.path() / "wide.png";
    {
        std::vector<unsigned char> row(5000 * 4, 200);
        ASSERT_NE(stbi_write_png(wide.string().c_str(), 5000, 1, 4, row.data(), 5000 * 4), 0);
    }
    struct Case {
        std::string bytes;
        std::string mention;
    };
    std::ifstream in(wide, std::ios::binary);
    const std::string wideBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Case cases[] = {
        {PngHeaderOnly(20000, 8000), "the image is 20000x8000 pixels; textures may be at most 4096 on a side"},
        {PngHeaderOnly(16384, 16384), "the image is 16384x16384 pixels"},
        {wideBytes, "the image is 5000x1 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mention);
        std::string error;
        EXPECT_EQ(Texture::Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), "big.png", error),
                  nullptr);
        EXPECT_NE(error.find("big.png: " + c.mention), std::string::npos) << error;
    }
    // A caller with its own cap (small icons) passes it; the same file fits a larger one.
    std::string error;
    EXPECT_NE(
        Texture::Decode(reinterpret_cast<const uint8_t*>(wideBytes.data()), wideBytes.size(), "wide.png", error, 8192),
        nullptr)
        << error;
}

}  // namespace
