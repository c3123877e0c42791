/*
 * Runs the update against targets that a missing write bit or a folder in the way keeps from being
 * replaced at once, and checks the prompts, the report lines and the bytes left behind. Each test
 * builds both trees through Trees, queues its answers before the run, and then reads what the
 * window and the desktop recorded. Answers are used up as the prompts come, so they must be queued
 * in the order of the walk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'111);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'222);

TEST(UpdateRun, IgnoreAndDeclineGiveTheNotCopiedLineAndTheRunGoesOn) {
    Trees trees;
    trees.tree.file("src/a.txt", "a", T2);
    trees.tree.file("src/b.txt", "b", T2);
    trees.tree.file("src/c.txt", "c", T2);
    // A folder with something in it cannot be replaced by a file, so the copy of a.txt fails and
    // takes the first answer; the read-only b.txt takes the second.
    trees.tree.folder("dst/a.txt/blocked");
    trees.tree.file("dst/b.txt", "old", T1);
    ASSERT_EQ(::chmod(trees.tree.path("dst/b.txt").c_str(), 0444), 0);
    trees.desktop.answer(Answer::Ignore);
    trees.desktop.answer(Answer::Cancel);

    trees.update();

    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("×更新出错!!! ", trees.source("a.txt")),
                                                              line("×更新出错!!! ", trees.source("b.txt")),
                                                              line("√更新正确 ", trees.source("c.txt"))}));
    EXPECT_EQ(trees.tree.read("dst/b.txt"), "old");
}

// The old run took a leading dot for the hidden attribute: every changed dot-file stopped at a prompt whose
// OK could not clear it.
TEST(UpdateRun, DotFilesAreCopiedWithoutAPromptAndOnlyAReadOnlyTargetAsks) {
    Trees trees;
    trees.tree.file("src/.bashrc", "new rc", T2);
    trees.tree.file("dst/.bashrc", "old rc", T1);
    trees.tree.file("src/.config/app.conf", "new conf", T2);
    trees.tree.file("dst/.config/app.conf", "old conf", T1);
    trees.tree.file("src/.locked", "new", T2);
    trees.tree.file("dst/.locked", "old", T1);
    ASSERT_EQ(::chmod(trees.tree.path("dst/.locked").c_str(), 0444), 0);
    // One answer for three changed dot-files: just the target without a write bit may ask.
    trees.desktop.answer(Answer::Cancel);

    trees.update();

    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.desktop.messages[0].text, attributeText(trees.target(".locked")));
    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{line("√更新正确 ", trees.source(".bashrc")),
                                        line("×更新出错!!! ", trees.source(".locked")),
                                        line("√更新正确 ", trees.source(".config/app.conf"))}));
    EXPECT_EQ(trees.tree.read("dst/.bashrc"), "new rc");
    EXPECT_EQ(trees.tree.read("dst/.config/app.conf"), "new conf");
    EXPECT_EQ(trees.tree.read("dst/.locked"), "old");
}

// Kept off the wine run, as the check's folder of 40,000 files: wine takes minutes to make them.
TEST(UpdateRun, AnAbortPastTheOldListCapacityKeepsTheAbortAndStopLines) {
    Trees trees;
    const int older = 33'000;
    for (int i = 0; i < older; ++i) {
        const std::string name = "many/f" + std::to_string(i);
        // The source is older than the target, so each pair adds a line without a copy.
        trees.tree.file("src/" + name, "", T1);
        trees.tree.file("dst/" + name, "", T2);
    }
    trees.tree.file("src/zz/last", "new", T2);
    trees.tree.folder("dst/zz/last/blocked");
    trees.desktop.answer(Answer::Abort);

    trees.update();

    const std::vector<std::string> lines = trees.window.lines();
    // One line for each older pair, then the abort line and the stop line: 33'000 + 2 = 33'002,
    // the number in the caption.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(older + 2));
    // A search backwards from position 0 can match only there, so this tests the prefix.
    EXPECT_EQ(lines[older - 1].rfind("×旧文件,未更新 ", 0), 0u);
    EXPECT_EQ(lines[older], line("×更新出错,中断!!! ", trees.source("zz/last")));
    EXPECT_EQ(lines[older + 1], "!!用户中断!!");
    EXPECT_EQ(trees.window.reportCaption, "Korvalinde情况报告..33002条信息");
}

} // namespace
} // namespace kvl::test
