#pragma once
// Where a desktop run keeps what is not saved progress: its log, its screenshots. The base-directory
// rules apply (a relative XDG_* value is ignored).

#include <filesystem>
#include <string>

// $XDG_STATE_HOME/stompolis, else ~/.local/state/stompolis; empty with neither HOME nor XDG_STATE_HOME.
std::filesystem::path StateDir();

// $XDG_PICTURES_DIR/Stompolis, the pictures folder of ~/.config/user-dirs.dirs (as xdg-user-dirs writes it)
// when the variable is not set, else `dataDir` itself.
std::filesystem::path ScreenshotDir(const std::filesystem::path& dataDir);

// Opens a fresh log file in StateDir(); a run that cannot have one says so once and goes on without.
void StartLogFile();

// True when `file` can be written once the run ends: its folder exists and is writable and the file, if
// there, is a writable regular file. Otherwise false with `error` naming `flag` and the path.
bool CanWriteLater(const std::filesystem::path& file, const char* flag, std::string& error);

struct Options;
// The files a run is asked to write when it ends (--report, --screenshot) are checked before it starts, so a
// mistyped folder fails at once instead of after the whole run.
bool CheckRunOutputs(const Options& options, std::string& error);

// A new file name in `dir` (made if missing) for a screenshot taken now: stompolis-YYYYMMDD-HHMMSS.png.
std::filesystem::path NewScreenshotFile(const std::filesystem::path& dir, std::string& error);
