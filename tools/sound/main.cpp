// make_sounds: renders every clip of the game and writes content/sounds/. Run by hand; see README.md.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sound/Analysis.hpp"
#include "tools/sound/Catalogue.hpp"
#include "tools/sound/Ogg.hpp"
#include "tools/sound/Wav.hpp"

namespace {

void PrintUsage() {
    std::printf(
        "usage: make_sounds [--out DIR] [--seed N] [--only NAME]... [--format ogg|wav|both] [--dry-run]\n"
        "  --out DIR    folder to write into (default: %s/sounds)\n"
        "  --seed N     seed of every clip's generator (default: %llu)\n"
        "  --only NAME  render just this clip (repeatable), e.g. --only roar_trex\n"
        "  --format F   ogg (default: what the game ships; a WAV of the same clip is removed), wav, or both\n"
        "  --dry-run    render and print the analysis, write nothing\n",
        STOMPOLIS_SOURCE_CONTENT_DIR, static_cast<unsigned long long>(sound::DEFAULT_SEED));
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = std::filesystem::path(STOMPOLIS_SOURCE_CONTENT_DIR) / "sounds";
    uint64_t seed = sound::DEFAULT_SEED;
    std::vector<std::string> only;
    bool dryRun = false;
    bool writeOgg = true, writeWav = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current flag and moves i onto it, so the loop does not read
        // the value as a flag of its own. A flag in last place ends the program with status 2.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "make_sounds: %s needs a value\n", flag);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else if (arg == "--out") {
            out = value("--out");
        } else if (arg == "--seed") {
            const char* text = value("--seed");
            char* end = nullptr;
            // Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010"
            // is octal and gives 8.
            seed = std::strtoull(text, &end, 0);
            // The first test catches text with no digits at all, the second catches leftovers such
            // as the "abc" of "12abc".
            if (end == text || *end != '\0') {
                std::fprintf(stderr, "make_sounds: --seed: '%s' is not a whole number\n", text);
                return 2;
            }
        } else if (arg == "--only") {
            only.emplace_back(value("--only"));
        } else if (arg == "--format") {
            const std::string f = value("--format");
            writeOgg = f == "ogg" || f == "both";
            writeWav = f == "wav" || f == "both";
            if (!writeOgg && !writeWav) {
                std::fprintf(stderr, "make_sounds: --format: '%s' is not ogg, wav or both\n", f.c_str());
                return 2;
            }
        } else if (arg == "--dry-run") {
            dryRun = true;
        } else {
            std::fprintf(stderr, "make_sounds: unknown argument '%s' (try --help)\n", arg.c_str());
            return 2;
        }
    }
    // Holds pointers, not copies, so the recipes must stay in place until the render loop below is
    // done. With --only the clips keep the order of the command line, and a name given twice is
    // rendered twice.
    std::vector<const sound::ClipRecipe*> chosen;
    if (only.empty()) {
        for (const sound::ClipRecipe& r : sound::Catalogue()) chosen.push_back(&r);
    } else {
        for (const std::string& name : only) {
            const sound::ClipRecipe* r = sound::FindRecipe(name);
            if (!r) {
                std::fprintf(stderr, "make_sounds: --only: no clip called '%s'\n", name.c_str());
                return 2;
            }
            chosen.push_back(r);
        }
    }

    // Checked before any clip is rendered, so a build without the encoder stops at once. This
    // applies to a dry run as well, because the loop below encodes there too.
    if (writeOgg && !sound::HaveOggEncoder()) {
        std::fprintf(stderr,
                     "make_sounds: built without libvorbis (install libvorbis-dev, reconfigure); use --format wav\n");
        return 2;
    }
    int failures = 0;
    uintmax_t totalBytes = 0, oggBytes = 0;
    // seam: a loop's step from last frame to first, in units of its typical frame-to-frame step.
    std::printf("%-24s %2s %7s %8s %7s %7s %9s %8s %5s %s\n", "clip", "ch", "seconds", "KiB", "peak", "rms", "centroid",
                "clipped", "seam", "");
    for (const sound::ClipRecipe* r : chosen) {
        const sound::Sound s = sound::Render(*r, seed);
        const sound::ClipStats st = sound::Analyse(s);
        // Size the clip has as a WAV: the 44-byte header plus two bytes per sample. It is worked
        // out for every format, so the table and the total can be set against the Ogg size.
        const size_t bytes = 44 + s.samples.size() * 2;
        totalBytes += bytes;
        std::string note;
        // A clip of the wrong length is still written; it gets a note in its row and makes the
        // exit status 1.
        if (st.seconds < r->minSeconds || st.seconds > r->maxSeconds) {
            note = "LENGTH OUTSIDE " + std::to_string(r->minSeconds) + ".." + std::to_string(r->maxSeconds);
            ++failures;
        }
        // Only loops have a seam to judge, and the stepRms test avoids a division by zero for a
        // clip that never changes. Four characters are kept by cutting, not rounding: 1.279
        // becomes "1.279000" and prints as "1.27".
        const std::string seam =
            r->loop && st.stepRms > 0 ? std::to_string(st.seamStep / st.stepRms).substr(0, 4) : std::string("-");
        std::printf("%-24s %2d %7.3f %8.1f %7.1f %7.1f %9.0f %7.3f%% %5s %s\n", r->name.c_str(), s.channels, st.seconds,
                    static_cast<double>(bytes) / 1024.0, st.peakDb, st.rmsDb, st.centroidHz, st.clipped * 100.0f,
                    seam.c_str(), note.c_str());
        // Encodes in memory even on a dry run, so the Ogg total and encoder errors show up without
        // touching the disk. An empty result is what counts as failure here.
        if (writeOgg) {
            std::string error;
            const std::vector<uint8_t> ogg = sound::EncodeOgg(s, r->name, error);
            oggBytes += ogg.size();
            if (ogg.empty()) {
                std::fprintf(stderr, "make_sounds: %s: %s\n", r->name.c_str(), error.c_str());
                ++failures;
            }
        }
        if (!dryRun) {
            std::string error;
            if (writeWav && !sound::WriteWav(out / (r->name + ".wav"), s, error)) {
                std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
                ++failures;
            }
            if (writeOgg && !sound::WriteOgg(out / (r->name + ".ogg"), s, error)) {
                std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
                ++failures;
            }
            // The game takes the Ogg file over a WAV of the same name; a stale WAV would only take room.
            std::error_code ec;
            // With --format both, the WAV was written just above and has to stay. Passing ec keeps
            // a failed removal from throwing, and the result is ignored, as often there is no old
            // WAV to remove.
            if (writeOgg && !writeWav) std::filesystem::remove(out / (r->name + ".wav"), ec);
        }
    }
    const std::string where = dryRun ? " (dry run: nothing written)" : " for " + out.string();
    std::printf("%zu clips, %.2f MiB as WAV", chosen.size(), static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    if (writeOgg) std::printf(", %.2f MiB as Ogg Vorbis", static_cast<double>(oggBytes) / (1024.0 * 1024.0));
    // The count is of problems, not clips, since one clip can add several. The joined string is a
    // temporary, which lives until printf returns, so its c_str() is valid for the call.
    std::printf("%s%s\n", where.c_str(), failures == 0 ? "" : (", " + std::to_string(failures) + " FAILED").c_str());
    // Status 1 means the run finished but something failed along the way; 2 is kept for bad
    // arguments and a missing encoder, which stop the program before rendering.
    return failures == 0 ? 0 : 1;
}
