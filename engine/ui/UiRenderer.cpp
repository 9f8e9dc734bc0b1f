/*
 * Turns the lists a UiBatcher holds into OpenGL draw calls. Render has the batcher build at
 * Input's screen size and passes the result to Draw, which brings the atlas texture up to date,
 * refills the vertex and index buffers if their contents changed, then issues one indexed draw per
 * non-empty batch. Init has to succeed first: a non-zero program_ marks the renderer as usable,
 * and without it Draw returns early. Shutdown puts the GL state held here back to its values
 * before Init, so Init may run again.
 */
#include "engine/ui/UiRenderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/platform/Input.hpp"
#include "engine/ui/UiAtlas.hpp"

namespace engine {

namespace {

// Positions arrive in screen pixels with y down and leave in clip space with y up: on a 1920 by
// 1080 screen, (960, 270) becomes (0, 0.5). Uvs arrive in texels and are divided by the atlas size
// here, so the vertices themselves carry no atlas size.
const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
uniform vec2 uAtlas;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv / uAtlas;
    vColor = aColor;
    vParams = aParams;
}
)";

// Plain texels are premultiplied in the atlas; glyphs are distance fields in alpha, their edge
// smoothed over about one screen pixel whatever the size they are drawn at.
const char* FRAGMENT_SHADER = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    vec4 color = vec4(vColor.rgb * vColor.a, vColor.a);
    if (vParams.x > 0.5) {
        float d = texel.a;
        float w = max(length(vec2(dFdx(d), dFdy(d))) * 0.75, 1.0 / 255.0) + vParams.z;
        float a = smoothstep(vParams.y - w, vParams.y + w, d);
        fragColor = color * a;
    } else {
        fragColor = texel * color;
    }
}
)";

// Returns the shader's GL name, or 0 with the compiler's log in `error`; a shader that failed is
// deleted here, so the caller has only successful ones to free.
unsigned Compile(GLenum kind, const char* source, const char* name, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length is 0 when there is no log, so at least one byte is kept.
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string("UI ") + name + " shader does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compares raw bytes, so values that are equal but stored differently (0.0 and -0.0) count as a
// change, which costs one upload and nothing else. The empty test keeps null data pointers away
// from memcmp.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool UiRenderer::Init(std::string& error) {
    if (program_ != 0) return true;
    const GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER, "vertex", error);
    if (vs == 0) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, "fragment", error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so both can be released now,
    // whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("UI shader program does not link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // Set only once the link succeeded: every earlier return leaves ready() false and nothing to
    // free, and from here on Shutdown can clean up.
    program_ = p;
    uScreen_ = glGetUniformLocation(p, "uScreen");
    uAtlas_ = glGetUniformLocation(p, "uAtlas");
    uTexture_ = glGetUniformLocation(p, "uTexture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this index buffer binding, so binding vao_ in Draw is enough to
    // bring ebo_ back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    // Colour and params are normalised bytes, 0 to 255 reaching the shader as 0.0 to 1.0. The
    // glyph test on params.x (above 0.5) therefore passes from 128 (0.502) and fails at 127
    // (0.498). params.y is the distance value at a glyph's edge and params.z widens its soft
    // border.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, params)));
    glBindVertexArray(0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // GL's default minifying filter expects mipmaps; none are made here, so without this the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No storage exists yet; a height of 0 differs from that of any atlas with rows, so the first
    // UploadAtlas allocates the texture.
    textureHeight_ = 0;
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "UI renderer set-up failed with GL error " + std::to_string(e);
        Shutdown();
        return false;
    }
    return true;
}

void UiRenderer::Shutdown() {
    if (program_ == 0) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteTextures(1, &texture_);
    program_ = vao_ = vbo_ = ebo_ = texture_ = 0;
    textureHeight_ = 0;
    vboBytes_ = eboBytes_ = 0;
    // Dropped together with the buffers: if the copies stayed, a Draw after a new Init could find
    // its lists unchanged and draw from buffers that were never filled.
    uploadedVertices_.clear();
    uploadedIndices_.clear();
}

