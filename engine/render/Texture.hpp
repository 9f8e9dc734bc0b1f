#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFilter : uint8_t { Nearest, Linear };
enum class TextureWrap : uint8_t { Repeat, Clamp };

// An RGBA8 image on the CPU, with how it is to be sampled. Pixels are stored top row first, as image
// files and pixel generators write them; on the GPU the top row lands at v = 1 (texture coordinates
// start at the bottom left), so a quad with uv (0,0) at its bottom-left corner shows the image upright.
// Colour values are sRGB-encoded as authored; shaders decode them.
//
// Nothing here touches GL: the pixels stay on the CPU (headless runs only ever have those), and
// GpuTexture uploads them on the GL thread the first time the texture is drawn, and again after
// SetPixels or a change of settings (MarkChanged).
class Texture {
public:
    Texture() = default;
    Texture(const Texture& o);
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // The largest side a content texture may have. The image's header is read first, so a small file that
    // claims a huge picture is refused before any memory is taken for its pixels.
    static constexpr int MAX_CONTENT_SIDE = 4096;

    // Reads a PNG, JPEG, TGA or BMP file through stb_image. On failure returns null and sets `error`,
    // which names the file and says why (cannot be opened, too large, or stb_image's reason).
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string& error,
                                         int maxSide = MAX_CONTENT_SIDE);
    // Decodes an image file already in memory; `label` names it in the error.
    static std::shared_ptr<Texture> Decode(const uint8_t* bytes, size_t size, const std::string& label,
                                           std::string& error, int maxSide = MAX_CONTENT_SIDE);
    // Wraps width * height * 4 bytes of RGBA. Returns null with an error when the sizes disagree.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               const std::string& label, std::string& error);

    // Replaces the image (atlas regenerated, text re-rasterised). False with an error when the sizes disagree.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba, std::string& error);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Sampling; set before the first draw, or call MarkChanged after.
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;
    // Coarsest mip level sampled (GL_TEXTURE_MAX_LEVEL). An atlas caps it so that its cells never
    // shrink into one another; the default leaves the whole chain.
    int maxMipLevel = 1000;

    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    friend class GpuTexture;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    // The uploaded copy; made and used by GpuTexture on the GL thread, handed to GlGarbage on death.
    uint32_t glName_ = 0;
    uint32_t glVersion_ = 0;
};

}  // namespace engine
