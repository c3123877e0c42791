/*
 * Tests how the run display holds back painting: a change is painted at once if the last paint is
 * an interval or more ago, and otherwise waits for a timer, with later values replacing earlier
 * ones. A painter that records its calls and a clock that the tests move by hand make the times
 * exact. The timer never fires by itself here, so a test calls flush in its place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/run_display.h"

namespace kvl::test {
namespace {

using std::chrono::milliseconds;

// Status and progress go into one list, so a test sees their order as well as their number. A
// timer is noted, not run.
struct RecordingPainter : RunDisplay::Painter {
    std::vector<std::string> painted;
    std::vector<milliseconds> timers;
    bool timerRunning = false;

    void paintStatus(const std::string& text) override { painted.push_back("status " + text); }
    void paintProgress(int step) override { painted.push_back("progress " + std::to_string(step)); }
    void startTimer(milliseconds wait) override {
        timers.push_back(wait);
        timerRunning = true;
    }
    void stopTimer() override { timerRunning = false; }
};

// The order of the members matters: display is initialized from painter, so it comes last. Its
// clock reads now through this fixture, so a test moves time by adding to now.
struct Fixture {
    RecordingPainter painter;
    RunDisplay::Clock::time_point now = RunDisplay::Clock::time_point() + std::chrono::hours(1);
    RunDisplay display{painter, [this] { return now; }};
};

TEST(RunDisplay, PaintsAtMostOncePerIntervalAndTheLatestValuesWin) {
    Fixture f;
    f.display.setStatus("a");
    EXPECT_EQ(f.painter.painted, (std::vector<std::string>{"status a"}));

    f.now += milliseconds(10);
    f.display.setStatus("b");
    f.display.setProgress(1, 4);
    f.now += milliseconds(5);
    f.display.setStatus("c");
    EXPECT_EQ(f.painter.painted.size(), 1u) << "nothing painted within the interval";
    // The interval is 30 ms and 10 of them had passed at the first held change, so the timer is
    // set for 20. The change 5 ms later starts no second one.
    EXPECT_EQ(f.painter.timers, (std::vector<milliseconds>{milliseconds(20)}))
        << "one timer, for the rest of it";

    f.now += milliseconds(20);
    f.display.flush(); // as the timer fires
    EXPECT_FALSE(f.painter.timerRunning);
    // "b" was overwritten before it could be painted. A quarter of the 10,000 steps is 2500.
    EXPECT_EQ(f.painter.painted, (std::vector<std::string>{"status a", "status c", "progress 2500"}));

    f.display.flush();
    EXPECT_EQ(f.painter.painted.size(), 3u) << "nothing pending, nothing painted again";

    f.now += RunDisplay::PaintInterval;
    f.display.setProgress(3, 4);
    EXPECT_EQ(f.painter.painted.back(), "progress 7500") << "past the interval a change is painted at once";
    EXPECT_EQ(f.painter.timers.size(), 1u);
}

TEST(RunDisplay, TheBarStaysWithinItsRange) {
    const struct {
        float value, maximum;
        int step;
    } rows[] = {{0, 0, 0},
                {5, 0, 0},
                {1, 3, 3333},
                {10, 10, RunDisplay::ProgressSteps},
                {15, 10, RunDisplay::ProgressSteps},
                {-1, 10, 0}};
    // Each row gets a new display, so its value is the first change and is painted without
    // waiting. A maximum of zero gives step 0 and no division by zero; values outside the range
    // end at its nearest end.
    for (const auto& row : rows) {
        Fixture f;
        f.display.setProgress(row.value, row.maximum);
        EXPECT_EQ(f.painter.painted, (std::vector<std::string>{"progress " + std::to_string(row.step)}))
            << row.value << "/" << row.maximum;
    }
}

} // namespace
} // namespace kvl::test
