#include "DiagnosticCapture.h"
#include "PositionRule.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
using namespace PositionRule;

// Records the ranges asked for and answers with one end of each.
struct RecordingDraw {
    std::vector<std::pair<double, double>> ranges;
    bool answerHigh = false;
    UniformDraw function()
    {
        return [this](double low, double high) {
            ranges.emplace_back(low, high);
            return answerHigh ? high : low;
        };
    }
};

struct Case {
    const char* name;
    VideoGeometry geometry;
    std::pair<double, double> xRange;
    std::pair<double, double> yRange;
};

TEST(PositionRule, DrawsWithinTheBoundsOfTheScreenAndTheVideo)
{
    const ScreenSize screen{1440, 900};
    const std::vector<Case> cases = {
        {"no geometry", {}, {720, 1390}, {70, 850}},
        {"video 400 high", {10, 20, 400}, {720, 1390}, {70, 350}},
        {"corner rule", {0.0, 0.0, 400}, {0, 1390}, {0, 850}},
        {"only x at zero", {0.0, 12.0, std::nullopt}, {720, 1390}, {70, 850}},
        // A height that is no finite number counts as not measured.
        {"height NaN", {10, 20, std::numeric_limits<double>::quiet_NaN()}, {720, 1390}, {70, 850}},
        {"height infinite", {10, 20, std::numeric_limits<double>::infinity()}, {720, 1390}, {70, 850}},
    };
    for (const auto& c : cases) {
        for (bool high : {false, true}) {
            RecordingDraw draw;
            draw.answerHigh = high;
            const auto point = nextPosition(screen, c.geometry, draw.function());
            ASSERT_TRUE(point) << c.name;
            // The last two draws decide the point.
            ASSERT_GE(draw.ranges.size(), 2u);
            EXPECT_EQ(draw.ranges[draw.ranges.size() - 2], c.xRange) << c.name;
            EXPECT_EQ(draw.ranges.back(), c.yRange) << c.name;
            EXPECT_EQ(point->x, high ? c.xRange.second : c.xRange.first) << c.name;
            EXPECT_EQ(point->y, high ? c.yRange.second : c.yRange.first) << c.name;
            EXPECT_FALSE(point->keepInside) << c.name;
        }
    }
}

TEST(PositionRule, SystemRandomStaysInsideTheClosedRange)
{
    const auto draw = systemRandom();
    for (int i = 0; i < 1000; ++i) {
        const auto point = nextPosition(ScreenSize{1440, 900}, VideoGeometry{10, 20, 400}, draw);
        ASSERT_TRUE(point);
        EXPECT_GE(point->x, 720);
        EXPECT_LE(point->x, 1390);
        EXPECT_GE(point->y, 70);
        EXPECT_LE(point->y, 350);
    }
}

TEST(PositionRule, SystemRandomStaysFiniteUpToTheLargestDouble)
{
    // A page can report a video of any finite height.
    const auto draw = systemRandom();
    constexpr double kLargest = std::numeric_limits<double>::max();
    for (int i = 0; i < 100; ++i) {
        const auto point = nextPosition(ScreenSize{1440, 900}, VideoGeometry{10, 20, kLargest}, draw);
        ASSERT_TRUE(point);
        EXPECT_TRUE(std::isfinite(point->y));
        EXPECT_GE(point->y, 70);
        EXPECT_TRUE(std::isfinite(draw(-kLargest, kLargest)));
    }
}

TEST(PositionRule, EmptyRangesKeepTheTextOnScreen)
{
    RecordingDraw draw;
    // A video 100 high leaves y from 70 to 50; a screen 80 wide leaves x from 40 to 30.
    const auto point = nextPosition(ScreenSize{80, 900}, VideoGeometry{5, 5, 100}, draw.function());
    ASSERT_TRUE(point);
    EXPECT_EQ(point->x, 30);
    EXPECT_EQ(point->y, 50);
    EXPECT_TRUE(point->keepInside);
    const auto tiny = nextPosition(ScreenSize{20, 20}, VideoGeometry{0.0, 0.0, 10}, draw.function());
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->x, 0);
    EXPECT_EQ(tiny->y, 0);
    EXPECT_TRUE(tiny->keepInside);
}

TEST(PositionRule, NoScreenGivesNoPosition)
{
    RecordingDraw draw;
    std::optional<Point> point;
    EXPECT_EQ(captureDiagnosticLines([&] { point = nextPosition(std::nullopt, {}, draw.function()); }),
              std::vector<std::string>{"Ekran boyutları alınamadı."});
    EXPECT_FALSE(point);
    EXPECT_TRUE(draw.ranges.empty());
}
}
