/*
 * Turns the program's command line into an `Options` struct, or into one message saying which word
 * was wrong. `ParseOptions` walks the words from left to right, cuts `--flag=value` apart and
 * hands each flag except `--bot` to `ParseFlag`, which checks and stores it. A flag that wants a
 * value asks for it through a callback, which also moves the walk past the word it used. Parsing
 * stops at the first error, and rules that involve two flags are checked after the walk, when the
 * order of the words no longer matters.
 */
#include "app/Options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// Succeeds when the whole text is one number that fits `T`. `std::from_chars` takes no leading
// space or plus sign, stops at the first character it can't use and reports overflow, so "12x", "
// 12" and an int of 99999999999 all fail. `out` may be written even then: "12x" leaves 12 in it.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Reads the value of the flag being parsed (the next word, or what followed '=').
using ValueReader = std::function<bool(const std::string& flag, std::string& out)>;
// Declared here because `ParseOptions` calls it ahead of its body. The body stands in a second
// unnamed namespace below, which within one source file is the same namespace, so both name one
// function.
bool ParseFlag(const std::string& a, Options& o, std::string& error, const ValueReader& value);
}  // namespace

// The neighbouring literals join into one constant string that the caller must not free. Nothing
// ties it to the parser: a flag, default or limit changed in `ParseFlag` has to be changed here by
// hand.
const char* UsageText() {
    return "usage: stompolis [options]\n"
           "       stompolis prefs list|get KEY|reset [--yes] [--data-dir DIR]\n"
           "Any --flag VALUE may also be written --flag=VALUE.\n"
           "\n"
           "options:\n"
           "  --scene N         start in the scene with build index N (0 menu, 1-5 city levels, 6 sandbox, 7 mini "
           "game; default: the boot screen, then the menu)\n"
           "  --headless        run without a window at the fixed frame time, as fast as the machine allows\n"
           "  --bot [careless]  let a bot play through the same controls (with --seed, the same game each time);\n"
           "                    a careless bot only wanders and bites what it bumps into\n"
           "  --no-optimizer    draw static scenery object by object instead of merged (for comparisons)\n"
           "  --bake-nav        bake the scene's navigation mesh and store it in the content (tools/nav/bake_nav.sh)\n"
           "  --frames N        stop after N frames\n"
           "  --seconds S       stop after S seconds of game time\n"
           "  --seed N          seed the game's random numbers (same seed and input, same game)\n"
           "  --data-dir DIR    keep saved progress in DIR instead of the user's data directory\n"
           "  --content DIR     read the game's data from DIR\n"
           "  --ads MODE        ad network: house (our own posters, the default), fail (no ad ever loads),\n           "
           "         instant (a video always ready that pays at once, for scripted runs), off\n"
           "  --remote-config URL  fetch remote settings (latest version, more apps) from URL\n"
           "  --report FILE     write what happened as JSON when the run ends\n"
           "  --frame-trace FILE  window runs: write each drawn frame's times as CSV when the run ends\n"
           "  --screenshot FILE write the last frame of a window run as PNG\n"
           "  --draw-from S     a window run steps its first S seconds of game time undrawn, as fast as it can\n"
           "  --windowed WxH    open a window of W by H (default 1280x720)\n"
           "  --fullscreen      open fullscreen (Alt+Enter or F11 toggles)\n"
           "  --quality N       graphics quality: 0 low, 1 normal (default; 0 on a software renderer), 2 high\n"
           "  --no-vsync        do not wait for the display between frames\n"
           "  --tap X,Y@S[-E]   tap window pixel X,Y after S seconds, or hold it from S to E (repeatable)\n"
           "  --drag X,Y>X2,Y2@S-E  press at X,Y after S seconds and drag to X2,Y2 by E (repeatable)\n"
           "  --swipe X,Y,X2,Y2@S  press at X,Y after S seconds, drag to X2,Y2, lift 0.2 s later (repeatable)\n"
           "  --key NAME@S      press a key after S seconds: left, right, a, d, enter, space, escape, p\n"
           "  --house-ads       the same as --ads instant: a rewarded video always ready that pays at once\n"
           "  --verbose, -v     log everything, sound library messages included\n"
           "  --quiet, -q       log errors only (the log file under $XDG_STATE_HOME/stompolis keeps it all)\n"
           "  --version         print the version\n"
           "  --help            print this text\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    size_t i = 0;
    // "prefs" counts as the command when it is the first word. After another flag, as in
    // `--data-dir X prefs`, it is an ordinary word and fails as an unknown option.
    if (!args.empty() && args[0] == "prefs") {
        o.prefsCommand = true;
        i = 1;
    }
    // `--flag=value` reads as `--flag value`; `inlineValue` holds the part after '=' until a flag takes it.
    std::optional<std::string> inlineValue;
    // Hands a flag its value: the part after '=' if there was one, else the next word. It holds
    // `i` by reference, so taking a word makes the loop skip it. The next word is taken even if it
    // starts with '-', which lets `--scene -3` reach the range test of `--scene`. On failure it
    // sets `error` itself, so callers just return false.
    auto value = [&](const std::string& flag, std::string& out) {
        if (inlineValue) {
            out = *inlineValue;
            inlineValue.reset();
            return true;
        }
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (; i < args.size(); ++i) {
        std::string a = args[i];
        inlineValue.reset();
        // Words that start with "--" are split, at the first '=', so `--content=a=b` gives the
        // value "a=b". A short flag such as `-v=1` stays whole and is refused as unknown.
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        if (a == "--bot" && !o.prefsCommand) {
            // The bot's way of playing is an optional word: `--bot`, `--bot careless`, `--bot=careless`.
            std::optional<std::string> mode;
            if (inlineValue) {
                mode = *inlineValue;
                inlineValue.reset();
            } else if (i + 1 < args.size() && args[i + 1].rfind('-', 0) != 0) {
                // A following word that starts with '-' is left for the loop, so `--bot --seed 5`
                // still sets the seed. Any other word is taken as the mode, and `--bot fast` fails
                // below.
                mode = args[++i];
            }
            if (mode && *mode != "careless") {
                error = "--bot takes no value or 'careless', got '" + *mode + "'";
                return false;
            }
            o.bot = true;
            // Past the test above, a mode that is present can only be "careless". The flag is
            // written each time, so the last `--bot` on the line decides.
            o.botCareless = mode.has_value();
            continue;
        }
        if (!ParseFlag(a, o, error, value)) return false;
        // A flag that takes a value has emptied `inlineValue` through the reader by now. What is
        // left was given to a plain switch: `--headless=1` stops here instead of losing the "1"
        // silently.
        if (inlineValue) {
            error = a + " takes no value, got '" + a + "=" + *inlineValue + "'";
            return false;
        }
    }
    // Checked after the loop because the two flags may come in either order.
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs a window; a --headless run draws nothing";
        return false;
    }
    if (o.headless && !o.frameTrace.empty()) {
        error = "--frame-trace needs a window; a --headless run draws no frames";
        return false;
    }
    return true;
}

