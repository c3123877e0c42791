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

// Nanoseconds in a second, held in 64 bits because the distances built from it do not fit in 32:
// eight hours come to 28'800'000'000'000.
constexpr std::int64_t Billion = 1'000'000'000;
const fs::TimeResolution Exact = fs::ExactTimes;
const fs::TimeResolution Fat{2 * Billion};
const fs::TimeResolution Exfat{10'000'000};

// The source has the default length in each comparison here, so a target given length 4 is what
// makes a pair differ in size.
fs::FileFacts facts(fs::FileTime modified, std::uint64_t length = 3) {
    return fs::FileFacts{modified, length};
}

CompareResult compared(fs::FileTime source, fs::FileTime target, fs::TimeResolution resolution,
                       std::uint64_t targetLength = 3) {
    return CompareFacts(0, facts(source), 0, facts(target, targetLength), resolution);
}

// The limit is exclusive: times less than one step apart are the same in either direction, and a
// full step already makes one of them newer. The length decides only once the times agree.
TEST(TimeRule, TimesCloserThanTheCoarserResolutionAreTheSame) {
    struct Row {
        const char* name;
        fs::FileTime source;
        fs::FileTime target;
        fs::TimeResolution resolution;
        std::uint64_t targetLength;
        CompareResult result;
    };
    // The fraction matters: 1.9 s later is 1'700'000'003.1, whose whole seconds lie two above
    // these, so a rule that looked at seconds alone would call the pair different on FAT.
    const fs::FileTime base = timeAt(1'700'000'001, 200'000'000);
    // In the exFAT pair across a second, 2.004 s less 1.995 s leaves 9 ms, although the nanosecond
    // fields alone are far apart: the distance has to take in seconds and nanoseconds together.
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

// A stick written in another time zone: with a shift of N hours set, times exactly N hours apart either way,
// within the step of the coarse file system, are the same time; nothing else is, and exact file systems
// keep their exact rule.
TEST(TimeRule, AShiftOfExactlyTheGivenHoursIsTheSameTimeOnCoarseFileSystems) {
    struct Row {
        const char* name;
        std::int64_t apart; // nanoseconds, source later than target
        fs::TimeResolution resolution;
        // 0 sets no shift. A positive number covers both directions, a source that is later and
        // one that is earlier.
        std::int32_t hours;
        CompareResult result;
    };
    constexpr std::int64_t Hour = 3600 * Billion;
    // The allowance is N hours give or take less than one step: 8 h less 1.9 s is Same, 8 h less 2
    // s falls back to the ordinary order. Multiples and parts of the shift get none (16 h and 1 h
    // under shift 8), while the plain rule stays in force beside it, so 1 s apart is still Same.
    const std::vector<Row> rows = {
        {"FAT, 8 h apart, shift 8", 8 * Hour, Fat, 8, Same},
        {"FAT, 8 h apart the other way, shift 8", -8 * Hour, Fat, 8, Same},
        {"FAT, 8 h + 1.9 s, shift 8", 8 * Hour + 1'900'000'000, Fat, 8, Same},
        {"FAT, 8 h - 1.9 s, shift 8", 8 * Hour - 1'900'000'000, Fat, 8, Same},
        {"FAT, 8 h + 2 s, shift 8", 8 * Hour + 2 * Billion, Fat, 8, SourceNewer},
        {"FAT, 8 h - 2 s, shift 8", 8 * Hour - 2 * Billion, Fat, 8, SourceNewer},
        {"FAT, -8 h - 2 s, shift 8", -8 * Hour - 2 * Billion, Fat, 8, SourceOlder},
        {"FAT, 7 h apart, shift 8", 7 * Hour, Fat, 8, SourceNewer},
        {"FAT, 16 h apart, shift 8", 16 * Hour, Fat, 8, SourceNewer},
        {"FAT, 1 h apart, shift 8", Hour, Fat, 8, SourceNewer},
        {"FAT, 1 s apart, shift 8", Billion, Fat, 8, Same},
        {"FAT, 8 h apart, no shift", 8 * Hour, Fat, 0, SourceNewer},
        {"FAT, 1 h apart, shift 1", -Hour, Fat, 1, Same},
        {"exFAT, 2 h + 9 ms, shift 2", 2 * Hour + 9'000'000, Exfat, 2, Same},
        {"exFAT, 2 h + 11 ms, shift 2", 2 * Hour + 11'000'000, Exfat, 2, SourceNewer},
        {"exact, 8 h apart, shift 8", 8 * Hour, Exact, 8, SourceNewer},
    };
    const fs::FileTime target = timeAt(1'700'000'000, 500'000'000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The whole distance goes into the nanoseconds and the conversion carries it over to the
        // seconds. For -8 h the result has 28'800 seconds less and the same fraction, 500'000'000.
        const fs::FileTime source = fs::fileTimeFromUnix(target.seconds, target.nanoseconds + row.apart);
        EXPECT_EQ(CompareFacts(0, facts(source), 0, facts(target), row.resolution, TimeShift{row.hours}),
                  row.result);
        EXPECT_EQ(CompareFacts(0, facts(source), 0, facts(target, 4), row.resolution, TimeShift{row.hours}),
                  row.result == Same ? SizeDiffers : row.result)
            << "a shifted time is the same time, so the length decides";
    }
}

// At the ends of what a time holds, a shift that would leave the range is no shift.
TEST(TimeRule, AShiftNeverOverflowsATime) {
    const fs::FileTime latest{std::numeric_limits<std::int64_t>::max(), 0};
    const fs::FileTime earliest{std::numeric_limits<std::int64_t>::min(), 0};
    // Moving either end outward by 26 h has no 64-bit result, and signed overflow is undefined in
    // C++. The order must come out as it would without a shift.
    EXPECT_EQ(CompareFacts(0, facts(latest), 0, facts(earliest), Fat, TimeShift{26}), SourceNewer);
    EXPECT_EQ(CompareFacts(0, facts(earliest), 0, facts(latest), Fat, TimeShift{26}), SourceOlder);
}

TEST(TimeRule, TheCoarserOfTwoResolutionsCounts) {
    EXPECT_EQ(fs::coarser(Exact, Fat), Fat);
    EXPECT_EQ(fs::coarser(Fat, Exfat), Fat);
    EXPECT_EQ(fs::coarser(Exfat, Exact), Exfat);
    EXPECT_EQ(fs::coarser(Exact, Exact), Exact);
}

// The later time is always the newer one, on exact file systems and on FAT alike.
TEST(TimeRule, TimesFarFrom1970CompareInTheirOrder) {
    // The expected result is read off the positions, so the moments must stand in the list from
    // earliest to latest, with at least two seconds between neighbours: a closer pair would be
    // Same on FAT and fail there.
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
    // The last step is the largest the type holds, about 292 years in nanoseconds, so arithmetic
    // with the step can overflow as well as arithmetic with the times.
    for (fs::TimeResolution resolution : {Exact, Fat, fs::TimeResolution{most}}) {
        SCOPED_TRACE(resolution.nanoseconds);
        // Subtracting these seconds in 64 bits would wrap to -1, which is within FAT's two seconds
        // and would pass for Same.
        EXPECT_EQ(compared(latest, earliest, resolution), SourceNewer);
        EXPECT_EQ(compared(earliest, latest, resolution), SourceOlder);
        EXPECT_EQ(compared(latest, latest, resolution), Same);
        // One nanosecond lies between these two although their seconds differ: newer under exact
        // times, the same time under both other steps.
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
    // Nanoseconds end up between 0 and 999'999'999, rounded down to a tick, before 1970 too: with
    // a tick of 100, 123'456'789 becomes 123'456'700 and one nanosecond before zero becomes second
    // -1 with 999'999'900. Where the carry would push the seconds out of range, the result stays
    // at that end: most with its last tick, least with 0.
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
