/*
 * Checks how clip sets and animator controllers are read from JSON, from the bare parsers up to
 * the files of the game. Two parameterized suites feed broken texts to ParseClipSet and
 * ParseAnimatorController and compare the first error and how much of the result survives. The
 * next group writes files into a temporary folder and loads them by name through ClipLibrary,
 * checking sharing, logging and a running rig. The last group reads the real content folder and
 * skips itself when there is nothing to test. ClipLibrary's content root is static state, so each
 * library test sets it before its first lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "tests/engine/anim/AnimTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using animtest::AnimTest;

// One broken text and what the parser must make of it. Both parser suites use it, so the message
// is matched against the first error only, and the count means clips in one suite and transitions
// in the other.
struct BrokenFile {
    const char* what;
    const char* text;
    const char* message;  // a part of the error the file must give
    // For a controller case this is the number of transitions kept.
    size_t clipsKept;     // what survives of the set
};

class BrokenClipSet : public ::testing::TestWithParam<BrokenFile> {};

// Parsing returns false on a problem but still fills the set with what was usable, so the return
// value and the clip count are checked separately.
TEST_P(BrokenClipSet, NamesFileFieldAndProblem) {
    const BrokenFile& c = GetParam();
    engine::ClipSet set;
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::ParseClipSet(c.text, "anim/bad.json", set, errors));
    ASSERT_FALSE(errors.empty());
    // rfind with position 0 can match only at the start, which makes this a "starts with" test for
    // the file name.
    EXPECT_EQ(errors.front().rfind("anim/bad.json: ", 0), 0u) << errors.front();
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    EXPECT_EQ(set.clips.size(), c.clipsKept) << c.what;
}

// A macro and not a constant, because the cases below build their texts by joining adjacent string
// literals at compile time.
#define GOOD_CLIP R"({"name":"ok","length":1})"
// The last number in a case shows how far the damage spreads. A bad key or track costs only that
// track, and a misspelt field is reported but ignored, so the clip counts as kept (1). A wrong
// type for loop or rootMotion drops the clip (0). Columns count from 1: {"clips":[ has 10
// characters, so the text breaks off at column 11, and in the two-line case 1e400 begins at column
// 22. 1e300 fits a double but not a float, whose limit is about 3.4e38, so it fails at the length
// field and not in the JSON parser.
INSTANTIATE_TEST_SUITE_P(
    Anim, BrokenClipSet,
    ::testing::Values(
        BrokenFile{"not JSON", R"({"clips":[)", "line 1, column 11: not valid JSON", 0},
        BrokenFile{"no clips", R"({"clip":[]})", "clip: no such field", 0},
        BrokenFile{"clips not an array", R"({"clips":{}})", "clips: needs an array of clips", 0},
        BrokenFile{"nameless clip", R"({"clips":[{"length":1},)" GOOD_CLIP "]}",
                   "clips[0].name: every clip needs a name", 1},
        BrokenFile{"zero length", R"({"clips":[{"name":"a","length":0},)" GOOD_CLIP "]}",
                   "clips[0].length: needs the clip's length in seconds", 1},
        BrokenFile{"duplicate name", "{\"clips\":[" GOOD_CLIP "," GOOD_CLIP "]}",
                   "clips[1].name: a clip named \"ok\" comes earlier", 1},
        BrokenFile{"loop as text", R"({"clips":[{"name":"a","length":1,"loop":"yes"}]})",
                   "clips[0].loop: expected true or false, got text", 0},
        BrokenFile{"misspelt field", R"({"clips":[{"name":"a","lenght":1,"length":1}]})",
                   "clips[0].lenght: no such field", 1},
        BrokenFile{"root motion of two", R"({"clips":[{"name":"a","length":1,"rootMotion":[0,1]}]})",
                   "clips[0].rootMotion: expected [x, y, z]", 0},
        BrokenFile{"key of three",
                   R"({"clips":[{"name":"a","length":1,"tracks":[{"joint":"Leg","rotation":[[0,1,2]]}]}]})",
                   "clips[0].tracks[0].rotation[0]: expected [time, x, y, z]", 1},
        BrokenFile{
            "key past the end",
            R"({"clips":[{"name":"a","length":1,"tracks":[{"joint":"Leg","rotation":[[0,0,0,0],[1.5,0,0,0]]}]}]})",
            "clips[0].tracks[0].rotation[1]: time 1.5 is outside the clip's length", 1},
        BrokenFile{
            "keys out of order",
            R"({"clips":[{"name":"a","length":1,"tracks":[{"joint":"Leg","rotation":[[0.5,0,0,0],[0.2,0,0,0]]}]}]})",
            "keys must be in time order", 1},
        BrokenFile{"track without joint", R"({"clips":[{"name":"a","length":1,"tracks":[{"rotation":[[0,0,0,0]]}]}]})",
                   "clips[0].tracks[0].joint: needs the joint's path", 1},
        BrokenFile{
            "joint twice",
            R"({"clips":[{"name":"a","length":1,"tracks":[{"joint":"L","rotation":[[0,0,0,0]]},{"joint":"L","rotation":[[0,0,0,0]]}]}]})",
            "clips[0].tracks[1].joint: \"L\" already has a track", 1},
        BrokenFile{"bad interpolation", R"({"clips":[{"name":"a","length":1,"interpolation":"cubic"}]})",
                   "clips[0].interpolation: expected \"linear\" or \"smooth\"", 0},
        // Numbers the JSON library cannot hold, and ones a float cannot: once these ended the process.
        BrokenFile{"number beyond double", "{\"clips\":[\n{\"name\":\"a\",\"length\":1e400}]}",
                   "line 2, column 22: number out of range: number overflow parsing '1e400'", 0},
        BrokenFile{"number beyond float", R"({"clips":[{"name":"a","length":1e300},)" GOOD_CLIP "]}",
                   "clips[0].length: needs the clip's length in seconds", 1},
        BrokenFile{"nested too deep",
                   "{\"clips\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                   "nested deeper than 256", 0}));
#undef GOOD_CLIP

// A clip count cannot show which track was lost, so this looks inside the clip. The key of L has
// three numbers where four are needed, while R is well formed and must be the one track left.
TEST(AnimClipSet, BrokenTrackIsDroppedAndTheRestOfTheClipKept) {
    engine::ClipSet set;
    std::vector<std::string> errors;
    engine::ParseClipSet(R"({"clips":[{"name":"a","length":1,"tracks":[
        {"joint":"L","rotation":[[0,0,0]]},{"joint":"R","rotation":[[0,10,0,0]]}]}]})",
                         "anim/bad.json", set, errors);
    ASSERT_EQ(set.clips.size(), 1u);
    ASSERT_EQ(set.clips[0].tracks.size(), 1u);
    EXPECT_EQ(set.clips[0].tracks[0].joint, "R");
}

class BrokenController : public ::testing::TestWithParam<BrokenFile> {};

// Works as the clip set suite does, but counts the transitions that survive, since a controller
// may keep good ones beside a rejected one.
TEST_P(BrokenController, NamesFileFieldAndProblem) {
    const BrokenFile& c = GetParam();
    engine::AnimatorController ctl;
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::ParseAnimatorController(c.text, "anim/controllers/bad.json", ctl, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind("anim/controllers/bad.json: ", 0), 0u) << errors.front();
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    EXPECT_EQ(ctl.transitions.size(), c.clipsKept) << c.what;  // transitions kept
}

// STATES and PARAMS are object members without the outer braces, so a case can join them as "{"
// STATES "," PARAMS and add its own broken member.
#define STATES R"("states":[{"name":"idle","clip":"idle"},{"name":"run","clip":"run"}])"
#define PARAMS R"("parameters":[{"name":"speed","type":"float"},{"name":"go","type":"trigger"}])"
// The cases after PARAMS rely on its types: speed is a float, so "equals" is refused, and go is a
// trigger, which needs neither op nor value. 4294967296 is 2^32, which cut down to 32 bits would
// turn into 0, so it has to be rejected as a default. In the last case the transition from idle
// has nothing to wait for and is dropped, while the one from run tests go and is kept, hence 1.
INSTANTIATE_TEST_SUITE_P(
    Anim, BrokenController,
    ::testing::Values(
        BrokenFile{"no states", R"({"parameters":[]})", "states: needs a non-empty array", 0},
        BrokenFile{"unknown type", R"({"parameters":[{"name":"x","type":"double"}],)" STATES "}",
                   "parameters[0].type: expected \"bool\", \"float\", \"int\" or \"trigger\"", 0},
        BrokenFile{"default of the wrong type", R"({"parameters":[{"name":"x","type":"bool","default":2}],)" STATES "}",
                   "parameters[0].default: does not match", 0},
        BrokenFile{"unknown entry", "{" STATES R"(,"entry":"walk"})", "entry: needs the name of one of the states", 0},
        BrokenFile{"transition to nowhere",
                   "{" STATES "," PARAMS
                   R"(,"transitions":[{"from":"idle","to":"fly","conditions":[{"parameter":"go"}]}]})",
                   "transitions[0].to: no state named \"fly\"", 0},
        BrokenFile{"unknown parameter",
                   "{" STATES "," PARAMS
                   R"(,"transitions":[{"from":"any","to":"run","conditions":[{"parameter":"fast"}]}]})",
                   "transitions[0].conditions[0].parameter: \"fast\" is not among", 0},
        BrokenFile{
            "float tested for equality",
            "{" STATES "," PARAMS
            R"(,"transitions":[{"from":"idle","to":"run","conditions":[{"parameter":"speed","op":"equals","value":1}]}]})",
            "a float is tested with \"greater\" or \"less\"", 0},
        BrokenFile{
            "comparison without value",
            "{" STATES "," PARAMS
            R"(,"transitions":[{"from":"idle","to":"run","conditions":[{"parameter":"speed","op":"greater"}]}]})",
            "conditions[0].value: needs a number", 0},
        BrokenFile{"default beyond double",
                   "{" STATES R"(,"parameters":[{"name":"x","type":"float","default":-1e400}]})", "number out of range",
                   0},
        BrokenFile{"default beyond float", "{" STATES R"(,"parameters":[{"name":"x","type":"float","default":1e300}]})",
                   "parameters[0].default: does not match", 0},
        BrokenFile{"int default beyond int",
                   "{" STATES R"(,"parameters":[{"name":"x","type":"int","default":4294967296}]})",
                   "parameters[0].default: does not match", 0},
        BrokenFile{"always fires", "{" STATES "," PARAMS R"(,"transitions":[{"from":"idle","to":"run"},
                   {"from":"run","to":"idle","conditions":[{"parameter":"go"}]}]})",
                   "transitions[0]: has neither conditions nor exitTime", 1}));
#undef STATES
#undef PARAMS

// ---- the library: files under a content root, errors logged once ----

class ClipLibraryFiles : public AnimTest {
protected:
    // Takes a path relative to the temporary folder and creates the folders on the way, since an
    // ofstream does not.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = dir.path() / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the library reads it.
        std::ofstream(file) << text;
    }
    testsupport::TempDir dir;
};

TEST_F(ClipLibraryFiles, LoadsOnceSharesAndLogsEachProblemOnce) {
    Write("anim/person.json", R"({"clips":[{"name":"run","length":0.6,"loop":true},{"name":"x","length":-1}]})");
    engine::ClipLibrary::SetContentRoot(dir.path());
    // The capture has to exist before the first Get, because that call reads the file and logs its
    // problems.
    engine::LogCapture log;
    auto first = engine::ClipLibrary::Get("person");
    auto again = engine::ClipLibrary::Get("person");
    ASSERT_NE(first, nullptr);
    // Equal pointers mean the second Get returned the loaded set and did not parse the file again,
    // which is also why the count below stays at 1 after two calls.
    EXPECT_EQ(first, again) << "one shared set";
    EXPECT_NE(first->Find("run"), nullptr) << "the good clip is kept";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // The clip "x" has length -1 and is the second in the array, hence index 1; "run" before it is
    // unaffected.
    EXPECT_TRUE(log.Contains("anim/person.json: clips[1].length"));
}

TEST_F(ClipLibraryFiles, MissingFilesReadAsNullAndLogOnce) {
    engine::ClipLibrary::SetContentRoot(dir.path());
    engine::LogCapture log;
    EXPECT_EQ(engine::ClipLibrary::Get("nobody"), nullptr);
    EXPECT_EQ(engine::ClipLibrary::Get("nobody"), nullptr);
    EXPECT_EQ(engine::ClipLibrary::GetController("nobody"), nullptr);
    EXPECT_EQ(engine::ClipLibrary::GetController("nobody"), nullptr);
    // A name that climbs out of the folder is refused with its own message, not reported as a file
    // that was not found.
    EXPECT_EQ(engine::ClipLibrary::Get("../escape"), nullptr);
    // Five lookups give three errors: one for the clip set, one for the controller and one for the
    // refused name. Failed lookups are remembered, and the same name counts separately for sets
    // and controllers.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("anim/nobody.json: file not found"));
    EXPECT_TRUE(log.Contains("anim/controllers/nobody.json: file not found"));
    EXPECT_TRUE(log.Contains("must be a name inside the content's anim/ folder"));
}

// Unlike the tests that hand over parsed objects, this one gives both components only a name and
// lets them find their files through the library. The controller has no "entry", so it starts in
// its first state, walk. Its condition on dead has no op or value and holds once the bool is true.
TEST_F(ClipLibraryFiles, ControllerFromFileDrivesTheRig) {
    Write("anim/rig.json", animtest::RIG_CLIPS);
    Write("anim/controllers/rig.json", R"({"parameters":[{"name":"dead","type":"bool"}],
        "states":[{"name":"walk","clip":"walk"},{"name":"die","clip":"die"}],
        "transitions":[{"from":"any","to":"die","conditions":[{"parameter":"dead"}]}]})");
    engine::ClipLibrary::SetContentRoot(dir.path());
    engine::GameObject* rig = MakeRig();
    auto* anim = rig->AddComponent<engine::Animation>();
    // The names are set before the first frame, by the end of which both files must be loaded and
    // walk playing.
    anim->clips = "rig";
    auto* animator = rig->AddComponent<engine::Animator>();
    animator->controller = "rig";
    engine::LogCapture log;
    Frames(1);
    EXPECT_EQ(anim->current(), "walk");
    animator->SetBool("dead", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "die");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// ---- the game's own clip sets, when there are any ----

std::vector<fs::path> JsonFilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    // With an error_code a missing folder gives false instead of an exception, so the caller gets
    // an empty list and can skip its test.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    // Looks at this folder only, so listing anim/ does not pick up the files in anim/controllers/,
    // which have another format.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    // The order of a directory iterator is unspecified; sorting makes the failures come out in the
    // same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

class ContentAnim : public AnimTest {
protected:
    // The path comes from a macro that the build must define.
    const fs::path root{STOMPOLIS_SOURCE_CONTENT_DIR};
};

TEST_F(ContentAnim, ClipSetsAndControllersLoadWithoutErrors) {
    const auto sets = JsonFilesIn(root / "anim");
    const auto controllers = JsonFilesIn(root / "anim" / "controllers");
    // Skips only when both lists are empty; a controller without any clip set is still checked.
    if (sets.empty() && controllers.empty()) GTEST_SKIP() << "no clip sets in " << (root / "anim");
    engine::ClipLibrary::SetContentRoot(root);
    engine::LogCapture log;
    // The library takes names and not paths, so anim/trex.json would be asked for as "trex".
    for (const auto& f : sets) EXPECT_NE(engine::ClipLibrary::Get(f.stem().string()), nullptr) << f;
    for (const auto& f : controllers) EXPECT_NE(engine::ClipLibrary::GetController(f.stem().string()), nullptr) << f;
    // There is no filter on the level here, so a captured warning fails the test as an error does.
    for (const auto& l : log.lines()) ADD_FAILURE() << l.text;
}

// Every template with an Animation binds all of its tracks and its controller's clips.
TEST_F(ContentAnim, AnimatedTemplatesFindTheirJointsAndClips) {
    std::vector<std::string> animated;
    for (const auto& f : JsonFilesIn(root / "templates")) {
        std::ifstream in(f);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The quotes are part of the search, so "Animator" does not match. It is a plain text
        // search that picks candidates without parsing the template.
        if (text.find("\"Animation\"") != std::string::npos) animated.push_back(f.stem().string());
    }
    if (animated.empty()) GTEST_SKIP() << "no template with an Animation yet";
    // The component types have to be registered before the loader builds a template from them.
    engine::RegisterEngineComponents();
    engine::ClipLibrary::SetContentRoot(root);
    engine::SceneLoader loader(root);
    engine::LogCapture log;
    for (const auto& name : animated) {
        std::string error;
        engine::GameObject* proto = loader.GetTemplate(name, error);
        if (proto == nullptr) {
            ADD_FAILURE() << name << ": " << error;
            // A template that fails to load is recorded and passed over, so one bad file does not
            // hide problems in the others.
            continue;
        }
        // The checks run on a live copy, because the frames stepped below have to reach its
        // components.
        engine::GameObject* copy = engine::World::Get().Instantiate(*proto);
        for (auto* anim : copy->GetComponentsInChildren<engine::Animation>()) {
            EXPECT_NE(anim->clipSet(), nullptr) << name << ": clip set \"" << anim->clips << "\"";
            // An empty default clip is allowed; only a name that is given must exist in the set.
            if (!anim->clip.empty()) {
                EXPECT_TRUE(anim->HasClip(anim->clip)) << name << ": clip \"" << anim->clip << "\"";
            }
        }
    }
    // The copies of all templates are stepped together once the loop is done. An Animator compares
    // its states with the clip set while a frame runs, so reading the log before this would miss
    // those errors.
    Frames(2);
    // Errors from the anim layer only: other components' missing systems are not this test's business.
    for (const auto& l : log.lines())
        if (l.level >= engine::LogLevel::Error &&
            (l.text.find("anim/") != std::string::npos || l.text.find("clip") != std::string::npos))
            ADD_FAILURE() << l.text;
}

}  // namespace
