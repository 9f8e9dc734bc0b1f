/*
 * Checks a link against the allowed schemes and hands it to a replaceable launcher, by default one
 * that starts a program. Open asks IsAllowed, which reads the scheme through SchemeOf, and calls
 * the launcher only when that agrees. The allowed list and the launcher are shared by the whole
 * process and have no lock, so change and use them from one thread. PercentEncode stands apart,
 * for callers that build links.
 */
#include "engine/net/LinkOpener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "engine/core/Log.hpp"

extern char** environ;

namespace engine {

namespace {
std::vector<std::string> allowed = {"https"};
LinkOpener::Launcher launcher = &LinkOpener::Spawn;
}  // namespace

// Works byte by byte, each escaped byte becoming two hex digits from its high and low half: '/' is
// 0x2F and gives %2F, and a two-byte UTF-8 é gives %C3%A9.
std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Takes whatever stands before the first colon, so "localhost:80" has the scheme "localhost",
// while ":x" and "1a:b" have none.
std::string SchemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // RFC 3986: a letter, then letters, digits, + - .
        const bool ok = std::isalpha(c) != 0 || (i > 0 && (std::isdigit(c) != 0 || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// Lowered because IsAllowed compares them exactly with the lower-case result of SchemeOf; an empty
// list refuses every link.
void LinkOpener::SetAllowedSchemes(std::vector<std::string> schemes) {
    for (auto& s : schemes)
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    allowed = std::move(schemes);
}

const std::vector<std::string>& LinkOpener::allowedSchemes() { return allowed; }

bool LinkOpener::IsAllowed(std::string_view url) {
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) return false;
    // Control characters and spaces never belong in a link we open.
    for (const char ch : url)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f) return false;
    return std::find(allowed.begin(), allowed.end(), scheme) != allowed.end();
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning("not opening '{}': only {} links are opened", url, fmt::join(allowed, ", "));
        return false;
    }
    std::string error;
    if (!launcher({"xdg-open", url}, error)) {
        Log::Warning("could not open '{}': {}", url, error);
        return false;
    }
    return true;
}

void LinkOpener::SetLauncher(Launcher l) { launcher = std::move(l); }
void LinkOpener::UseDesktopOpener() { launcher = &LinkOpener::Spawn; }
void LinkOpener::UseLogOnly() {
    launcher = [](const std::vector<std::string>& argv, std::string&) {
        Log::Info("a desktop would open {}", argv.size() > 1 ? argv[1] : std::string());
        return true;
    };
}

// True means only that the program started; its exit status is not looked at.
bool LinkOpener::Spawn(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program";
        return false;
    }
    // posix_spawnp wants a null-terminated array of char*; the pointers borrow the strings of
    // argv, which outlive the call.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The error number is the return value, not errno.
    if (rc != 0) {
        error = fmt::format("cannot start {}: {}", argv[0], std::strerror(rc));
        return false;
    }
    // The opener hands the link on and ends; reap it so it leaves no zombie.
    std::thread([pid] {
        // waitpid blocks until the child ends, so it runs on a thread of its own.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
