/*
 * Turns image files, encoded bytes or raw RGBA into a CPU-side texture. Load reads the file and
 * hands it to Decode, which hands its pixels to FromPixels, which stores them through SetPixels,
 * so the size checks there apply to every route. A failing step fills `error` and returns null or
 * false.
 */
#include "engine/render/Texture.hpp"

#include <fmt/format.h>
#include <stb_image.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/render/GlGarbage.hpp"

namespace engine {

// glName_ and glVersion_ are left at zero, so the copy gets an upload of its own and two
// destructors never queue the same GL name.
Texture::Texture(const Texture& o)
    : filter(o.filter),
      wrap(o.wrap),
      mipmaps(o.mipmaps),
      maxMipLevel(o.maxMipLevel),
      name_(o.name_),
      width_(o.width_),
      height_(o.height_),
      pixels_(o.pixels_),
      version_(o.version_) {}

// The GL name is queued, not deleted here, since a texture can die where no GL context is current.
Texture::~Texture() { GlGarbage::QueueTexture(glName_); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string& error, int maxSide) {
    // With an error_code the filesystem calls report trouble through their result instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: cannot open the texture file: {}", file.string(),
                            std::filesystem::exists(file, ec) ? "not a regular file" : "no such file");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the texture file for reading", file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = fmt::format("{}: reading the texture file failed", file.string());
        return nullptr;
    }
    return Decode(bytes.data(), bytes.size(), file.string(), error, maxSide);
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* bytes, size_t size, const std::string& label,
                                         std::string& error, int maxSide) {
    if (size == 0) {
        error = fmt::format("{}: the texture file is empty", label);
        return nullptr;
    }
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<size_t>(INT_MAX)) {
        error = fmt::format("{}: the texture file is too large ({} bytes)", label, size);
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // This reads only the header, so the side limit is checked before memory is taken for the
    // pixels.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) == 0) {
        const char* why = stbi_failure_reason();
        error = fmt::format("{}: not a readable image (stb_image: {})", label, why != nullptr ? why : "unknown");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        error =
            fmt::format("{}: the image is {}x{} pixels; textures may be at most {} on a side", label, w, h, maxSide);
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` still reports the file's own
    // count.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        error = fmt::format("{}: not a readable image (stb_image: {})", label, why != nullptr ? why : "unknown");
        return nullptr;
    }
    // The pixels are copied so that stb_image's buffer can be freed at once. A 4096x4096 image
    // takes 67,108,864 bytes.
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(rgba), label, error);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& label,
                                             std::string& error) {
    auto t = std::make_shared<Texture>();
    t->name_ = label;
    if (!t->SetPixels(width, height, std::move(rgba), error)) return nullptr;
    return t;
}

// Both checks come before any member changes, so a refused call leaves the old image and version
// as they were. The 16384 limit holds even if a caller gave Decode a larger maxSide.
bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba, std::string& error) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = fmt::format("texture \"{}\": size {}x{} is outside 1..16384", name_, width, height);
        return false;
    }
    // The byte count must match exactly: a 2x2 image needs 2 * 2 * 4 = 16.
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != expected) {
        error = fmt::format("texture \"{}\": {} bytes of pixels for {}x{} RGBA (needs {})", name_, rgba.size(), width,
                            height, expected);
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // The new version number is what tells the GL side that its uploaded copy is out of date.
    MarkChanged();
    return true;
}

}  // namespace engine
