// The game session: the content root it is given reaches every content library, a frame spends its
// input and draws only when asked, Open refuses bad content or a scene outside the build before the
// store is touched, and the teardown leaves the process as a fresh one has it.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/audio/AudioClips.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/menu/SettingController.hpp"
#include "tests/game/ContentSession.hpp"
#include "tests/support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// Takes the shared content setup and switches only the content off, so the tests that use it start
// without reading a content folder and keep the rest of that setup's choices.
game::SessionSetup Bare() {
    game::SessionSetup s = gametest::ContentSetup(1);
    s.content = false;
    return s;
}

// A content folder of its own: the build list and one sprite that the repository's content lacks.
class OwnContent {
public:
    // Builds the smallest folder the tests need. Each subfolder is created before a file goes into
    // it, because an output stream does not create missing folders and would fail without a word.
    // Every stream is a temporary that closes at the end of its statement, so the files are
    // complete once the constructor returns.
    OwnContent() {
        std::ofstream(dir.path() / "build.json") << R"({"scenes": ["Main", "Level1"]})";
        fs::create_directories(dir.path() / "scenes");
        for (const char* name : {"Main", "Level1"})
            std::ofstream(dir.path() / "scenes" / (std::string(name) + ".json")) << "{}";
        fs::create_directories(dir.path() / "sprites");
        // 4 by 4 pixels of 4 channels make 64 bytes, all 255, which is opaque white. The last
        // argument of the write is the row length in bytes, 4 * 4 = 16.
        const std::vector<unsigned char> px(4 * 4 * 4, 255);
        stbi_write_png((dir.path() / "sprites" / "only_here.png").string().c_str(), 4, 4, 4, px.data(), 4 * 4);
    }
    // Resolves links in the path, since a temporary folder may be reached through one. The tests
    // resolve both sides before comparing, so two spellings of the same folder are equal.
    fs::path root() const { return fs::canonical(dir.path()); }
    testsupport::TempDir dir;
};

TEST(GameSession, TheContentItIsGivenIsWhereEveryLibraryReads) {
    // Declared before the session, so it is destroyed after it: the folder must stay on disk for
    // as long as a session reads from it.
    OwnContent content;
    game::SessionSetup setup = gametest::ContentSetup(1);
    setup.contentDir = content.dir.path();
    auto session = gametest::OpenContent(std::move(setup));
    ASSERT_NE(session, nullptr);
    const fs::path root = content.root();
    EXPECT_EQ(fs::canonical(session->contentRoot()), root);
    EXPECT_EQ(fs::canonical(engine::AudioClips::ContentRoot()), root) << "sounds";
    EXPECT_EQ(fs::canonical(engine::ClipLibrary::ContentRoot()), root) << "animation clips";
    EXPECT_EQ(fs::canonical(engine::TextureLibrary::Get().contentRoot()), root) << "textures";
    EXPECT_EQ(fs::canonical(engine::MeshLibrary::Get().contentRoot()), root) << "mesh packs";
    EXPECT_EQ(fs::canonical(engine::NavMeshSurface::contentRoot()), root) << "stored navigation meshes";
    // An atlas made here has to find its root by itself. The sprite exists in this folder alone,
    // so finding it proves which root was read.
    engine::UiAtlas atlas;
    EXPECT_NE(atlas.FindSprite("only_here"), nullptr) << "sprites";
}

