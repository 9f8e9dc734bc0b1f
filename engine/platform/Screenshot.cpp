#include "engine/platform/Screenshot.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

bool SaveScreenshot(const std::string& path, glm::ivec2 size, std::string& error) {
    if (size.x <= 0 || size.y <= 0) {
        error = fmt::format("screenshot {}: empty size {}x{}", path, size.x, size.y);
        return false;
    }
    // Any GL call without a current context would abort inside libepoxy (headless runs have none).
    if (SDL_GL_GetCurrentContext() == nullptr) {
        error = fmt::format("screenshot {}: no OpenGL context (a headless run has no framebuffer)", path);
        return false;
    }

    // Read from the window itself, whatever the renderer left bound, and put its bindings back after.
    GLint readFramebuffer = 0, packBuffer = 0, packAlignment = 4, readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const size_t rowBytes = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(size.y));
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const GLenum readError = glGetError();

    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));

    if (readError != GL_NO_ERROR) {
        error = fmt::format("screenshot {}: reading the framebuffer failed (GL error 0x{:04X})", path, readError);
        return false;
    }

    // GL's rows run bottom-up, PNG's top-down. The window is opaque on screen whatever alpha the
    // renderer's blending left in the back buffer, so the picture is too.
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < size.y / 2; ++y) {
        uint8_t* top = pixels.data() + rowBytes * static_cast<size_t>(y);
        uint8_t* bottom = pixels.data() + rowBytes * static_cast<size_t>(size.y - 1 - y);
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;

    if (stbi_write_png(path.c_str(), size.x, size.y, 4, pixels.data(), static_cast<int>(rowBytes)) == 0) {
        error = fmt::format("screenshot {}: cannot write the PNG file (missing folder or no permission?)", path);
        return false;
    }
    return true;
}

}  // namespace engine
