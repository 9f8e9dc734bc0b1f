#pragma once
#include "engine/core/World.hpp"
#include "engine/net/HttpClient.hpp"

namespace engine {

// The web for behaviours: one HTTP client whose answers are handed over at the start of each frame,
// with the input events, so a behaviour sees them in its Update like any other event.
class NetSystem final : public System {
public:
    NetSystem();
    ~NetSystem() override;
    void BeginFrame() override { http_.Poll(); }
    HttpClient& http() { return http_; }
    size_t pending() const { return http_.pending(); }
    // The one in use, or null in runs without the web (tests that did not make one).
    static NetSystem* Get();

private:
    HttpClient http_;
};

}  // namespace engine
