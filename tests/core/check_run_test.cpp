/*
 * Runs CheckTree over real file pairs and compares what the recording window received: report
 * lines, status texts, caption and the order of events. Each test writes its pairs through
 * PairsFixture before it calls check(), since the walk reads them from disk. Three tests share
 * Table, so a changed row can alter the expected lines, the count in the caption and the statuses
 * together.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "check_fixture.h"

namespace kvl::test {
namespace {

// The quarter second leaves room on both sides: the target of "newer" is 1 ns earlier and that of
// "older" 100 ns later, all within one second, so whole seconds alone could not tell them apart.
const fs::FileTime Base = timeAt(1'650'000'000, 250'000'000);

struct Pair {
    const char* path; // below both roots, '/' separated
    const char* sourceBytes;
    fs::FileTime sourceTime;
    std::optional<const char*> targetBytes; // nullopt: no target file
    fs::FileTime targetTime;
    const char* line; // with S, T for the roots and / for the separator; "" for no line
};

struct PairsFixture : CheckFixture {
    explicit PairsFixture(const std::vector<Pair>& pairs) {
        for (const Pair& pair : pairs) {
            tree.file(std::string("src/") + pair.path, pair.sourceBytes, pair.sourceTime);
            // Tests for nullopt, not for emptiness: an empty string would still make a target, of
            // zero bytes.
            if (pair.targetBytes)
                tree.file(std::string("dst/") + pair.path, *pair.targetBytes, pair.targetTime);
        }
    }
};

// In walk order; names without the capitals S and T, which expand replaces.
const std::vector<Pair> Table = {
    {"missing", "abc", Base, std::nullopt, {}, "Smissing 无对应文件 "},
    {"newer", "abc", Base, "abc", timeAt(1'650'000'000, 249'999'999), "Snewer 时间> Tnewer"},
    // 100 ns: one tick of Windows's file times, the coarser of the two platforms.
    {"older", "abc", Base, "abc", timeAt(1'650'000'000, 250'000'100), "Solder 时间< Tolder"},
    {"equal", "abc", Base, "xyz", Base, ""},
    {"size", "abc", Base, "abcd", Base, "Ssize 时间==但,大小<> Tsize"},
    {"d/f1", "abc", Base, std::nullopt, {}, "Sd/f1 无对应文件 "},
    {"d/e/f2", "abc", Base, std::nullopt, {}, "Sd/e/f2 无对应文件 "},
};

TEST(CheckTree, WritesTheLineOfEachDifferenceByteForByte) {
    PairsFixture run(Table);
    // Entries found only in the target must add no line, as expected is built from Table alone.
    run.tree.file("dst/only in target", "x", Base);
    run.tree.file("dst/folder only in target/x", "x", Base);

    run.check();

    // "equal" has an empty line and is skipped, which leaves 6 of the 7 rows, the count in the
    // caption.
    Lines expected;
    for (const Pair& pair : Table)
        if (*pair.line)
            expected.push_back(expand(pair.line, run.roots));
    EXPECT_EQ(run.window.lines(), expected);
    EXPECT_EQ(run.window.reportCaption, "检查文件新旧情况报告..6条信息");
    EXPECT_EQ(run.window.events, (Lines{"begin", "end", "showReport"}));
}

TEST(CheckTree, ShowsEveryFileInTheStatusBoxInWalkOrder) {
    PairsFixture run(Table);
    run.check();
    const Lines expected = {
        expand("正在检查:Sequal", run.roots),  expand("正在检查:Smissing", run.roots),
        expand("正在检查:Snewer", run.roots),  expand("正在检查:Solder", run.roots),
        expand("正在检查:Ssize", run.roots),   expand("正在检查:Sd/f1", run.roots),
        expand("正在检查:Sd/e/f2", run.roots),
    };
    EXPECT_EQ(run.window.statuses, expected);
}

TEST(CheckTree, SaysTheTreesAgreeWhenNoFileDiffers) {
    PairsFixture run({{"a", "abc", Base, "abc", Base, ""}, {"d/b", "abc", Base, "xyz", Base, ""}});
    // Scripted before the run, because agreement ends in a message box that takes this answer
    // instead of in a report.
    run.desktop.answer(Answer::Ok);
    run.check();
    EXPECT_EQ(run.window.list.ReportLineCount(), 0u);
    ASSERT_EQ(run.desktop.messages.size(), 1u);
    EXPECT_EQ(run.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
    EXPECT_EQ(run.window.events, (Lines{"begin", "end", "hideProgress"}));
}

TEST(CheckTree, StopKeepsTheLineOfTheFileInHandAndReportsNothingLater) {
    PairsFixture run(Table);
    // The walk begins with "equal", which gives no line, so the second yield falls on "missing".
    // Its line stays, the stop line follows, and the caption counts both.
    run.desktop.onYield = [&](int count) {
        if (count == 2)
            run.window.stop();
    };
    run.check();
    EXPECT_EQ(run.window.lines(), (Lines{expand("Smissing 无对应文件 ", run.roots), "!!用户中断!!"}));
    EXPECT_EQ(run.window.statuses.back(), expand("正在检查:Smissing", run.roots));
    EXPECT_EQ(run.window.reportCaption, "检查文件新旧情况报告..2条信息");
}

} // namespace
} // namespace kvl::test
