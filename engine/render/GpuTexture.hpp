#pragma once
#include <cstdint>

namespace engine {

class Texture;

// The GL side of a Texture (GL thread only): uploads on first use and after a change, with the
// texture's filter, wrap and mipmap settings. What samples them is the renderer's forward programs,
// which know how the colour arrives (SamplesEncoded).
class GpuTexture {
public:
    // The texture's GL name, uploaded if needed; 0 for a texture with no pixels.
    static uint32_t Prepare(Texture& texture);
    // Prepare, then bind to the 2D target of texture unit `unit`.
    static bool Bind(Texture& texture, uint32_t unit);
    // Whether the sampler hands the shaders the stored sRGB values, filtered as they are, rather than
    // decoding every texel it reads (when the driver can skip the decode): the shaders then decode the
    // one filtered colour. A software sampler decodes each of a trilinear lookup's eight texels and
    // leaves its fast path for 8-bit images to do so; filtering the encoded values differs only at a
    // sharp edge's texel, by a few levels.
    static bool SamplesEncoded();
};

}  // namespace engine