namespace {

// Handles one flag through a single chain of tests, and sets `error` on each path that returns
// false. `o` may be partly changed by then: `--scene -3` stores -3 before the range test refuses
// it, so the options are fit for use only after true.
bool ParseFlag(const std::string& a, Options& o, std::string& error, const ValueReader& value) {
    {
        std::string v;
        // Stands ahead of the prefs branch so that both the game and the prefs command take this
        // flag.
        if (a == "--data-dir") {
            if (!value(a, v)) return false;
            // An empty value would quietly mean the real data folder, the opposite of what was likely meant.
            if (v.empty()) {
                error = "--data-dir needs a folder; an empty value is not one";
                return false;
            }
            o.dataDir = v;
        } else if (o.prefsCommand) {
            // In prefs mode every other word is kept as it is and in order, `--help` and `--yes`
            // included, for the prefs command to judge. None of the game's flags below is reached.
            o.prefsArgs.push_back(a);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--no-optimizer") {
            o.optimizer = false;
        } else if (a == "--bake-nav") {
            o.bakeNav = true;
        } else if (a == "--scene") {
            if (!value(a, v)) return false;
            // A negative index is refused because -1 in `o.scene` already means that no scene was
            // asked for.
            if (!ParseNumber(v, o.scene) || o.scene < 0) {
                error = "--scene needs a build index (a whole number from 0), got '" + v + "'";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(a, v)) return false;
            // Read as unsigned, for which `std::from_chars` accepts no minus sign: "-1" is an
            // error and doesn't wrap round to a huge seed.
            uint64_t s = 0;
            if (!ParseNumber(v, s)) {
                error = "--seed needs a whole number from 0, got '" + v + "'";
                return false;
            }
            o.seed = s;
        } else if (a == "--frames") {
            if (!value(a, v)) return false;
            // Parsed into a local first, so the optional stays empty until the value has passed.
            // `--frames 0` is therefore stored as 0, which differs from no limit given.
            long f = 0;
            if (!ParseNumber(v, f) || f < 0) {
                error = "--frames needs a whole number from 0, got '" + v + "'";
                return false;
            }
            o.frames = f;
        } else if (a == "--seconds") {
            if (!value(a, v)) return false;
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // `strtod` stops at the first character it can't use, so `end` must have reached the
            // end of the text: "5s" fails at the 's'. Empty text would pass that test and is
            // caught apart. `strtod` also reads "inf" and "nan", hence the finite test.
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(s) || s < 0) {
                error = "--seconds needs a number of seconds from 0, got '" + v + "'";
                return false;
            }
            o.seconds = s;
        } else if (a == "--draw-from") {
            if (!value(a, v)) return false;
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // The same tests as for `--seconds`. A value of 0 equals the default and leaves
            // nothing undrawn.
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(s) || s < 0) {
                error = "--draw-from needs a number of seconds from 0, got '" + v + "'";
                return false;
            }
            o.drawFrom = s;
        } else if (a == "--content") {
            if (!value(a, v)) return false;
            o.contentDir = v;
        } else if (a == "--windowed") {
            if (!value(a, v)) return false;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // Both sides of the first 'x' must be whole numbers: "1280x720" gives 1280 and 720,
            // while "1280x720x2" fails because "720x2" is not a number. The limits themselves,
            // 320x240 and 16384 a side, are allowed.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < 320 || h < 240 || w > 16384 || h > 16384) {
                error = "--windowed needs WIDTHxHEIGHT of at least 320x240, like 1280x720, got '" + v + "'";
                return false;
            }
            o.windowWidth = w;
            o.windowHeight = h;
            // The last display flag wins: `--fullscreen --windowed 800x600` opens a window. The
            // other way round the run is fullscreen, with 800 and 600 still stored as the window's
            // size.
            o.fullscreen = false;
            o.displayGiven = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
            o.displayGiven = true;
        } else if (a == "--quality") {
            if (!value(a, v)) return false;
            if (!ParseNumber(v, o.quality) || o.quality < 0 || o.quality > 2) {
                error = "--quality needs 0, 1 or 2, got '" + v + "'";
                return false;
            }
            o.qualityGiven = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--verbose" || a == "-v") {
            o.logLevel = engine::LogLevel::Debug;
        } else if (a == "--quiet" || a == "-q") {
            o.logLevel = engine::LogLevel::Error;
        } else if (a == "--tap" || a == "--drag") {
            if (!value(a, v)) return false;
            Tap t;
            char* end = nullptr;
            bool ok = true;
            // The part still to be read as X,Y@TIME. For a tap that is the whole value; for a drag
            // it becomes what follows '>', so both flags share the code below.
            std::string rest = v;
            if (a == "--drag") {
                // X,Y>X2,Y2@FROM-UNTIL: the start, then the end point and the times as a held tap's.
                const size_t gt = v.find('>');
                const size_t comma = v.find(',');
                // The first comma must come before '>', or the length `gt - comma - 1` used below
                // would wrap round to a huge unsigned number.
                ok = gt != std::string::npos && comma != std::string::npos && comma < gt;
                if (ok) {
                    const std::string xs = v.substr(0, comma), ys = v.substr(comma + 1, gt - comma - 1);
                    // The drag's start is parked in `toX` and `toY`, because the shared code below
                    // puts the end point in `x` and `y`. "640,400>900,400@2-3" leaves 640,400 here
                    // and "900,400@2-3" in `rest`.
                    t.toX = std::strtof(xs.c_str(), &end);
                    // The test for empty text is needed: on "" `strtof` leaves `end` at the
                    // terminating zero, which would pass for a complete number.
                    ok = !xs.empty() && *end == 0 && std::isfinite(*t.toX);
                    t.toY = std::strtof(ys.c_str(), &end);
                    ok = ok && !ys.empty() && *end == 0 && std::isfinite(*t.toY);
                    rest = v.substr(gt + 1);
                }
            }
            const size_t comma = rest.find(',');
            const size_t at = rest.find('@');
            ok = ok && comma != std::string::npos && at != std::string::npos && comma < at;
            if (ok) {
                const std::string xs = rest.substr(0, comma), ys = rest.substr(comma + 1, at - comma - 1),
                                  ts = rest.substr(at + 1);
                t.x = std::strtof(xs.c_str(), &end);
                ok = !xs.empty() && *end == 0;
                t.y = std::strtof(ys.c_str(), &end);
                ok = ok && !ys.empty() && *end == 0;
                // Reading stops at the '-' of a time range: "1.5-3" gives 1.5 with `end` on the
                // '-', and "1.5" alone leaves `end` at the terminating zero.
                t.at = std::strtod(ts.c_str(), &end);
                ok = ok && !ts.empty() && std::isfinite(t.at) && t.at >= 0 && std::isfinite(t.x) && std::isfinite(t.y);
                // SECONDS-UNTIL holds the pointer down between the two times.
                if (ok && *end == '-') {
                    const char* from = end + 1;
                    const double until = std::strtod(from, &end);
                    // The end must be later than the start, so "2-2" and "3-2" are refused, as is
                    // a bare "2-".
                    ok = *from != 0 && std::isfinite(until) && until > t.at;
                    t.until = until;
                }
                // `end` now stands behind the last number read, be it the start or the end time,
                // so this one test refuses both "1.5s" and "2-3s".
                ok = ok && *end == 0;
            }
            if (a == "--drag" && ok) {
                // A drag needs an end time, since its movement is spread between the two times.
                // `ok` being true on the way in means `toX` and `toY` were both filled, so the
                // swaps may dereference them. In the example above, `x` goes from 900 to 640 and
                // `toX` from 640 to 900.
                ok = t.until.has_value();
                // Stored the other way round: the pointer starts where the drag starts.
                std::swap(t.x, *t.toX);
                std::swap(t.y, *t.toY);
            }
            if (!ok) {
                error = a == "--tap"
                            ? "--tap needs X,Y@SECONDS like 640,500@1.5 (or X,Y@FROM-UNTIL to hold), got '" + v + "'"
                            : "--drag needs X,Y>X2,Y2@FROM-UNTIL like 640,400>900,400@2-3, got '" + v + "'";
                return false;
            }
            o.taps.push_back(t);
        } else if (a == "--swipe") {
            if (!value(a, v)) return false;
            Tap t;
            float x2 = 0, y2 = 0;
            char tail = 0;
            // Exactly five fields must match. The final `%c` is there to catch leftovers:
            // "640,500,800,500@2" gives 5, "640,500,800,500@2s" gives 6, and a value with fields
            // missing gives fewer.
            const bool ok = std::sscanf(v.c_str(), "%f,%f,%f,%f@%lf%c", &t.x, &t.y, &x2, &y2, &t.at, &tail) == 5 &&
                            std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(x2) && std::isfinite(y2) &&
                            std::isfinite(t.at) && t.at >= 0;
            if (!ok) {
                error = "--swipe needs X,Y,X2,Y2@SECONDS like 640,500,800,500@2, got '" + v + "'";
                return false;
            }
            // Uses `to` and not `toX` and `toY`, because a swipe jumps to its end point while a
            // drag glides there. With "@2" the pointer lifts at 2.2 seconds.
            t.to = std::make_pair(x2, y2);
            t.until = t.at + 0.2;
            o.taps.push_back(t);
        } else if (a == "--key") {
            if (!value(a, v)) return false;
            // The same names are written out in the error message below and in `UsageText`; a new
            // key has to be added in all three places.
            static const char* names[] = {"left", "right", "a", "d", "enter", "space", "escape", "p"};
            const size_t at = v.find('@');
            KeyPress k;
            char* end = nullptr;
            // Something must follow '@', or `strtod` would read empty text as a valid time of 0.
            // The name is compared exactly, so "Enter@1" is refused.
            bool ok = at != std::string::npos && at + 1 < v.size();
            if (ok) {
                k.name = v.substr(0, at);
                k.at = std::strtod(v.c_str() + at + 1, &end);
                ok = *end == 0 && std::isfinite(k.at) && k.at >= 0 &&
                     std::find(std::begin(names), std::end(names), k.name) != std::end(names);
            }
            if (!ok) {
                error = "--key needs NAME@SECONDS with NAME one of left, right, a, d, enter, space, escape, p; got '" +
                        v + "'";
                return false;
            }
            o.keys.push_back(k);
        } else if (a == "--house-ads") {
            // `o.ads` is left as it was, so code that picks the ad network has to look at both
            // fields.
            o.houseAds = true;
        } else if (a == "--screenshot") {
            if (!value(a, v)) return false;
            o.screenshot = v;
        } else if (a == "--report") {
            if (!value(a, v)) return false;
            o.report = v;
        } else if (a == "--frame-trace") {
            if (!value(a, v)) return false;
            o.frameTrace = v;
        } else if (a == "--ads") {
            if (!value(a, v)) return false;
            if (v != "house" && v != "fail" && v != "instant" && v != "off") {
                error = "--ads '" + v + "': expected house, fail, instant or off";
                return false;
            }
            o.ads = v;
        } else if (a == "--remote-config") {
            if (!value(a, v)) return false;
            // `rfind` with position 0 tests the start of the text. The match is case-sensitive and
            // covers the scheme alone; an empty value fails as well.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--remote-config '" + v + "': expected an http:// or https:// address";
                return false;
            }
            o.remoteConfig = v;
        } else {
            // Stray words without dashes end here too. `a` has already lost its '=' part, so
            // `--foo=3` is reported as '--foo'.
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace
