/*
 * Checks which folders screenshots and state go to, given environment variables and the user's
 * folder settings, and that new screenshot names do not collide. The fixture makes a temporary
 * home and removes it after each test, while Env objects change variables for their own scope
 * only.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/DesktopPaths.hpp"

namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) one variable for the life of the object.
class Env {
public:
    Env(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before the change, since setenv may invalidate the text getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // A bare pointer, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DesktopPaths : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(home_ / ".config"); }
    void TearDown() override { fs::remove_all(root_); }
    // Declared before home_, which is built from it. The process id keeps test programs running
    // side by side apart.
    fs::path root_ = fs::temp_directory_path() / ("desktop_paths_" + std::to_string(::getpid()));
    fs::path home_ = root_ / "home";
};

TEST_F(DesktopPaths, ScreenshotsGoToThePicturesFolderElseTheDataDir) {
    struct Case {
        const char* what;
        std::optional<std::string> picturesVar;
        const char* userDirsLine;  // null: no user-dirs.dirs
        fs::path expected;
    };
    const fs::path data = root_ / "data";
    // The first row sets both sources, to show that the variable wins over the file.
    const Case cases[] = {
        {"the variable", "/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/pics/Stompolis"},
        {"user-dirs.dirs under $HOME", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", home_ / "Bilder/Stompolis"},
        {"user-dirs.dirs absolute", std::nullopt, "XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots/Stompolis"},
        {"a relative variable is ignored", "pics", nullptr, data},
        {"nothing configured", std::nullopt, nullptr, data},
        {"a broken line", std::nullopt, "XDG_PICTURES_DIR=$HOME/x", data},
    };
    Env home("HOME", home_.string());
    Env config("XDG_CONFIG_HOME", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a row with no line would read the file of the row before.
        fs::remove(home_ / ".config" / "user-dirs.dirs");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before ScreenshotDir looks.
        if (c.userDirsLine != nullptr)
            std::ofstream(home_ / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                                << c.userDirsLine << "\n";
        Env pictures("XDG_PICTURES_DIR", c.picturesVar);
        EXPECT_EQ(ScreenshotDir(data), c.expected);
    }
}

TEST_F(DesktopPaths, StateDirFollowsXdgStateHome) {
    Env home("HOME", home_.string());
    {
        Env state("XDG_STATE_HOME", "/var/st");
        EXPECT_EQ(StateDir(), fs::path("/var/st/stompolis"));
    }
    // The block above has ended, so its Env has already put the variable back before this one
    // saves it.
    Env state("XDG_STATE_HOME", "relative");
    EXPECT_EQ(StateDir(), home_ / ".local/state/stompolis");
}

TEST_F(DesktopPaths, NewScreenshotFilesNeverOverwrite) {
    std::string error;
    const fs::path dir = root_ / "shots" / "Stompolis";
    const fs::path first = NewScreenshotFile(dir, error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_TRUE(fs::is_directory(dir));
    // The file must exist for the next call to have a name to avoid.
    std::ofstream(first) << "png";
    const fs::path second = NewScreenshotFile(dir, error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(second, first);
    EXPECT_EQ(second.extension(), ".png");
    EXPECT_TRUE(NewScreenshotFile(fs::path(), error).empty());
    EXPECT_NE(error.find("no folder"), std::string::npos);
}

}  // namespace
