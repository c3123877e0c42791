#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content_check_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'650'000'000, 250'000'000);
constexpr std::size_t MiB = 1024 * 1024;
// Three pieces of a read and a half: the middle and the last byte lie in pieces of their own.
constexpr std::size_t Long = 2 * MiB + MiB / 2;

struct Pair {
    const char* path; // below both roots, '/' separated
    std::string sourceBytes;
    std::optional<std::string> targetBytes; // nullopt: no target file
    fs::FileTime targetTime;
    const char* line; // with S, T for the roots and / for the separator; "" for no line
};

// In walk order; names without the capitals S and T, which expand replaces.
const std::vector<Pair>& table() {
    static const std::vector<Pair> pairs = {
        {"empty", "", "", Base, ""},
        {"end", patterned(Long), patterned(Long, {Long - 1}), Base, "Send 时间大小相同,内容不同 Tend"},
        {"middle", patterned(Long), patterned(Long, {Long / 2}), Base,
         "Smiddle 时间大小相同,内容不同 Tmiddle"},
        {"missing", "abc", std::nullopt, {}, "Smissing 无对应文件 "},
        {"newer", "abc", "abc", timeAt(1'650'000'000, 249'999'900), "Snewer 时间> Tnewer"},
        {"one piece", patterned(MiB), patterned(MiB), Base, ""},
        {"piece edge", patterned(2 * MiB), patterned(2 * MiB, {MiB}), Base,
         "Spiece edge 时间大小相同,内容不同 Tpiece edge"},
        {"same", patterned(Long), patterned(Long), Base, ""},
        {"size", "abc", "abcd", Base, "Ssize 时间==但,大小<> Tsize"},
        {"small", "abc", "abd", Base, "Ssmall 时间大小相同,内容不同 Tsmall"},
        {"start", patterned(Long), patterned(Long, {0}), Base, "Sstart 时间大小相同,内容不同 Tstart"},
        {"d/deeper", "xyz", "xya", Base, "Sd/deeper 时间大小相同,内容不同 Td/deeper"},
        {"d/e/same", "xyz", "xyz", Base, ""},
    };
    return pairs;
}

struct PairsFixture : ContentCheckFixture {
    explicit PairsFixture(const std::vector<Pair>& pairs) {
        for (const Pair& pair : pairs) {
            tree.file(std::string("src/") + pair.path, pair.sourceBytes, Base);
            if (pair.targetBytes)
                tree.file(std::string("dst/") + pair.path, *pair.targetBytes, pair.targetTime);
        }
    }
};

TEST(ContentCheckTree, ReportsTheChecksLinesAndEveryPairWhoseBytesDiffer) {
    PairsFixture run(table());
    run.contentCheck();
    Lines expected;
    for (const Pair& pair : table())
        if (*pair.line)
            expected.push_back(expand(pair.line, run.roots));
    EXPECT_EQ(run.window.lines(), expected);
    EXPECT_EQ(run.window.reportCaption, "按内容检查文件情况报告..9条信息");
    EXPECT_EQ(run.window.events, (Lines{"begin", "end", "showReport"}));
    ASSERT_FALSE(run.window.progress.empty());
    EXPECT_EQ(run.window.progress.back().value, run.window.progress.back().maximum);
}

TEST(ContentCheckTree, SaysTheTreesAgreeWhenEveryByteDoes) {
    PairsFixture run({{"a", patterned(Long), patterned(Long), Base, ""}, {"d/b", "", "", Base, ""}});
    run.desktop.answer(Answer::Ok);
    run.contentCheck();
    EXPECT_EQ(run.window.list.ReportLineCount(), 0u);
    ASSERT_EQ(run.desktop.messages.size(), 1u);
    EXPECT_EQ(run.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
}

// The run's own thread compares when it reads alone, so the turn between two pieces is where the stop falls.
TEST(ContentCheckTree, AStopMidFileEndsThePairThereWithoutItsLine) {
    PairsFixture run(
        {{"a", patterned(Long), patterned(Long, {Long - 1}), Base, ""}, {"b", "abc", std::nullopt, {}, ""}});
    run.readers = 1;
    run.stopMidFile();
    run.contentCheck();
    EXPECT_EQ(run.window.lines(), (Lines{"!!用户中断!!"}));
    EXPECT_EQ(run.window.reportCaption, "按内容检查文件情况报告..1条信息");
    EXPECT_EQ(run.window.statuses, (Lines{expand("正在检查:Sa", run.roots)}));
}

} // namespace
} // namespace kvl::test
