/*
 * Runs the same check or update once with a single reader and again with several, and requires
 * both to show the same and, for random trees, to leave the same target. The single-reader run is
 * the reference, so it comes first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random_trees.h"

namespace kvl::test {
namespace {

// Compared field by field, so that a failure names the part that differs.
void expectShownAlike(const Shown& ahead, const Shown& serial) {
    EXPECT_EQ(ahead.lines, serial.lines);
    EXPECT_EQ(ahead.statuses, serial.statuses);
    EXPECT_EQ(ahead.events, serial.events);
    EXPECT_EQ(ahead.progress, serial.progress);
    EXPECT_EQ(ahead.caption, serial.caption);
    EXPECT_EQ(ahead.yields, serial.yields);
}

TEST(ReadAhead, RunsShowAndLeaveWhatTheWalkAloneDoesOverRandomTrees) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        RandomPair pair = randomPair(seed, 40, 400);
        for (RunKind kind : {RunKind::Check, RunKind::Update}) {
            TempTree alone;
            makePair(pair, alone);
            Shown serial = runOver(alone, kind, 1);
            ASSERT_FALSE(serial.lines.empty()) << "a tree without differences shows nothing";
            for (std::size_t readers : {2, 8}) {
                SCOPED_TRACE("seed " + std::to_string(seed) +
                             (kind == RunKind::Check ? ", check" : ", update") + ", " +
                             std::to_string(readers) + " readers");
                // An update changes its target, so each run needs a freshly made pair.
                TempTree read;
                makePair(pair, read);
                expectShownAlike(runOver(read, kind, readers), serial);
                EXPECT_EQ(snapshot(read, "dst"), snapshot(alone, "dst"));
            }
        }
    }
}

// Folders with many files are shared between readers, and those with more than a reader holds ahead of the
// walk are read through a ring that the walk frees as it goes.
TEST(ReadAhead, LargeFoldersShowWhatTheWalkAloneShows) {
    TempTree alone;
    for (int i = 0; i < 2500; ++i) {
        std::string name = "big/f" + std::to_string(i);
        alone.file("src/" + name, "abc", timeAt(1'650'000'000));
        // File 7 has no target, file 11 is one byte longer there, file 13 is 100 nanoseconds
        // newer. 358 files are missing and 195 more differ in length, 553 in all, hence the bound
        // of 500 below.
        if (i % 7 != 0)
            alone.file("dst/" + name, i % 11 == 0 ? "abcd" : "abc",
                       timeAt(1'650'000'000, i % 13 == 0 ? 100 : 0));
    }
    Shown serial = runOver(alone, RunKind::Check, 1);
    ASSERT_GT(serial.lines.size(), 500u);
    for (int round = 0; round < 2; ++round)
        expectShownAlike(runOver(alone, RunKind::Check, 8), serial);
}

} // namespace
} // namespace kvl::test
