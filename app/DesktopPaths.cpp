/*
 * Works out the folders a desktop run writes to from environment variables, and tests or makes
 * them before a file goes in. Lookups fall back from the most specific source to a more general
 * one, and an empty path means that no place was found, so it has to be tested before a name is
 * joined to it. Nothing is cached: the environment and user-dirs.dirs are read again on each call.
 * Failures come back as text in `error` or go to the log as a warning.
 */
#include "app/DesktopPaths.hpp"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include "app/Options.hpp"
#include "engine/core/Log.hpp"

namespace fs = std::filesystem;

namespace {

// Unset, empty and relative values all give an empty path, so callers have a single case to test.
fs::path AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || v[0] == '\0' || !fs::path(v).is_absolute()) return {};
    return fs::path(v);
}

fs::path Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? fs::path(home) : fs::path();
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
fs::path UserDirsPictures() {
    fs::path config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty() && !Home().empty()) config = Home() / ".config";
    if (config.empty()) return {};
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // A line that stops right after the opening quote also ends in a quote; without the size
        // test, the length given to substr below would wrap round.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            if (Home().empty()) return {};
            // "$HOME" is five characters, so with HOME=/home/u the value $HOME/Pictures becomes
            // /home/u + /Pictures.
            value = Home().string() + value.substr(5);
        }
        return fs::path(value).is_absolute() ? fs::path(value) : fs::path();
    }
    return {};
}

}  // namespace

fs::path StateDir() {
    if (fs::path xdg = AbsoluteEnv("XDG_STATE_HOME"); !xdg.empty()) return xdg / "stompolis";
    if (fs::path home = Home(); !home.empty()) return home / ".local" / "state" / "stompolis";
    return {};
}

fs::path ScreenshotDir(const fs::path& dataDir) {
    fs::path pictures = AbsoluteEnv("XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = UserDirsPictures();
    return pictures.empty() ? dataDir : pictures / "Stompolis";
}

void StartLogFile() {
    const fs::path dir = StateDir();
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string error;
    // A folder that could not be made skips OpenFile, and `ec` then also picks which message is
    // logged.
    if (ec || !engine::Log::OpenFile((dir / "stompolis.log").string(), error))
        engine::Log::Warning("{}; this run keeps no log file",
                             ec ? "cannot make " + dir.string() + ": " + ec.message() : error);
}

bool CanWriteLater(const fs::path& file, const char* flag, std::string& error) {
    std::error_code ec;
    // A bare name such as report.json has an empty parent, which is_directory would reject; it
    // means the current folder.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const auto why = [&](const std::string& what) {
        error = std::string(flag) + " " + file.string() + ": " + what;
        return false;
    };
    if (!fs::is_directory(dir, ec)) return why("the folder " + dir.string() + " does not exist");
    // Creating a file needs search permission on its folder as well as write permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return why("the folder " + dir.string() + " is not writable");
    const auto status = fs::status(file, ec);
    // A file that is not there yet passes this test and the next, since both apply only to an
    // existing one.
    if (fs::exists(status) && !fs::is_regular_file(status)) return why("it is not a regular file");
    if (fs::exists(status) && ::access(file.c_str(), W_OK) != 0) return why("the file is not writable");
    return true;
}

bool CheckRunOutputs(const Options& o, std::string& error) {
    if (!o.report.empty() && !CanWriteLater(o.report, "--report", error)) return false;
    if (!o.screenshot.empty() && !CanWriteLater(o.screenshot, "--screenshot", error)) return false;
    return true;
}

fs::path NewScreenshotFile(const fs::path& dir, std::string& error) {
    if (dir.empty()) {
        error = "no folder for screenshots (set HOME, XDG_PICTURES_DIR or --data-dir)";
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string() + ": " + ec.message();
        return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two in one second get a number rather than one overwriting the other.
    for (int n = 1; n < 1000; ++n) {
        // The first name tried has no number, the second ends in -2 and the last in -999.
        const std::string name = std::string("stompolis-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        if (!fs::exists(dir / name, ec)) return dir / name;
    }
    error = "too many screenshots in one second in " + dir.string();
    return {};
}
