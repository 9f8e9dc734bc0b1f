#pragma once
#include <glm/vec2.hpp>
#include <string>

namespace engine {

// Writes the lower-left `size` pixels of the current GL context's default framebuffer back buffer as an
// opaque RGBA PNG, top row first. Call it after the frame is drawn and before Window::Swap (the back
// buffer's contents are undefined after a swap). Returns false with a message naming the path when there
// is no GL context, the size is empty, or the file cannot be written.
bool SaveScreenshot(const std::string& path, glm::ivec2 size, std::string& error);

}  // namespace engine
