#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Percent-encodes everything but RFC 3986's unreserved characters (letters, digits, - . _ ~), so a
// value taken from outside can only ever be one query value or one path segment of a link.
std::string PercentEncode(std::string_view text);

// The scheme of `url` in lower case ("https" of "HTTPS://x"), or empty when it has none.
std::string SchemeOf(std::string_view url);

// Opens links in the desktop's opener (xdg-open), started directly with the link as its one argument
// (no shell ever sees it), and only for the schemes this build allows. Everything else is refused
// with a log line naming the link.
class LinkOpener {
public:
    // Starts the program; false with `error` when it cannot be started. Replaceable for tests and for
    // runs that must not leave the game (headless runs only log what they would open).
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    static void SetAllowedSchemes(std::vector<std::string> schemes);
    static const std::vector<std::string>& allowedSchemes();
    static bool IsAllowed(std::string_view url);
    // True when the opener was started for the link.
    static bool Open(const std::string& url);

    static void SetLauncher(Launcher launcher);
    // Back to starting the real opener.
    static void UseDesktopOpener();
    // A launcher that only logs, for runs without a desktop.
    static void UseLogOnly();
    // The default launcher: posix_spawnp of argv[0], output to /dev/null, reaped in the background.
    static bool Spawn(const std::vector<std::string>& argv, std::string& error);
};

}  // namespace engine
