/*
 * Packs the matching textures of all renderers below this object into one image and redirects
 * those renderers to it. Build first collects distinct pictures and their users, then places the
 * pictures on shelves, copies their pixels, and only at the end changes the renderers. An early
 * return therefore leaves every renderer as it was. Pictures, placements and users are tied
 * together by one index, the order of first use.
 */
#include "game/city/FacadeAtlas.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

namespace {
// For v of zero or more: 33 with step 16 gives 48, while 32 stays 32.
int RoundUp(int v, int step) { return (v + step - 1) / step * step; }
}  // namespace

void FacadeAtlas::Describe(engine::TypeBuilder<FacadeAtlas>& t) { t.Field("prefix", &FacadeAtlas::prefix); }

void FacadeAtlas::Start() { Build(); }

size_t FacadeAtlas::Build() {
    engine::GameObject* root = gameObject();
    if (root == nullptr || prefix.empty()) return 0;
    std::vector<engine::MeshRenderer*> renderers;
    root->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);

    // The facades in order of first use, and who uses each.
    std::vector<engine::Texture*> pictures;
    std::map<const engine::Texture*, size_t> indexOf;
    std::vector<std::pair<engine::MeshRenderer*, size_t>> users;
    for (engine::MeshRenderer* r : renderers) {
        if (r->texture.get().rfind(prefix, 0) != 0) continue;
        engine::Texture* t = r->ResolvedTexture();
        if (t == nullptr || t->width() <= 0 || t->height() <= 0 || t->pixels().empty()) continue;
        // A texture drawn with a part of itself is left alone.
        if (r->uvRect != glm::vec4(0, 0, 1, 1)) continue;
        // The index is the list's size before the push, so it names the slot the new picture is
        // about to take. A texture seen again keeps its first index and only adds a user.
        auto [it, added] = indexOf.try_emplace(t, pictures.size());
        if (added) pictures.push_back(t);
        users.emplace_back(r, it->second);
    }
    // One picture alone is already shared by its users, so packing it would gain nothing.
    if (pictures.size() < 2) return 0;

    // Shelves, tallest pictures first, in an atlas as wide as the square that would hold them all.
    std::vector<size_t> order(pictures.size());
    // Indices are sorted rather than the pictures themselves, because users already refer to
    // pictures by position. The stable sort keeps equal heights in order of first use.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pictures[a]->height() > pictures[b]->height(); });
    // A side with its border on both ends, rounded up to the grid: 100 texels become 132, then
    // 144.
    auto slot = [](int side) { return RoundUp(side + 2 * PAD, MIP_ALIGN); };
    long area = 0;
    int widest = 0;
    for (const engine::Texture* t : pictures) {
        area += static_cast<long>(slot(t->width())) * slot(t->height());
        widest = std::max(widest, slot(t->width()));
    }
    // Doubles from the grid step, so the width stays a multiple of it. Five 256x256 pictures take
    // 288x288 each, 414720 texels in all: 512 squared is too small, so the width is 1024.
    int width = MIP_ALIGN;
    while (static_cast<long>(width) * width < area || width < widest) width *= 2;
    placements_.assign(pictures.size(), Placement{});
    int x = 0, y = 0, shelf = 0;
    for (const size_t i : order) {
        const engine::Texture& t = *pictures[i];
        // Opens a new shelf below the tallest slot of the current one. At width 1024, three slots
        // of 288 reach 864 and a fourth would reach 1152, so it moves down. The width is at least
        // the widest slot, so a picture at x = 0 fits.
        if (x + slot(t.width()) > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        placements_[i] = {x + PAD, y + PAD, t.width(), t.height()};
        x += slot(t.width());
        shelf = std::max(shelf, slot(t.height()));
    }
    const int height = RoundUp(y + shelf, MIP_ALIGN);
    const std::string where = root->name;
    if (width > MAX_SIDE || height > MAX_SIDE) {
        engine::Log::Error("FacadeAtlas on {}: {} facades need a {}x{} atlas, larger than {}; left as they are", where,
                           pictures.size(), width, height, MAX_SIDE);
        placements_.clear();
        return 0;
    }

    // Each picture with its border.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // The atlas has one set of sampling settings: a single picture without mipmaps turns them off
    // for all, and a single one not using Nearest makes the whole atlas Linear.
    bool allMipmapped = true, allNearest = true;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const engine::Texture& t = *pictures[i];
        const Placement& p = placements_[i];
        allMipmapped = allMipmapped && t.mipmaps;
        allNearest = allNearest && t.filter == engine::TextureFilter::Nearest;
        const std::vector<uint8_t>& src = t.pixels();
        // The border holds what the picture's own wrap would have filtered in at its edges.
        const bool repeat = t.wrap == engine::TextureWrap::Repeat;
        auto source = [repeat](int v, int size) {
            // The second modulo is needed because % keeps the sign in C++: for size 64, v = -1
            // gives 63 when repeating. Clamping gives 0, the edge texel itself.
            return repeat ? ((v % size) + size) % size : std::clamp(v, 0, size - 1);
        };
        for (int ay = p.y - PAD; ay < p.y + p.height + PAD; ++ay) {
            const int sy = source(ay - p.y, p.height);
            for (int ax = p.x - PAD; ax < p.x + p.width + PAD; ++ax) {
                const int sx = source(ax - p.x, p.width);
                const size_t from = (static_cast<size_t>(sy) * static_cast<size_t>(p.width) + sx) * 4;
                const size_t to = (static_cast<size_t>(ay) * static_cast<size_t>(width) + ax) * 4;
                std::copy_n(src.data() + from, 4, pixels.data() + to);
            }
        }
    }
    std::string error;
    const std::string name = "FacadeAtlas/" + where;
    atlas_ = engine::Texture::FromPixels(width, height, std::move(pixels), name, error);
    if (!atlas_) {
        engine::Log::Error("FacadeAtlas on {}: the atlas could not be made: {}; left as they are", where, error);
        placements_.clear();
        return 0;
    }
    atlas_->filter = allNearest ? engine::TextureFilter::Nearest : engine::TextureFilter::Linear;
    atlas_->wrap = engine::TextureWrap::Clamp;
    atlas_->mipmaps = allMipmapped;
    // Counts how often a grid step can be halved before it falls below one texel: 16, 8, 4, 2, 1
    // makes 4 levels.
    int levels = 0;
    while ((MIP_ALIGN >> (levels + 1)) >= 1) ++levels;
    atlas_->maxMipLevel = levels;
    engine::TextureLibrary::Get().Register(name, atlas_);

    // Texture coordinates count up from the bottom of the picture; atlas rows count down from the top.
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    for (const auto& [r, i] : users) {
        const Placement& p = placements_[i];
        const glm::vec2 scale = glm::vec2(static_cast<float>(p.width), static_cast<float>(p.height)) / size;
        // The vertical offset is measured from the atlas bottom to the picture's lower edge. A 256
        // texel picture at y = 16 in an atlas 576 high starts at (576 - 16 - 256) / 576, about
        // 0.53, and spans 0.44.
        const glm::vec2 offset(static_cast<float>(p.x) / size.x, static_cast<float>(height - p.y - p.height) / size.y);
        r->SetTexture(atlas_);
        r->uvRect = glm::vec4(offset, scale);
    }
    engine::Log::Info("FacadeAtlas on {}: {} facades of {} renderers in one {}x{} atlas", where, pictures.size(),
                      users.size(), width, height);
    return users.size();
}

}  // namespace game
