#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Command-line options of the stompolis executable.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    int scene = 1;  // until the menu scene is playable, the game opens on the first city level
    std::optional<uint64_t> seed;
    std::filesystem::path dataDir;     // empty: the user's data directory
    std::filesystem::path contentDir;  // empty: searched for
    std::optional<long> frames;
    std::optional<double> seconds;
    std::filesystem::path report;
    std::filesystem::path screenshot;  // window runs: the last frame, as PNG
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    int quality = 1;  // 0 Low, 1 Normal, 2 High
    bool vsync = true;
    std::vector<std::string> prefsArgs;  // set when the first word is "prefs"
    bool prefsCommand = false;
};

// Parses argv[1..]; on a bad flag returns false with a message naming it.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
