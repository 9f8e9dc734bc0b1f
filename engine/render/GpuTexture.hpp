#pragma once
#include <cstdint>

namespace engine {

class Texture;

// The GL side of a Texture (GL thread only): uploads on first use and after a change, with the
// texture's filter, wrap and mipmap settings. The UI toolkit binds its atlases through this too.
class GpuTexture {
public:
    // The texture's GL name, uploaded if needed; 0 for a texture with no pixels.
    static uint32_t Prepare(Texture& texture);
    // Prepare, then bind to the 2D target of texture unit `unit`.
    static bool Bind(Texture& texture, uint32_t unit);
};

}  // namespace engine
