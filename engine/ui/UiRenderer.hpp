#pragma once
// Draws the UI with OpenGL 3.3 core over whatever the default framebuffer holds (the 3D view): one
// shader, one dynamic vertex buffer, the atlas texture, premultiplied alpha blending, no depth. The
// buffers are refilled only when the vertex or index lists differ from the last ones drawn.
// As a System its Render() builds and draws a frame; the app adds it after the 3D render system so
// it runs second. Headless runs simply do not make one.

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/UiBatcher.hpp"

namespace engine {

struct UiRenderStats {
    int drawCalls = 0;
    int quads = 0;
    int vertices = 0;
    // Bytes of vertices and indices sent to the GPU this frame: zero when the lists are the same as
    // the last ones drawn, which stay in the buffers.
    size_t uploadedBytes = 0;
};

class UiRenderer : public System {
public:
    UiRenderer() = default;
    ~UiRenderer() override = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current OpenGL 3.3 core context; compiles the shader and makes the buffers. On failure
    // `error` carries the GL or shader compiler's message.
    bool Init(std::string& error);
    // Frees the GL objects; the context must still be current.
    void Shutdown();
    bool ready() const { return program_ != 0; }

    // The framebuffer size in pixels; zero (the default) draws at Input::screenSize(). The layout
    // always uses Input::screenSize() (the size pointers are measured in); when the two differ, as on
    // a high-density display, the drawing is stretched to the drawable.
    void SetDrawableSize(glm::ivec2 pixels) { drawable_ = pixels; }

    void Render() override;
    // Draws batches already built.
    void Draw(const UiBatcher& batcher, glm::ivec2 drawable);

    const UiRenderStats& stats() const { return stats_; }
    UiBatcher& batcher() { return batcher_; }

private:
    void UploadAtlas();

    UiBatcher batcher_;
    UiRenderStats stats_;
    glm::ivec2 drawable_{0};
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, texture_ = 0;
    int textureHeight_ = 0;
    int uScreen_ = -1, uAtlas_ = -1, uTexture_ = -1;
    size_t vboBytes_ = 0, eboBytes_ = 0;
    // What the GPU buffers hold now.
    std::vector<UiVertex> uploadedVertices_;
    std::vector<uint32_t> uploadedIndices_;
};

}  // namespace engine
