#pragma once
// The one texture the UI draws from: font glyphs (as signed distance fields), a white texel for
// plain rects, the built-in sprites and any PNG sprites the content adds. Keeping all of them in one
// RGBA8 image lets a whole HUD go out in a draw call or two. The pixels live on the CPU; the renderer
// uploads them when version() moves.

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Sprite.hpp"

namespace engine {

class Font;
class GameObject;

class UiAtlas {
public:
    static constexpr int WIDTH = 1024;
    static constexpr int INITIAL_HEIGHT = 1024;
    static constexpr int MAX_HEIGHT = 4096;

    // The process-wide atlas with the built-in sprites and the default fonts, made on first use.
    static UiAtlas& Shared();

    // An empty atlas holding only the white texel (tests build their own).
    UiAtlas();
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    int width() const { return WIDTH; }
    int height() const { return height_; }
    glm::vec2 size() const { return {static_cast<float>(WIDTH), static_cast<float>(height_)}; }
    // RGBA8, premultiplied alpha, rows from the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t* PixelAt(int x, int y) { return &pixels_[(static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4]; }
    // Changes with every write; equal versions mean equal pixels.
    uint64_t version() const { return version_; }
    // Rows written since the last call, as [y0, y1); false when nothing changed.
    bool TakeDirtyRows(int& y0, int& y1);
    void MarkDirty(int y0, int y1);

    // Reserves a w x h area (a gutter of empty pixels is kept around it so linear filtering does not
    // bleed between neighbours). Grows the atlas downwards when full; false when it cannot.
    bool Allocate(int w, int h, int& x, int& y);

    // Centre of the white texel, in atlas pixels.
    glm::vec2 whitePixel() const { return white_; }

    // Copies premultiplied RGBA pixels in as a named sprite (replacing none: the first name wins).
    const Sprite* AddSprite(const std::string& name, int w, int h, const uint8_t* rgba, glm::vec4 border,
                            float pixelsPerUnit, bool pill = false);
    // A built-in or already loaded sprite, else content/sprites/NAME.png (or the folder set below).
    // Unknown names are reported once each, naming the file looked for and the object that asked.
    const Sprite* FindSprite(const std::string& name, const GameObject* user = nullptr);
    // Changes whenever the set of sprites does (caches of lookups compare it).
    unsigned spriteGeneration() const { return spriteGeneration_; }
    void SetSpriteFolder(std::filesystem::path folder);
    // The content root whose sprites/ folder every atlas reads from (the run's --content); when never
    // set, an atlas finds the root the way the app does (FindContentRoot). Set before the first lookup.
    static void SetContentRoot(std::filesystem::path root);
    // Loads a PNG as a sprite now; false with a message naming the file when it cannot.
    bool LoadSpriteFile(const std::string& name, const std::filesystem::path& file, std::string& error);

    // The regular and the bold face. Without fonts they fall back to fixed-width metrics.
    Font& font(bool bold);
    // Replaces the fonts with those found in `dirs` (tests); logs one error when none is found.
    void LoadFonts(const std::vector<std::filesystem::path>& dirs);
    // Changes whenever the fonts are replaced (cached text layouts compare it).
    unsigned fontGeneration() const { return fontGeneration_; }

private:
    struct Region;
    bool Grow();

    int height_ = INITIAL_HEIGHT;
    std::vector<uint8_t> pixels_;
    std::vector<std::unique_ptr<Region>> regions_;
    uint64_t version_ = 1;
    int dirtyY0_ = 0, dirtyY1_ = INITIAL_HEIGHT;
    glm::vec2 white_{0.0f};

    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, bool> reportedMissing_;
    unsigned spriteGeneration_ = 1;
    std::filesystem::path spriteFolder_;
    bool spriteFolderSearched_ = false;

    unsigned fontGeneration_ = 1;
    std::unique_ptr<Font> regular_;
    std::unique_ptr<Font> bold_;
};

}  // namespace engine
