#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `stompolis prefs list | get KEY | reset`: look at or clear the saved preferences in `dataDir` from a terminal.
// `args` are the words after "prefs". Returns the exit code: 0 done, 1 no such data or the store is unusable,
// 2 bad usage. Looking never creates the data folder or the store; a store that cannot be used is left untouched.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir, std::ostream& out,
                    std::ostream& err);
