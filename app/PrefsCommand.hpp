#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `stompolis prefs list | get KEY | reset`: look at or clear the saved preferences in `dataDir` from a terminal.
// `args` are the words after "prefs". Returns the exit code: 0 done, 1 no such data or the store is unusable,
// 2 bad usage. Looking never creates the data folder or the store; a store that cannot be used is left untouched.
// An empty `dataDir` (no HOME, no XDG_DATA_HOME, no --data-dir) is refused, as the game refuses to save there.
// `reset` asks on `terminal` first when one is given (stdin is a terminal), unless --yes is among the args.
struct PrefsTerminal {
    std::istream* in = nullptr;  // null: not a terminal, nothing is asked
};
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir, std::ostream& out,
                    std::ostream& err, const PrefsTerminal& terminal = {});

// `in` when standard input is a terminal, else nothing to ask on.
PrefsTerminal PrefsTerminalOf(std::istream& in);
