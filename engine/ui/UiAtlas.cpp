/*
 * Packs named sprites and other images into one growing CPU image and tracks which rows changed,
 * so that an upload can be limited to those. AddSprite takes space from Allocate, writes through
 * PixelAt and then calls MarkDirty. FindSprite looks among the sprites already added, then tries
 * NAME.png in the sprite folder, and remembers failures so that a name is not tried and logged
 * again until the folder changes. Growing only appends rows, so pixel coordinates handed out
 * earlier stay valid, while PixelAt pointers and coordinates divided by the height do not.
 */
#include "engine/ui/UiAtlas.hpp"

#include <stb_image.h>
#include <stb_rect_pack.h>

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/ui/BuiltinSprites.hpp"
#include "engine/ui/Font.hpp"

namespace engine {

namespace {
constexpr int GUTTER = 2;         // empty pixels kept on each side of every entry
constexpr int MAX_SPRITE = 1024;  // sprite files larger than this on a side are refused
}  // namespace

// A band of atlas rows with its own packer; the atlas grows by adding bands below the last.
struct UiAtlas::Region {
    int y0 = 0;
    int height = 0;
    // The packer keeps pointers into itself and into nodes, so a Region must stay at one address;
    // regions_ therefore holds it by unique_ptr.
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

namespace {
std::filesystem::path& ContentRootStore() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

void UiAtlas::SetContentRoot(std::filesystem::path root) { ContentRootStore() = std::move(root); }

// Not deleted at exit, so other statics can still use it while they are destroyed. The built-in
// sprites go in before any lookup, so a file of the same name in the sprite folder is not loaded
// in their place.
UiAtlas& UiAtlas::Shared() {
    static UiAtlas* shared = [] {
        auto* a = new UiAtlas();
        AddBuiltinSprites(*a);
        a->LoadFonts(Font::SearchDirs());
        return a;
    }();
    return *shared;
}

UiAtlas::UiAtlas() : pixels_(static_cast<size_t>(WIDTH) * INITIAL_HEIGHT * 4, 0) {
    auto r = std::make_unique<Region>();
    r->y0 = 0;
    r->height = INITIAL_HEIGHT;
    r->nodes.resize(WIDTH);
    // As many nodes as columns, which lets stb_rect_pack work without rounding widths up.
    stbrp_init_target(&r->context, WIDTH, INITIAL_HEIGHT, r->nodes.data(), WIDTH);
    regions_.push_back(std::move(r));
    regular_ = std::make_unique<Font>(*this);
    bold_ = std::make_unique<Font>(*this);
    // A 4x4 white block: sampling its centre with linear filtering always gives pure white.
    int x = 0, y = 0;
    // No MarkDirty is needed for this block: a new atlas starts with all its rows dirty.
    Allocate(4, 4, x, y);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) std::fill_n(PixelAt(x + i, y + j), 4, uint8_t{255});
    white_ = glm::vec2(static_cast<float>(x) + 2.0f, static_cast<float>(y) + 2.0f);
}

// Defined here because the unique_ptr members need the complete Region and Font to delete them.
UiAtlas::~UiAtlas() = default;

bool UiAtlas::TakeDirtyRows(int& y0, int& y1) {
    if (dirtyY1_ <= dirtyY0_) return false;
    y0 = dirtyY0_;
    y1 = dirtyY1_;
    // An inverted range means nothing is dirty, and the min and max in MarkDirty then take the
    // next range as it is.
    dirtyY0_ = height_;
    dirtyY1_ = 0;
    return true;
}

void UiAtlas::MarkDirty(int y0, int y1) {
    dirtyY0_ = std::min(dirtyY0_, std::max(0, y0));
    dirtyY1_ = std::max(dirtyY1_, std::min(height_, y1));
    ++version_;
}

bool UiAtlas::Grow() {
    if (height_ >= MAX_HEIGHT) return false;
    // Doubles the height, 1024 to 2048 to 4096, so the bands end up 1024, 1024 and 2048 rows tall.
    const int added = height_;
    auto r = std::make_unique<Region>();
    r->y0 = height_;
    r->height = added;
    r->nodes.resize(WIDTH);
    stbrp_init_target(&r->context, WIDTH, added, r->nodes.data(), WIDTH);
    regions_.push_back(std::move(r));
    height_ += added;
    pixels_.resize(static_cast<size_t>(WIDTH) * static_cast<size_t>(height_) * 4, 0);
    // A new height means a new texture; everything goes up again.
    MarkDirty(0, height_);
    return true;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
    // Every band is WIDTH wide, so growing cannot help an entry that is too wide; the widest that
    // fits is 1020.
    if (w <= 0 || h <= 0 || w + 2 * GUTTER > WIDTH) return false;
    for (;;) {
        for (auto& r : regions_) {
            stbrp_rect rect{};
            // The packed rect includes the gutter: a 10x6 image takes 14x10, and x and y point 2
            // pixels inside it.
            rect.w = w + 2 * GUTTER;
            rect.h = h + 2 * GUTTER;
            if (rect.h > r->height) continue;
            stbrp_pack_rects(&r->context, &rect, 1);
            if (rect.was_packed != 0) {
                x = rect.x + GUTTER;
                y = r->y0 + rect.y + GUTTER;
                return true;
            }
        }
        if (!Grow()) {
            Log::Error("UI atlas is full ({}x{} pixels); a {}x{} image was left out", WIDTH, height_, w, h);
            return false;
        }
    }
}

const Sprite* UiAtlas::AddSprite(const std::string& name, int w, int h, const uint8_t* rgba, glm::vec4 border,
                                 float pixelsPerUnit, bool pill) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    int x = 0, y = 0;
    if (!Allocate(w, h, x, y)) return nullptr;
    // The gutter repeats the edge pixels, so a stretched sprite sampled at its very edge (a full-screen
    // gradient, the middle of a sliced panel) does not fade into the empty pixels around it.
    for (int j = -GUTTER; j < h + GUTTER; ++j)
        for (int i = -GUTTER; i < w + GUTTER; ++i) {
            const int si = std::clamp(i, 0, w - 1), sj = std::clamp(j, 0, h - 1);
            std::copy_n(rgba + (static_cast<size_t>(sj) * static_cast<size_t>(w) + static_cast<size_t>(si)) * 4, 4,
                        PixelAt(x + i, y + j));
        }
    MarkDirty(y - GUTTER, y + h + GUTTER);
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->x = x;
    s->y = y;
    s->width = w;
    s->height = h;
    s->border = border;
    s->pixelsPerUnit = pixelsPerUnit;
    s->pill = pill;
    const Sprite* raw = s.get();
    sprites_.emplace(name, std::move(s));
    ++spriteGeneration_;
    return raw;
}

void UiAtlas::SetSpriteFolder(std::filesystem::path folder) {
    // Sprites already loaded stay. Clearing the misses and moving the generation lets names that
    // failed before be looked up in the new folder.
    spriteFolder_ = std::move(folder);
    spriteFolderSearched_ = true;
    reportedMissing_.clear();
    ++spriteGeneration_;
}

bool UiAtlas::LoadSpriteFile(const std::string& name, const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The header first: a small file may claim a picture of gigabytes.
    if (stbi_info(file.string().c_str(), &w, &h, &n) != 0 && (w > MAX_SPRITE || h > MAX_SPRITE)) {
        error = "sprite file " + file.string() + " is " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels; the UI atlas takes sprites up to " + std::to_string(MAX_SPRITE) + " on a side";
        return false;
    }
    // Reached too when stbi_info failed, so that stb_image's own reason ends up in the message.
    // The 4 forces RGBA, the layout AddSprite copies.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        error = "sprite file " + file.string() + " could not be read: " + (why != nullptr ? why : "unknown reason");
        return false;
    }
    if (w > MAX_SPRITE || h > MAX_SPRITE) {
        stbi_image_free(data);
        error = "sprite file " + file.string() + " is " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels; the UI atlas takes sprites up to " + std::to_string(MAX_SPRITE) + " on a side";
        return false;
    }
    // Premultiplied, so that linear filtering at transparent edges does not darken the colour.
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        unsigned char* p = data + i * 4;
        // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100, and alpha
        // 255 leaves the value unchanged.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * p[3] + 127) / 255);
    }
    const Sprite* s = AddSprite(name, w, h, data, glm::vec4(0.0f), 1.0f);
    stbi_image_free(data);
    if (s == nullptr) {
        error = "sprite file " + file.string() + " does not fit in the UI atlas";
        return false;
    }
    return true;
}

