#pragma once
#include <chrono>
#include <thread>

#include "engine/net/HttpClient.hpp"

// Polls the client the way the main loop does until `done` holds or a generous deadline passes.
template <class Pred>
bool PollUntil(engine::HttpClient& http, Pred done, double seconds = 15.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
