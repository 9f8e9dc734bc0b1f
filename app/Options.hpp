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
    int scene = 0;
    std::optional<uint64_t> seed;
    std::filesystem::path dataDir;     // empty: the user's data directory
    std::filesystem::path contentDir;  // empty: searched for
    std::optional<long> frames;
    std::optional<double> seconds;
    std::filesystem::path report;
    std::vector<std::string> prefsArgs;  // set when the first word is "prefs"
    bool prefsCommand = false;
};

// Parses argv[1..]; on a bad flag returns false with a message naming it.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