const Sprite* UiAtlas::FindSprite(const std::string& name, const GameObject* user) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    if (reportedMissing_.count(name) != 0) return nullptr;
    if (!spriteFolderSearched_) {
        spriteFolderSearched_ = true;
        std::string ignored;
        // Searched at most once per atlas, on the first name it does not have; a content root set
        // after that does not reach this atlas.
        const auto root = ContentRootStore().empty() ? FindContentRoot({}, ignored) : ContentRootStore();
        if (!root.empty()) spriteFolder_ = root / "sprites";
    }
    std::string error;
    // Without a sprite folder this path serves just the message.
    const auto file = spriteFolder_.empty() ? std::filesystem::path("content/sprites") / (name + ".png")
                                            : spriteFolder_ / (name + ".png");
    std::error_code ec;
    if (!spriteFolder_.empty() && std::filesystem::is_regular_file(file, ec)) {
        // On failure error holds the reason, and control goes on to the report below.
        if (LoadSpriteFile(name, file, error)) return sprites_.find(name)->second.get();
    } else {
        error = "sprite '" + name + "' is neither built in nor a file (looked for " + file.string() + ")";
    }
    reportedMissing_[name] = true;
    if (user != nullptr)
        Log::Error("Image on '{}': {}; drawing a plain rect", user->name, error);
    else
        Log::Error("{}; drawing a plain rect", error);
    return nullptr;
}

Font& UiAtlas::font(bool bold) {
    if (bold && bold_->loaded()) return *bold_;
    return *regular_;
}

void UiAtlas::LoadFonts(const std::vector<std::filesystem::path>& dirs) {
    // Fresh fonts come first, so a failed load leaves unloaded ones in place rather than the old.
    // References taken from font() before this call dangle afterwards.
    regular_ = std::make_unique<Font>(*this);
    bold_ = std::make_unique<Font>(*this);
    ++fontGeneration_;
    std::string error;
    const auto regular = Font::Find("DejaVuSans.ttf", dirs);
    if (regular.empty() || !regular_->LoadFile(regular, error)) {
        std::string places;
        for (const auto& d : dirs) places += (places.empty() ? "" : ", ") + d.string();
        Log::Error(
            "UI font DejaVuSans.ttf not found{} (searched {}; set STOMPOLIS_FONT_DIR or install "
            "fonts-dejavu-core); text is laid out with fixed-width metrics and not drawn",
            error.empty() ? "" : ": " + error, places);
        return;
    }
    // A missing bold face is only a warning, because font(true) returns the regular one while
    // bold_ is not loaded.
    const auto boldFile = Font::Find("DejaVuSans-Bold.ttf", dirs);
    if (boldFile.empty() || !bold_->LoadFile(boldFile, error))
        Log::Warning("UI font DejaVuSans-Bold.ttf not found next to {}; bold text uses the regular face",
                     regular.string());
}

}  // namespace engine
