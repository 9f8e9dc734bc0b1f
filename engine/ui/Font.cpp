/*
 * Locates a font file, parses it with stb_truetype and turns characters into distance-field images
 * in the atlas the font was given, one at a time on demand. SearchDirs supplies folders for Find,
 * and the path found can go to LoadFile. GetGlyph and Kerning answer from caches and do the costly
 * work only on a miss; a successful LoadFile empties those caches because their entries depend on
 * the face. Until a load succeeds, glyphs have a fixed advance and no image.
 */
#include "engine/ui/Font.hpp"

#include <stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/ui/UiAtlas.hpp"

namespace engine {

// Defined here so that the header needs only a forward declaration and its users don't pull in
// stb_truetype.
struct Font::Info {
    stbtt_fontinfo info;
};

Font::Font(UiAtlas& atlas) : atlas_(atlas) {}
// Must stay in this file: unique_ptr can destroy Info only where the type is complete.
Font::~Font() = default;

// Order is priority, since Find stops at the first match. Folders aren't checked for existence
// here; Find passes over those it can't open.
std::vector<std::filesystem::path> Font::SearchDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("STOMPOLIS_FONT_DIR"); env != nullptr && *env != '\0') dirs.emplace_back(env);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts"})
        dirs.emplace_back(d);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        dirs.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    return dirs;
}

std::filesystem::path Font::Find(const std::string& fileName, const std::vector<std::filesystem::path>& dirs) {
    std::error_code ec;
    for (const auto& d : dirs) {
        auto direct = d / fileName;
        if (std::filesystem::is_regular_file(direct, ec)) return direct;
        // Distributions put a family in its own folder under the common one.
        for (std::filesystem::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_directory(ec)) continue;
            auto nested = it->path() / fileName;
            if (std::filesystem::is_regular_file(nested, ec)) return nested;
        }
        ec.clear();
    }
    return {};
}

bool Font::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font file " + file.string();
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = std::make_unique<Info>();
    // An empty file gets -1 directly, so stb never reads from an empty buffer. Index 0 picks the
    // first face of a collection.
    const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || stbtt_InitFont(&info->info, bytes.data(), offset) == 0) {
        error = "font file " + file.string() + " is not a TrueType font stb_truetype can read";
        return false;
    }
    // Members change only from here on, so a failed load leaves the font as it was.
    data_ = std::move(bytes);
    // InitFont keeps a pointer into the bytes; the vector's buffer survives the move above.
    info->info.data = data_.data();
    info_ = std::move(info);
    file_ = file;
    // Factor from font units to em: in a face with 2048 units per em it is 1/2048, so an advance
    // of 1024 becomes 0.5.
    emScale_ = stbtt_ScaleForMappingEmToPixels(&info_->info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * emScale_;
    descent_ = static_cast<float>(desc) * emScale_;
    lineGap_ = static_cast<float>(gap) * emScale_;
    latinMade_.fill(false);
    // Destroys the cached glyphs, so references GetGlyph returned for code points from 256 up end
    // here.
    others_.clear();
    kerning_.clear();
    return true;
}

Glyph Font::Make(uint32_t codepoint) {
    Glyph g;
    if (!info_) {
        // Fixed-width stand-in: layout still works without any font on the machine.
        g.advance = codepoint == '\n' ? 0.0f : 0.6f;
        return g;
    }
    const stbtt_fontinfo* fi = &info_->info;
    int index = stbtt_FindGlyphIndex(fi, static_cast<int>(codepoint));
    // Glyph 0 means the face lacks the character. If '?' is lacking too, the index stays 0 and the
    // face's own missing-glyph shape is used.
    if (index == 0 && codepoint != '?' && codepoint >= 32) index = stbtt_FindGlyphIndex(fi, '?');
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(fi, index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * emScale_;
    // A space ends here: it moves the pen but takes no atlas room.
    if (codepoint < 32 || stbtt_IsGlyphEmpty(fi, index)) return g;

    const float scale = emScale_ * SDF_EM;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(fi, scale, index, SDF_PADDING, static_cast<unsigned char>(SDF_ONEDGE),
                                           SDF_VALUE_PER_PIXEL, &w, &h, &xoff, &yoff);
    if (sdf == nullptr) return g;
    int ax = 0, ay = 0;
    // When the atlas has no room the glyph keeps its advance, so the text is still spaced
    // correctly.
    if (atlas_.Allocate(w, h, ax, ay)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = atlas_.PixelAt(ax + x, ay + y);
                p[0] = p[1] = p[2] = 255;
                p[3] = sdf[y * w + x];
            }
        atlas_.MarkDirty(ay, ay + h);
        g.atlasX = ax;
        g.atlasY = ay;
        g.width = w;
        g.height = h;
        g.hasImage = true;
        // stb's offsets run downwards from the baseline, hence the sign flip and the swap of top
        // and bottom. With yoff -44 and h 52, min.y is -8/48 and max.y is 44/48.
        g.min = glm::vec2(static_cast<float>(xoff), -static_cast<float>(yoff + h)) / SDF_EM;
        g.max = glm::vec2(static_cast<float>(xoff + w), -static_cast<float>(yoff)) / SDF_EM;
    }
    stbtt_FreeSDF(sdf, nullptr);
    return g;
}

const Glyph& Font::GetGlyph(uint32_t codepoint) {
    if (codepoint < 256) {
        if (!latinMade_[codepoint]) {
            latin_[codepoint] = Make(codepoint);
            latinMade_[codepoint] = true;
        }
        return latin_[codepoint];
    }
    auto it = others_.find(codepoint);
    if (it == others_.end()) it = others_.emplace(codepoint, Make(codepoint)).first;
    return it->second;
}

float Font::Kerning(uint32_t left, uint32_t right) {
    if (!info_) return 0.0f;
    // The order of the pair matters, so left fills the high 32 bits and right the low ones; "AV"
    // and "VA" get separate entries.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    const float k = static_cast<float>(
                        stbtt_GetCodepointKernAdvance(&info_->info, static_cast<int>(left), static_cast<int>(right))) *
                    emScale_;
    kerning_.emplace(key, k);
    return k;
}

}  // namespace engine
