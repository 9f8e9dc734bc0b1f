// Checks that a screenshot shows a picture: prints its size and colour count, and fails on a missing,
// unreadable, blank or near-single-colour file. Used by the window run's script.
//   png_check FILE.png [--min-colours N]

#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

namespace {

// Fewest distinct colours that pass when --min-colours is not given: 15 fail, 16 pass.
constexpr int DEFAULT_MIN_COLOURS = 16;
// A frame where one colour covers more than this share is a cleared screen with a few stray pixels, not a scene.
constexpr double MAX_DOMINANT_SHARE = 0.98;

// Returns the exit code so that main can print and leave in one statement. 2 marks a bad command
// line, 1 a picture that failed.
int Usage(const char* message) {
    std::fprintf(stderr, "png_check: %s\nusage: png_check FILE.png [--min-colours N]\n", message);
    return 2;
}

// Accepts whole numbers from 1 to 16777216 and leaves `out` alone on failure.
bool ParseCount(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text left after the digits, as in "12x", is refused. A number too large for long comes back
    // from strtol as its limit and fails the range test, so the cast below cannot overflow.
    if (*end != '\0' || value < 1 || value > 1 << 24) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    int minColours = DEFAULT_MIN_COLOURS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--min-colours") {
            if (i + 1 >= argc) return Usage("--min-colours needs a number");
            // Steps past the value so that the loop does not take it for the file name.
            if (!ParseCount(argv[++i], minColours))
                return Usage(("--min-colours: '" + std::string(argv[i]) + "' is not a whole number from 1").c_str());
        } else if (arg.rfind("--", 0) == 0) {
            return Usage(("unknown flag " + arg).c_str());
        } else if (path.empty()) {
            path = arg;
        } else {
            return Usage(("more than one file given: " + arg).c_str());
        }
    }
    if (path.empty()) return Usage("no file given");

    // Passing an error code keeps the file system calls from throwing; a path that cannot be
    // examined simply counts as not a regular file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        const bool exists = std::filesystem::exists(path, ignored);
        std::fprintf(stderr, "png_check: %s: %s\n", path.c_str(), exists ? "not a regular file" : "no such file");
        return 1;
    }
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file stores, which the 4-byte steps below
    // depend on.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "png_check: %s: cannot read the image: %s\n", path.c_str(), stbi_failure_reason());
        return 1;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unordered_map<uint32_t, size_t> colours;
    for (size_t i = 0; i < count; ++i) {
        const stbi_uc* p = pixels + i * 4;
        // Packs a pixel into one key with red lowest: 255, 0, 0, 255 becomes 0xFF0000FF. Alpha is
        // part of the key, so equal colours of different opacity count separately.
        ++colours[uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24];
    }
    stbi_image_free(pixels);

    size_t dominant = 0;
    for (const auto& [colour, n] : colours)
        if (n > dominant) dominant = n;
    // An image without pixels counts as fully one colour, which also avoids dividing by zero.
    const double share = count > 0 ? static_cast<double>(dominant) / static_cast<double>(count) : 1.0;
    // Printed before the verdicts, so a failing picture shows its figures too.
    std::printf("%s: %dx%d, %zu colours, most common %.1f%%\n", path.c_str(), width, height, colours.size(),
                share * 100.0);

    if (static_cast<int>(colours.size()) < minColours) {
        std::fprintf(stderr, "png_check: %s: too few colours: %zu distinct, fewer than %d (blank?)\n", path.c_str(),
                     colours.size(), minColours);
        return 1;
    }
    // Catches pictures with enough colours but nearly all in one: 98 pixels of 100 still pass, 99
    // do not.
    if (share > MAX_DOMINANT_SHARE) {
        std::fprintf(stderr, "png_check: %s: looks blank: one colour covers %.1f%% of the pixels (limit %.0f%%)\n",
                     path.c_str(), share * 100.0, MAX_DOMINANT_SHARE * 100.0);
        return 1;
    }
    return 0;
}
