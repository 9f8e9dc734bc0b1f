/*
 * Turns downloaded bytes into a texture, checking the size stated in the image header before the
 * full decode. DownloadImage passes a good response to DecodeWebImage, and done is called once per
 * answer, with either a texture or an error text.
 */
#include "engine/net/WebImage.hpp"

#include <fmt/format.h>
#include <stb_image.h>

namespace engine {

std::shared_ptr<Texture> DecodeWebImage(const std::string& bytes, const std::string& label, int maxSide,
                                        std::string& error) {
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The length goes to stb_image as an int, so larger buffers are refused before the cast could
    // wrap.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX) ||
        stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels) == 0) {
        error = fmt::format("{}: not an image we can read", label);
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        error = fmt::format("{}: a picture of {}x{} is larger than {} a side", label, w, h, maxSide);
        return nullptr;
    }
    auto texture = Texture::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), label, error);
    if (texture) texture->mipmaps = false;
    return texture;
}

void DownloadImage(HttpClient& http, const std::string& url, const WebImageLimits& limits,
                   std::function<void(std::shared_ptr<Texture>, const std::string&)> done) {
    // Copied out because limits is a reference that may be gone when the answer comes.
    const int maxSide = limits.maxSide;
    http.Get(url, limits.http, [url, maxSide, done = std::move(done)](const HttpResponse& r) {
        if (!r.ok) {
            done(nullptr, r.error);
            return;
        }
        std::string error;
        auto texture = DecodeWebImage(r.body, url, maxSide, error);
        done(texture, error);
    });
}

}  // namespace engine
