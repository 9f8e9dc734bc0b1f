#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/report/FrameFigures.hpp"

namespace {

TEST(FrameFigures, PercentilesAreNearestRankOverTheSortedSeries) {
    std::vector<double> v;
    for (int i = 100; i >= 1; --i) v.push_back(i);  // given out of order
    const report::Summary s = report::Summarise(v);
    EXPECT_EQ(s.count, 100u);
    EXPECT_DOUBLE_EQ(s.p50, 50.0);
    EXPECT_DOUBLE_EQ(s.p95, 95.0);
    EXPECT_DOUBLE_EQ(s.p99, 99.0);
    EXPECT_DOUBLE_EQ(s.max, 100.0);
    EXPECT_DOUBLE_EQ(s.mean, 50.5);

    const report::Summary one = report::Summarise({7.0});
    EXPECT_DOUBLE_EQ(one.p50, 7.0);
    EXPECT_DOUBLE_EQ(one.p99, 7.0);
    EXPECT_EQ(report::Summarise({}).count, 0u);
}

TEST(FrameFigures, TheFirstLogicStepIsTheLoadAndStaysOutOfTheSeries) {
    report::FrameFigures f;
    f.AddLogicStep(0.5);  // the level waking: Start calls, merge, navigation
    for (int i = 0; i < 99; ++i) f.AddLogicStep(0.001);
    f.AddLogicStep(0.004);
    f.MarkFirstFrame();
    const double load = report::SecondsSinceStart();
    f.MarkFirstFrame();  // only the first counts
    nlohmann::ordered_json r;
    f.AddToReport(r);
    EXPECT_EQ(r["logicMs"]["steps"], 100);
    EXPECT_DOUBLE_EQ(r["logicMs"]["p50"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(r["logicMs"]["max"].get<double>(), 4.0);
    EXPECT_LE(r["loadMs"].get<double>(), load * 1000.0 + 1e-3);
}

// The stages add up to the whole load, each counted from the end of the one before; a stage marked
// after the first frame is not part of the load.
TEST(FrameFigures, LoadStagesSplitTheLoadInOrder) {
    report::FrameFigures f;
    f.MarkLoadStage("scene");
    const double sceneAt = report::SecondsSinceStart();
    f.MarkLoadStage("window");
    f.MarkFirstFrame();
    f.MarkLoadStage("late");
    nlohmann::ordered_json r;
    f.AddToReport(r);
    const auto& parts = r["loadParts"];
    ASSERT_EQ(parts.size(), 3u);
    const std::vector<std::string> order = {"scene", "window", "firstFrame"};
    double sum = 0.0;
    size_t i = 0;
    for (const auto& [stage, ms] : parts.items()) {
        EXPECT_EQ(stage, order[i++]);
        EXPECT_GE(ms.get<double>(), 0.0);
        sum += ms.get<double>();
    }
    EXPECT_LE(parts["scene"].get<double>(), sceneAt * 1000.0 + 1e-3);
    EXPECT_NEAR(sum, r["loadMs"].get<double>(), 0.01);

    report::FrameFigures none;
    none.MarkFirstFrame();
    nlohmann::ordered_json plain;
    none.AddToReport(plain);
    EXPECT_FALSE(plain.contains("loadParts"));
}

}  // namespace
