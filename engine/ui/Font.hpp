#pragma once
// A TrueType face rasterised with stb_truetype into the UI atlas as signed distance fields, so one
// set of glyph images serves every font size and outlines cost no extra images. Glyphs are made the
// first time they are asked for. Metrics are per em: multiply by the font size (canvas units).

#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class UiAtlas;

struct Glyph {
    float advance = 0.0f;  // em
    // Quad of the distance field image around the pen position on the baseline, in em, y up.
    glm::vec2 min{0.0f}, max{0.0f};
    int atlasX = 0, atlasY = 0, width = 0, height = 0;  // atlas pixels, origin top left
    bool hasImage = false;
};

class Font {
public:
    // Distance fields are made at this em size, in pixels...
    static constexpr float SDF_EM = 48.0f;
    // ...reaching this many pixels outside the outline, with the outline at value ONEDGE (0..255).
    static constexpr int SDF_PADDING = 8;
    static constexpr int SDF_ONEDGE = 128;
    static constexpr float SDF_VALUE_PER_PIXEL = static_cast<float>(SDF_ONEDGE) / SDF_PADDING;

    explicit Font(UiAtlas& atlas);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a .ttf file; on failure the font keeps its fixed-width fallback and `error` names the file.
    bool LoadFile(const std::filesystem::path& file, std::string& error);
    bool loaded() const { return info_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    // The places fonts are looked for: $STOMPOLIS_FONT_DIR first, then the usual system folders.
    static std::vector<std::filesystem::path> SearchDirs();
    // The first dirs[i]/fileName that exists (also one folder level down), or an empty path.
    static std::filesystem::path Find(const std::string& fileName, const std::vector<std::filesystem::path>& dirs);

    float ascent() const { return ascent_; }    // em, above the baseline
    float descent() const { return descent_; }  // em, negative: below the baseline
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // The glyph for a code point; one the face lacks comes back as '?'.
    const Glyph& GetGlyph(uint32_t codepoint);
    // Extra advance between a pair, em (usually negative).
    float Kerning(uint32_t left, uint32_t right);

private:
    Glyph Make(uint32_t codepoint);

    UiAtlas& atlas_;
    std::filesystem::path file_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    float emScale_ = 0.0f;  // font units to em
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
    // Latin-1 is looked up by index; the rest by hash.
    std::array<Glyph, 256> latin_{};
    std::array<bool, 256> latinMade_{};
    std::unordered_map<uint32_t, Glyph> others_;
    std::unordered_map<uint64_t, float> kerning_;
};

}  // namespace engine
