#include "engine/render/GpuTexture.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/Texture.hpp"

namespace engine {

uint32_t GpuTexture::Prepare(Texture& t) {
    if (t.pixels_.empty()) return 0;
    if (t.glName_ != 0 && t.glVersion_ == t.version()) return t.glName_;
    if (t.glName_ == 0) glGenTextures(1, &t.glName_);
    glBindTexture(GL_TEXTURE_2D, t.glName_);

    // GL's first row is v = 0, the bottom; ours is the top of the picture.
    const size_t row = static_cast<size_t>(t.width_) * 4;
    std::vector<uint8_t> flipped(t.pixels_.size());
    for (int y = 0; y < t.height_; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(t.height_ - 1 - y) * row,
                    t.pixels_.data() + static_cast<size_t>(y) * row, row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Authored in sRGB: the sampler hands the shaders linear values (and mipmaps average in linear light).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t.width_, t.height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());

    const bool linear = t.filter == TextureFilter::Linear;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.mipmaps ? std::max(t.maxMipLevel, 0) : 0);
    const bool encoded = SamplesEncoded();
    // The smaller levels are averaged in linear light, whatever a previous upload left the decoding at.
    if (encoded) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_DECODE_EXT);
    if (t.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Sampled as stored: the shaders decode the filtered colour (see SamplesEncoded).
    if (encoded) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    const GLint minFilter =
        t.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.glVersion_ = t.version();
    return t.glName_;
}

bool GpuTexture::SamplesEncoded() { return epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode"); }

bool GpuTexture::Bind(Texture& t, uint32_t unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const uint32_t name = Prepare(t);
    glBindTexture(GL_TEXTURE_2D, name);
    return name != 0;
}

}  // namespace engine
