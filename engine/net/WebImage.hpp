#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpClient.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

// Limits of a downloaded picture: its bytes, and its size in pixels read from the file's header
// before anything is decoded, so a small file that claims a huge picture costs nothing.
struct WebImageLimits {
    HttpLimits http;
    int maxSide = 512;
};

// Downloads an image and decodes it on the main thread (in the client's Poll). `done` gets the texture,
// or null with the reason (download failed, not an image, too large) naming the address.
void DownloadImage(HttpClient& http, const std::string& url, const WebImageLimits& limits,
                   std::function<void(std::shared_ptr<Texture>, const std::string& error)> done);

// The checks and the decode alone, for bytes already in memory.
std::shared_ptr<Texture> DecodeWebImage(const std::string& bytes, const std::string& label, int maxSide,
                                        std::string& error);

}  // namespace engine