void UiRenderer::UploadAtlas() {
    UiAtlas& atlas = UiAtlas::Shared();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int y0 = 0, y1 = 0;
    const bool dirty = atlas.TakeDirtyRows(y0, y1);
    // A new height needs new storage, and that call sends all the pixels, so the dirty rows matter
    // only when the height is the same.
    if (textureHeight_ != atlas.height()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas.pixels().data());
        textureHeight_ = atlas.height();
    } else if (dirty) {
        // y1 is exclusive. With an atlas 1024 wide and rows 10 to 14, four rows are sent, starting
        // at byte 10 * 1024 * 4 = 40960.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.width(), y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + static_cast<size_t>(y0) * static_cast<size_t>(atlas.width()) * 4);
    }
}

void UiRenderer::Render() {
    const glm::vec2 screen(Input::Get().screenSize());
    batcher_.Build(screen);
    Draw(batcher_, drawable_.x > 0 && drawable_.y > 0 ? drawable_ : glm::ivec2(screen));
}

void UiRenderer::Draw(const UiBatcher& b, glm::ivec2 drawable) {
    // Cleared before the early return, so a frame that draws nothing reports zeros instead of the
    // previous frame's numbers.
    stats_ = {};
    if (program_ == 0 || b.batches().empty() || drawable.x <= 0 || drawable.y <= 0) return;
    // Glyphs made while building this frame must be in the texture before it is sampled.
    UploadAtlas();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The fragment shader puts out premultiplied colour, so the source factor is one; using source
    // alpha would apply alpha twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    const glm::vec2 screen = b.screenSize();
    glUniform2f(uScreen_, screen.x, screen.y);
    glUniform2f(uAtlas_, static_cast<float>(UiAtlas::Shared().width()), static_cast<float>(UiAtlas::Shared().height()));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);

    // Must be bound before the upload below: the index buffer is never bound by name there, and
    // its calls reach ebo_ through this vertex array.
    glBindVertexArray(vao_);
    const size_t vbytes = b.vertices().size() * sizeof(UiVertex);
    const size_t ibytes = b.indices().size() * sizeof(uint32_t);
    // Menus and a still HUD draw the same quads frame after frame: those stay in the buffers.
    const bool unchanged = SameBytes(b.vertices(), uploadedVertices_) && SameBytes(b.indices(), uploadedIndices_);
    if (!unchanged) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Orphan and refill: the driver hands out fresh storage instead of waiting on last frame's draw.
        if (vbytes > vboBytes_) vboBytes_ = vbytes * 2;
        // Allocates the whole capacity, not just this frame's bytes. Capacity doubles the need
        // when it is exceeded and never shrinks before Shutdown: 1000 bytes against a capacity of
        // 800 makes it 2000.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), b.vertices().data());
        if (ibytes > eboBytes_) eboBytes_ = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), b.indices().data());
        uploadedVertices_ = b.vertices();
        uploadedIndices_ = b.indices();
        stats_.uploadedBytes = vbytes + ibytes;
    }

    // Clip rects are in layout pixels but glScissor wants framebuffer pixels: a 1280 by 720 screen
    // on a 2560 by 1440 drawable gives a factor of 2 on both axes.
    const float sx = static_cast<float>(drawable.x) / screen.x, sy = static_cast<float>(drawable.y) / screen.y;
    for (const UiBatch& batch : b.batches()) {
        if (batch.indexCount == 0) continue;
        if (batch.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom.
            const auto x = static_cast<GLint>(std::floor(batch.clip.min.x * sx));
            // The clip's lower edge (max.y, as y grows down) becomes the scissor's origin. With a
            // drawable height of 1440 and sy of 2, a clip from 100 to 300 starts at 1440 - 600 =
            // 840 and is 400 high.
            const auto y = static_cast<GLint>(std::floor(static_cast<float>(drawable.y) - batch.clip.max.y * sy));
            const auto w = static_cast<GLsizei>(std::ceil(batch.clip.width() * sx));
            const auto h = static_cast<GLsizei>(std::ceil(batch.clip.height() * sy));
            // A negative size is a GL error and would leave the previous batch's scissor in force;
            // zero just clips everything away.
            glScissor(x, y, std::max(w, 0), std::max(h, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    // The scissor test also limits glClear, so leaving it on would confine the next frame's clear
    // to the last clip rect.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    stats_.quads = b.stats().quads;
    stats_.vertices = b.stats().vertices;
}

}  // namespace engine