TEST(GameSession, OpenRefusesMissingContentOrAFirstSceneOutsideTheBuildBeforeTheStoreIsOpened) {
    OwnContent content;
    struct Case {
        const char* what;
        fs::path contentDir;
        int firstScene;
        game::GameSession::OpenProblem problem;
        std::string named;  // in the error
    };
    // The folder's build list holds two scenes, so the valid indexes are 0 and 1, and 2 is the
    // first one past the end.
    const Case cases[] = {
        {"no such folder", content.dir.path() / "nowhere", -1, game::GameSession::OpenProblem::Content, "nowhere"},
        {"scene past the build", content.dir.path(), 2, game::GameSession::OpenProblem::SceneOutsideBuild,
         "scenes 0 to 1"},
    };
    for (const Case& c : cases) {
        // Set afresh for each case. The hook below captures it by reference, which holds because
        // Open runs within the same turn of the loop.
        bool opened = false;
        game::SessionSetup setup = gametest::ContentSetup(1);
        setup.contentDir = c.contentDir;
        setup.firstScene = c.firstScene;
        setup.openStore = [&opened] {
            opened = true;
            return engine::PrefStore::OpenInMemory();
        };
        std::string error;
        // Starts as None, a value neither case expects, so the check below passes only if Open
        // really writes the reason.
        auto problem = game::GameSession::OpenProblem::None;
        EXPECT_EQ(game::GameSession::Open(std::move(setup), error, &problem), nullptr) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(opened) << c.what << ": the store was opened";
    }
}

// Writes what its Update sees of the Space key into `seen`.
class KeyWatcher : public engine::Behaviour {
public:
    // Must be set before the first frame runs: Update writes through it without a null check. The
    // vector belongs to the test.
    std::vector<bool>* seen = nullptr;
    void Update() override { seen->push_back(engine::Input::Get().GetKeyDown(engine::Key::Space)); }
};

// Counts the Render calls it receives, which tells a drawn frame from one that was only stepped.
class DrawCounter : public engine::System {
public:
    int draws = 0;
    void Render() override { ++draws; }
};

TEST(GameSession, AFrameSpendsItsInputAndDrawsOnlyWhenAsked) {
    DrawCounter view;  // outlives the session, as a caller's system must
    auto session = gametest::OpenContent(Bare());
    ASSERT_NE(session, nullptr);
    session->AddSystem(&view);
    std::vector<bool> seen;
    engine::GameObject* go = session->world().activeScene().CreateObject("Watcher");
    go->AddComponent<KeyWatcher>()->seen = &seen;

    engine::Input::Get().SetKey(engine::Key::Space, true);  // pressed before the frame: this frame's
    // The first step is told not to draw and the second draws by default, so the counter ends at
    // 1. The watcher runs in both: it sees the press in the first frame and no new press in the
    // second, hence true, false.
    session->Step(false);
    session->Step();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.draws, 1);
    EXPECT_TRUE(engine::Input::Get().GetKey(engine::Key::Space)) << "a held key stays held";
}

// Dirties each kind of state that outlives a session object, lets the inner scope end the session,
// then reads every one of them back.
TEST(GameSession, TheTeardownLeavesTheProcessAsAFreshOneHasIt) {
    {
        auto session = gametest::OpenContent(Bare());
        ASSERT_NE(session, nullptr);
        ASSERT_NE(engine::Prefs::Current(), nullptr);
        session->world().activeScene().CreateObject("Left over");
        engine::Input::Get().SetKey(engine::Key::A, true);
        game::DrawCallOptimizer::mergeEnabled = false;
        game::SettingController::setFullscreen = [](bool) {};
        ++game::ArmyStats::Get().spawned[0];
        // Moves the game's time on, so that the frame count of 0 read after the scope can only
        // come from the teardown.
        session->Frames(3);
    }
    EXPECT_EQ(engine::Prefs::Current(), nullptr) << "the store in use";
    EXPECT_TRUE(engine::World::Get().activeScene().roots().empty()) << "the scene";
    EXPECT_EQ(engine::Time::frameCount(), 0u) << "the game's time";
    EXPECT_FALSE(engine::Input::Get().GetKey(engine::Key::A)) << "input";
    EXPECT_TRUE(game::DrawCallOptimizer::mergeEnabled) << "the optimizer flag";
    EXPECT_FALSE(game::SettingController::setFullscreen) << "the app's hooks";
    EXPECT_EQ(game::ArmyStats::Get().spawned[0], 0) << "the run's figures";
}

}  // namespace
