// The time rule of the comparison: times far from 1970 either way, and file systems that keep coarse times.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/compare.h"
#include "far_moments.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

constexpr std::int64_t Billion = 1'000'000'000;
const fs::TimeResolution Exact = fs::ExactTimes;
const fs::TimeResolution Fat{2 * Billion};
const fs::TimeResolution Exfat{10'000'000};

fs::FileFacts facts(fs::FileTime modified, std::uint64_t length = 3) {
    return fs::FileFacts{modified, length};
}

CompareResult compared(fs::FileTime source, fs::FileTime target, fs::TimeResolution resolution,
                       std::uint64_t targetLength = 3) {
    return CompareFacts(0, facts(source), 0, facts(target, targetLength), resolution);
}

TEST(TimeRule, TimesCloserThanTheCoarserResolutionAreTheSame) {
    struct Row {
        const char* name;
        fs::FileTime source;
        fs::FileTime target;
        fs::TimeResolution resolution;
        std::uint64_t targetLength;
        CompareResult result;
    };
    const fs::FileTime base = timeAt(1'700'000'001, 200'000'000);
    const std::vector<Row> rows = {
        {"FAT, 1.9 s apart", timeAt(1'700'000'003, 100'000'000), base, Fat, 3, Same},
        {"FAT, 1.9 s apart the other way", base, timeAt(1'700'000'003, 100'000'000), Fat, 3, Same},
        {"FAT, 1.9 s apart, other length", timeAt(1'700'000'003, 100'000'000), base, Fat, 4, SizeDiffers},
        {"FAT, 2.1 s apart", timeAt(1'700'000'003, 300'000'000), base, Fat, 3, SourceNewer},
        {"FAT, 2.1 s apart the other way", base, timeAt(1'700'000'003, 300'000'000), Fat, 3, SourceOlder},
        {"FAT, exactly 2 s apart", timeAt(1'700'000'003, 200'000'000), base, Fat, 3, SourceNewer},
        {"FAT, 1 ns short of 2 s", timeAt(1'700'000'003, 199'999'999), base, Fat, 3, Same},
        {"exFAT, 9 ms apart", timeAt(1'700'000'001, 209'000'000), base, Exfat, 3, Same},
        {"exFAT, 11 ms apart", timeAt(1'700'000'001, 211'000'000), base, Exfat, 3, SourceNewer},
        {"exFAT, 9 ms apart across a second", timeAt(1'700'000'002, 4'000'000),
         timeAt(1'700'000'001, 995'000'000), Exfat, 3, Same},
        {"exact, one tick apart", timeAt(1'700'000'001, 200'000'000 + fs::TimeTick), base, Exact, 3,
         SourceNewer},
        {"exact, one tick apart the other way", base, timeAt(1'700'000'001, 200'000'000 + fs::TimeTick),
         Exact, 3, SourceOlder},
        {"exact, equal", base, base, Exact, 3, Same},
        {"exact, equal, other length", base, base, Exact, 4, SizeDiffers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(compared(row.source, row.target, row.resolution, row.targetLength), row.result);
    }
}

TEST(TimeRule, TheCoarserOfTwoResolutionsCounts) {
    EXPECT_EQ(fs::coarser(Exact, Fat), Fat);
    EXPECT_EQ(fs::coarser(Fat, Exfat), Fat);
    EXPECT_EQ(fs::coarser(Exfat, Exact), Exfat);
    EXPECT_EQ(fs::coarser(Exact, Exact), Exact);
}

// The later time is always the newer one, on exact file systems and on FAT alike.
TEST(TimeRule, TimesFarFrom1970CompareInTheirOrder) {
    const std::vector<Moment>& moments = FarMoments;
    for (fs::TimeResolution resolution : {Exact, Fat}) {
        for (std::size_t i = 0; i < moments.size(); ++i) {
            for (std::size_t j = 0; j < moments.size(); ++j) {
                SCOPED_TRACE(std::string(moments[i].name) + " against " + moments[j].name +
                             (resolution == Fat ? " on FAT" : ""));
                CompareResult expected = i == j ? Same : i < j ? SourceOlder : SourceNewer;
                EXPECT_EQ(compared(moments[i].time, moments[j].time, resolution), expected);
            }
        }
    }
}

// Whatever a file system hands back, the comparison has an answer and no overflow on the way to it.
TEST(TimeRule, TheEndsOfTheRangeCompareWithoutOverflow) {
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t least = std::numeric_limits<std::int64_t>::min();
    const fs::FileTime latest{most, 999'999'999};
    const fs::FileTime earliest{least, 0};
    for (fs::TimeResolution resolution : {Exact, Fat, fs::TimeResolution{most}}) {
        SCOPED_TRACE(resolution.nanoseconds);
        EXPECT_EQ(compared(latest, earliest, resolution), SourceNewer);
        EXPECT_EQ(compared(earliest, latest, resolution), SourceOlder);
        EXPECT_EQ(compared(latest, latest, resolution), Same);
        EXPECT_EQ(compared(fs::FileTime{most, 0}, fs::FileTime{most - 1, 999'999'999}, resolution),
                  resolution == Exact ? SourceNewer : Same);
    }
}

TEST(TimeRule, SecondsAndNanosecondsAreNormalisedToThePlatformsTick) {
    struct Row {
        std::int64_t seconds;
        std::int64_t nanoseconds;
        fs::FileTime expected;
    };
    const std::uint32_t tick = fs::TimeTick;
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t least = std::numeric_limits<std::int64_t>::min();
    const std::vector<Row> rows = {
        {5, 123'456'789, {5, 123'456'789 - 123'456'789 % tick}},
        {-1, 500'000'000, {-1, 500'000'000}},
        {0, -1, {-1, Billion - tick}},
        {3, 2 * Billion + 7, {5, 7 - 7 % tick}},
        {-3, -2 * Billion, {-5, 0}},
        {most, Billion, {most, Billion - tick}},
        {least, -1, {least, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.seconds) + " s " + std::to_string(row.nanoseconds) + " ns");
        fs::FileTime time = fs::fileTimeFromUnix(row.seconds, row.nanoseconds);
        EXPECT_EQ(time.seconds, row.expected.seconds);
        EXPECT_EQ(time.nanoseconds, row.expected.nanoseconds);
    }
}

} // namespace
} // namespace kvl::test
