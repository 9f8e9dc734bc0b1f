/*
 * Lists, prints or deletes saved preferences from the command line and returns a process exit
 * code. The words are checked first, then the data folder, then whether the store's file exists,
 * and only then is the store opened. Results and the question before a reset go to `out`,
 * complaints to `err`. A store operation that fails leaves its switch case by `break` and ends at
 * one shared error exit.
 */
#include "app/PrefsCommand.hpp"

#include <unistd.h>

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "engine/prefs/PrefStore.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: stompolis prefs list       show every saved preference: key, type, value\n"
    "       stompolis prefs get KEY    print the value saved under KEY\n"
    "       stompolis prefs reset      delete every saved preference (asks first on a terminal)\n"
    "options: --data-dir DIR (default $XDG_DATA_HOME/stompolis), --yes (reset without asking), --help\n";

// The switch has no default, so a compiler can warn when a new type isn't handled. Strings leave
// by `break` to the final return, which gives the function a result on every path.
const char* TypeName(engine::PrefStore::Type type) {
    switch (type) {
        case engine::PrefStore::Type::Int:
            return "int";
        case engine::PrefStore::Type::Float:
            return "float";
        case engine::PrefStore::Type::String:
            break;
    }
    return "text";
}

// Keeps `list` at one line per key, three tab-separated fields, whatever the keys and texts hold.
std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash is doubled so that the output can be read back without doubt: a tab
            // becomes \t, while a backslash followed by the letter t becomes \\t.
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& givenArgs, const fs::path& dataDir, std::ostream& out,
                    std::ostream& err, const PrefsTerminal& terminal) {
    std::vector<std::string> args;
    bool yes = false;
    for (const std::string& a : givenArgs) {
        // Help wins wherever it stands and whatever surrounds it, before the data folder is looked
        // at.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--yes" || a == "-y")
            yes = true;
        else
            args.push_back(a);
    }
    // The verb is settled before the disk is touched, so bad usage returns 2 whether or not there
    // is saved data. `--yes` was taken out above and has no effect on list and get.
    enum class Verb { List, Get, Reset };
    Verb verb;
    if (args.size() == 1 && args[0] == "list") {
        verb = Verb::List;
    } else if (args.size() == 2 && args[0] == "get") {
        verb = Verb::Get;
    } else if (args.size() == 1 && args[0] == "reset") {
        verb = Verb::Reset;
    } else {
        err << kUsage;
        return 2;
    }
    if (dataDir.empty()) {
        err << "no data directory: set HOME or XDG_DATA_HOME, or pass --data-dir DIR\n";
        return 1;
    }

    const fs::path file = engine::StoreFile(dataDir);
    std::error_code ec;
    // This overload reports through `ec` and doesn't throw for a file system error. A file that
    // isn't there is no error, just false; a folder that may not be searched is one.
    const bool present = fs::exists(file, ec);
    if (ec) {
        err << "cannot use " << file.string() << ": " << ec.message() << '\n';
        return 1;
    }
    // Answered without opening the store, so looking can't create one. Having nothing to list or
    // reset is a success, but a key that was asked for and can't be there is a failure.
    if (!present) {
        switch (verb) {
            case Verb::List:
                return 0;
            case Verb::Get:
                err << "no saved data in " << dataDir.string() << '\n';
                return 1;
            case Verb::Reset:
                out << "no saved data in " << dataDir.string() << '\n';
                return 0;
        }
    }

    std::string error;
    std::unique_ptr<engine::PrefStore> store = engine::PrefStore::Open(file, &error);
    if (!store) {
        err << error << '\n';
        return 1;
    }
    // A freshly opened store has no error yet, so any LastError() below is from this command's own step.
    switch (verb) {
        case Verb::List: {
            std::vector<engine::PrefStore::Entry> entries = store->List();
            // Checked before printing, so a failed read isn't passed off as an empty or shortened
            // list.
            if (!store->LastError().empty()) break;
            for (const engine::PrefStore::Entry& entry : entries) {
                out << Escaped(entry.key) << '\t' << TypeName(entry.type) << '\t' << Escaped(entry.value) << '\n';
            }
            return 0;
        }
        case Verb::Get: {
            std::optional<engine::PrefStore::Entry> entry = store->Find(args[1]);
            // Has to come before the test for a missing entry, or a failed read could be reported
            // as "no key".
            if (!store->LastError().empty()) break;
            if (!entry) {
                err << "no key '" << args[1] << "' in " << file.string() << '\n';
                return 1;
            }
            // Printed raw for use in scripts, unlike `list`: a text holding line breaks comes out
            // on several lines.
            out << entry->value << '\n';
            return 0;
        }
        case Verb::Reset: {
            // Without a terminal there is nobody to ask, so a reset with piped input goes ahead
            // even without `--yes`.
            if (terminal.in != nullptr && !yes) {
                std::vector<engine::PrefStore::Entry> entries = store->List();
                if (!store->LastError().empty()) break;
                // The prompt doesn't end its line, so it is flushed to show up before the wait for
                // an answer.
                out << "clear all " << entries.size() << (entries.size() == 1 ? " key" : " keys")
                    << " of saved progress in " << file.string() << "? [y/N] " << std::flush;
                std::string answer;
                std::getline(*terminal.in, answer);
                // An empty line counts as no, and so does the end of input, which leaves `answer`
                // empty. Nothing has been deleted at this point.
                if (answer != "y" && answer != "Y" && answer != "yes") {
                    out << "nothing cleared\n";
                    return 1;
                }
            }
            std::optional<std::size_t> removed = store->DeleteAll();
            // Tests whether there is a count, not whether it is above zero: an empty store reports
            // "cleared 0 keys" and succeeds.
            if (!removed) break;
            out << "cleared " << *removed << (*removed == 1 ? " key" : " keys") << " from " << file.string() << '\n';
            return 0;
        }
    }
    err << store->LastError() << '\n';
    return 1;
}

// A stream can't tell whether it is a terminal, so the process's standard input is tested instead.
// The caller must pass the stream that reads it, and keep it alive as long as the result, which
// holds just a pointer.
PrefsTerminal PrefsTerminalOf(std::istream& in) { return {::isatty(STDIN_FILENO) != 0 ? &in : nullptr}; }
