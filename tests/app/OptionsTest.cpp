/*
 * Feeds argument words to ParseOptions and checks what it leaves behind: an error text for a
 * refused line, filled Options fields for an accepted one. The parameterised suite holds the
 * refused lines, each paired with a fragment its message must contain. The plain tests below cover
 * accepted lines, from the defaults to scripted input and the two ways of writing a flag's value.
 * Results go into an Options and a string owned by the caller, so the tests mostly start from a
 * new Options to keep one parse from colouring the next.
 */
#include <gtest/gtest.h>

#include "app/Options.hpp"

namespace {

// One refused command line, without the program's name, and the fragment to look for. Fragments
// such as '1280' keep their quotes, so the message has to quote the offending value exactly as it
// was typed.
struct BadFlag {
    std::vector<std::string> args;
    const char* mentions;  // the message must name what was wrong
};

class BadFlags : public testing::TestWithParam<BadFlag> {};

// The fragment may stand anywhere in the message, so the wording around it can change without
// breaking the suite. The message is checked even when the line was wrongly accepted, as the first
// check does not end the test.
TEST_P(BadFlags, AreRefusedWithAMessageNamingThem) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(GetParam().args, o, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// The lines cover missing values, malformed ones, values out of range and flags that exclude each
// other. In "1,2@3-2" the hold would end at 2 s, before it starts at 3 s, while "1,2@3-" has no
// end at all. --headless stands both before and after --screenshot because the clash must be found
// whichever comes first. The same faults are tried in the --flag=value form, where an empty value
// is quoted back as ''.
INSTANTIATE_TEST_SUITE_P(
    Options, BadFlags,
    testing::Values(
        BadFlag{{"--windowed", "1280"}, "'1280'"}, BadFlag{{"--windowed", "100x100"}, "at least 320x240"},
        BadFlag{{"--windowed", "axb"}, "'axb'"}, BadFlag{{"--windowed"}, "--windowed needs a value"},
        BadFlag{{"--quality", "3"}, "--quality needs 0, 1 or 2"}, BadFlag{{"--quality", "-1"}, "'-1'"},
        BadFlag{{"--scene", "x"}, "'x'"}, BadFlag{{"--seconds", "-2"}, "'-2'"},
        BadFlag{{"--draw-from", "soon"}, "--draw-from needs a number of seconds"},
        BadFlag{{"--screenshot"}, "needs a value"}, BadFlag{{"--bogus"}, "'--bogus'"},
        BadFlag{{"--tap", "10,20"}, "X,Y@SECONDS"}, BadFlag{{"--tap", "10@20,1"}, "'10@20,1'"},
        BadFlag{{"--tap", "a,b@1"}, "'a,b@1'"}, BadFlag{{"--tap", "1,2@-1"}, "'1,2@-1'"},
        BadFlag{{"--tap", "1,2@3-2"}, "'1,2@3-2'"}, BadFlag{{"--tap", "1,2@3-"}, "'1,2@3-'"},
        BadFlag{{"--drag", "1,2>3,4@5"}, "X2,Y2@FROM-UNTIL"}, BadFlag{{"--drag", "1,2@3-4"}, "'1,2@3-4'"},
        BadFlag{{"--drag", "1>3,4@1-2"}, "'1>3,4@1-2'"}, BadFlag{{"--swipe", "1,2,3@4"}, "X,Y,X2,Y2@SECONDS"},
        BadFlag{{"--swipe", "1,2,3,4@-1"}, "'1,2,3,4@-1'"}, BadFlag{{"--swipe", "1,2,3,4@5x"}, "'1,2,3,4@5x'"},
        BadFlag{{"--key", "up@1"}, "'up@1'"}, BadFlag{{"--key", "left"}, "NAME@SECONDS"},
        BadFlag{{"--key", "left@x"}, "'left@x'"}, BadFlag{{"--headless=yes"}, "--headless takes no value"},
        BadFlag{{"--scene="}, "got ''"}, BadFlag{{"--quality=9"}, "'9'"}, BadFlag{{"--bogus=1"}, "'--bogus'"},
        BadFlag{{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
        BadFlag{{"--screenshot=a.png", "--headless"}, "--screenshot needs a window"},
        BadFlag{{"--headless", "--frame-trace", "t.csv"}, "--frame-trace needs a window"},
        BadFlag{{"--frame-trace"}, "needs a value"},
        // Empty would quietly mean the player's real data folder.
        BadFlag{{"--data-dir", ""}, "--data-dir needs a folder"}, BadFlag{{"--data-dir="}, "--data-dir needs a folder"},
        BadFlag{{"prefs", "list", "--data-dir", ""}, "--data-dir needs a folder"},
        BadFlag{{"--bot", "wild"}, "--bot takes no value or 'careless', got 'wild'"}, BadFlag{{"--bot="}, "got ''"}));

// The bot's way of playing is an optional word after --bot; a flag after it is not taken for one.
TEST(Options, BotModeIsAnOptionalWord) {
    struct Case {
        std::vector<std::string> args;
        bool careless;
        int scene;
    };
    // A scene of -1 means that no --scene was given. In the fourth line scene 2 must still arrive,
    // which shows that --bot did not swallow the flag after it as its optional word.
    for (const Case& c : {Case{{"--bot"}, false, -1}, Case{{"--bot", "careless"}, true, -1},
                          Case{{"--bot=careless", "--scene", "3"}, true, 3}, Case{{"--bot", "--scene", "2"}, false, 2},
                          Case{{"--scene", "4", "--bot", "careless", "--headless"}, true, 4}}) {
        // A new Options for each case, since a careless mode left over from the case before could
        // hide a failure.
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
        EXPECT_TRUE(o.bot) << c.args[0];
        EXPECT_EQ(o.botCareless, c.careless) << c.args.size();
        EXPECT_EQ(o.scene, c.scene);
    }
}

TEST(Options, SwipesAndKeysAreScripted) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--swipe", "640,500,800,510@2.5", "--key", "left@3", "--house-ads"}, o, error)) << error;
    // A swipe is kept in the same list as the taps, told apart by having a second point; the key
    // press goes into a list of its own.
    ASSERT_EQ(o.taps.size(), 1u);
    EXPECT_FLOAT_EQ(o.taps[0].x, 640.0f);
    // Ends the test if the second point is absent, because the next lines read through the
    // optional.
    ASSERT_TRUE(o.taps[0].to.has_value());
    EXPECT_FLOAT_EQ(o.taps[0].to->first, 800.0f);
    EXPECT_FLOAT_EQ(o.taps[0].to->second, 510.0f);
    EXPECT_DOUBLE_EQ(o.taps[0].at, 2.5);
    // The flag gives only a start time; the end is derived from it. A swipe takes 0.2 s, so 2.5
    // becomes 2.7, compared with a tolerance as the sum need not be the exact double.
    EXPECT_NEAR(*o.taps[0].until, 2.7, 1e-9);
    ASSERT_EQ(o.keys.size(), 1u);
    EXPECT_EQ(o.keys[0].name, "left");
    EXPECT_DOUBLE_EQ(o.keys[0].at, 3.0);
    EXPECT_TRUE(o.houseAds);
}

// Every value flag reads the same from `--flag=value` as from `--flag value`, the value kept whole.
TEST(Options, FlagEqualsValueReadsAsTwoWords) {
    // Three values contain an equals sign themselves, so a parser that split at the last one, or
    // at each one, would cut them short. A new value flag needs a pair here and a comparison in
    // the loop below.
    const std::vector<std::vector<std::string>> pairs = {
        {"--scene", "3"},       {"--seed", "42"},          {"--frames", "10"},        {"--seconds", "2.5"},
        {"--quality", "2"},     {"--windowed", "540x960"}, {"--tap", "1,2@3"},        {"--report", "a=b.json"},
        {"--data-dir", "/x=y"}, {"--content", "/c"},       {"--screenshot", "s.png"}, {"--frame-trace", "t=1.csv"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        Options spaced, joined;
        std::string error;
        ASSERT_TRUE(ParseOptions(p, spaced, error)) << error;
        // Builds the one-word form, for example "--report" and "a=b.json" become
        // "--report=a=b.json", which must split at the first equals sign.
        ASSERT_TRUE(ParseOptions({p[0] + "=" + p[1]}, joined, error)) << error;
        EXPECT_EQ(joined.scene, spaced.scene);
        EXPECT_EQ(joined.seed, spaced.seed);
        EXPECT_EQ(joined.frames, spaced.frames);
        // Exact comparison is fine for this number because both forms parse the same text.
        EXPECT_EQ(joined.seconds, spaced.seconds);
        EXPECT_EQ(joined.quality, spaced.quality);
        EXPECT_EQ(joined.windowWidth, spaced.windowWidth);
        EXPECT_EQ(joined.windowHeight, spaced.windowHeight);
        EXPECT_EQ(joined.taps.size(), spaced.taps.size());
        EXPECT_EQ(joined.report, spaced.report);
        EXPECT_EQ(joined.dataDir, spaced.dataDir);
        EXPECT_EQ(joined.contentDir, spaced.contentDir);
        EXPECT_EQ(joined.screenshot, spaced.screenshot);
        EXPECT_EQ(joined.frameTrace, spaced.frameTrace);
    }
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--report=a=b.json", "--quiet"}, o, error)) << error;
    // The loop compares the two forms only with each other; this pins the actual text that must
    // come out.
    EXPECT_EQ(o.report, "a=b.json");
    EXPECT_EQ(o.logLevel, engine::LogLevel::Error);
    // The same Options is used again while it holds Error from the parse above, so Debug shows
    // that this call changed the level.
    ASSERT_TRUE(ParseOptions({"--verbose"}, o, error)) << error;
    EXPECT_EQ(o.logLevel, engine::LogLevel::Debug);
}

TEST(Options, WindowFlagsAndDefaults) {
    Options o;
    std::string error;
    // An empty command line is valid, and the fields then show the defaults.
    ASSERT_TRUE(ParseOptions({}, o, error));
    EXPECT_EQ(o.scene, -1) << "no --scene: the boot screen, then the menu";
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_EQ(o.quality, 1);
    EXPECT_FALSE(o.qualityGiven);  // so a software renderer may pick Low
    EXPECT_FALSE(o.fullscreen);
    EXPECT_TRUE(o.vsync);
    EXPECT_FALSE(o.bot);
    EXPECT_TRUE(o.optimizer);

    Options w;
    // Size, quality, vsync, scene, bot and optimizer are all given values unlike the defaults
    // above, so a flag that was accepted but ignored would show. Scene 0 is a real choice,
    // distinct from the -1 that stands for none.
    ASSERT_TRUE(ParseOptions({"--fullscreen", "--windowed", "2400x1080", "--quality", "2", "--screenshot", "a.png",
                              "--no-vsync", "--scene", "0", "--bot", "--no-optimizer", "--draw-from", "12.5"},
                             w, error))
        << error;
    EXPECT_EQ(w.windowWidth, 2400);
    EXPECT_EQ(w.windowHeight, 1080);
    EXPECT_FALSE(w.fullscreen);  // the later flag wins
    EXPECT_EQ(w.quality, 2);
    EXPECT_TRUE(w.qualityGiven);
    EXPECT_EQ(w.screenshot, "a.png");
    EXPECT_FALSE(w.vsync);
    EXPECT_EQ(w.scene, 0);
    EXPECT_TRUE(w.bot);
    EXPECT_FALSE(w.optimizer);
    EXPECT_DOUBLE_EQ(w.drawFrom, 12.5);

    Options t;
    ASSERT_TRUE(ParseOptions({"--tap", "640,508@1.5", "--tap", "10.5,20@0", "--tap", "1,2@3-7.5"}, t, error)) << error;
    // A repeated --tap adds to the list in the order typed instead of replacing the earlier one.
    ASSERT_EQ(t.taps.size(), 3u);
    // Without a "-UNTIL" part the end stays unset, which is how a plain tap differs from a held
    // one.
    EXPECT_FALSE(t.taps[0].until);
    // A missing end would read as 0 here and fail against 7.5, so the optional needs no check of
    // its own first.
    EXPECT_DOUBLE_EQ(t.taps[2].until.value_or(0), 7.5);
    EXPECT_FLOAT_EQ(t.taps[0].x, 640.0f);
    EXPECT_FLOAT_EQ(t.taps[0].y, 508.0f);
    EXPECT_DOUBLE_EQ(t.taps[0].at, 1.5);
    EXPECT_FLOAT_EQ(t.taps[1].x, 10.5f);

    // A drag starts at its first point and ends at its second.
    Options d;
    ASSERT_TRUE(ParseOptions({"--drag", "100,200>300,250@2-3.5"}, d, error)) << error;
    ASSERT_EQ(d.taps.size(), 1u);
    EXPECT_FLOAT_EQ(d.taps[0].x, 100.0f);
    EXPECT_FLOAT_EQ(d.taps[0].y, 200.0f);
    // A drag's end point is read from toX and toY, whereas the swipe test above reads it from
    // `to`; both kinds of entry sit in taps.
    EXPECT_FLOAT_EQ(d.taps[0].toX.value_or(0), 300.0f);
    EXPECT_FLOAT_EQ(d.taps[0].toY.value_or(0), 250.0f);
    EXPECT_DOUBLE_EQ(d.taps[0].at, 2.0);
    EXPECT_DOUBLE_EQ(d.taps[0].until.value_or(0), 3.5);
}

}  // namespace
