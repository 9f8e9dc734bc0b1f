#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

// A scripted tap: a pointer pressed at window pixel (x, y) once `at` seconds of real game frames
// have run, released on the next frame, or held until `until` (a finger on the stick). For tests and
// demos that drive the game as a player would.
struct Tap {
    float x = 0, y = 0;
    double at = 0;
    std::optional<double> until;
    // A drag: the held pointer moves in a straight line from X,Y to here between `at` and `until`.
    std::optional<float> toX, toY;
    // A swipe: the pointer moves to here on the frame after it went down, and stays until it lifts.
    std::optional<std::pair<float, float>> to;
};

// A scripted key press: down at `at` seconds, up on the next frame.
struct KeyPress {
    std::string name;  // as --key takes it: left, right, a, d, enter, space, escape, p
    double at = 0;
};

// Command-line options of the stompolis executable.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool bot = false;          // a player made of code drives the controls
    bool botCareless = false;  // --bot careless: the bot wanders and bites what it bumps into
    bool optimizer = true;     // merge static scenery into one mesh per level
    bool bakeNav = false;      // bake navigation on load and store it where the surface's storedMesh says
    int scene = -1;            // -1: the boot screen, then the menu; else the build index to start in
    std::optional<uint64_t> seed;
    std::filesystem::path dataDir;     // empty: the user's data directory
    std::filesystem::path contentDir;  // empty: searched for
    std::optional<long> frames;
    std::optional<double> seconds;
    double drawFrom = 0.0;  // window runs: game seconds stepped as fast as possible, undrawn, first
    std::filesystem::path report;
    std::filesystem::path frameTrace;  // window runs: one CSV line per drawn frame
    std::filesystem::path screenshot;  // window runs: the last frame, as PNG
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    int quality = 1;            // 0 Low, 1 Normal, 2 High
    bool qualityGiven = false;  // --quality was given: it wins over the saved setting
    bool displayGiven = false;  // --windowed or --fullscreen was given: it wins over the saved setting
    bool vsync = true;
    std::vector<Tap> taps;
    std::vector<KeyPress> keys;
    bool houseAds = false;      // a stand-in ad network whose rewarded video is always ready and pays at once
    std::string ads = "house";  // the ad network: house (our own posters), fail (every load fails), instant, off
    std::string remoteConfig;   // remote settings address; empty: the one in content, if any
    engine::LogLevel logLevel = engine::LogLevel::Info;  // --verbose: Debug, --quiet: Error
    std::vector<std::string> prefsArgs;                  // set when the first word is "prefs"
    bool prefsCommand = false;
};

// Parses argv[1..]; on a bad flag returns false with a message naming it.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
