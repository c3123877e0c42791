/*
 * Runs whole updates from src to dst and checks what the user would see and what is left on disk:
 * report lines, status texts, message boxes, bytes and times. The first test drives a table of
 * file states, and the rest build small trees for agreement, size differences, copy errors and
 * folders that cannot be made. Answers to prompts are queued before update() is called, since the
 * run takes them as it goes. The order of the expected lines is part of the check, so it has to
 * follow the walk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "copy_test_support.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

// T1 lies before T2, and both carry fractions of a second, so a copy that kept whole seconds alone
// would fail the time checks.
const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'111);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'222);

struct FileCase {
    const char* name;
    const char* path; // below both roots
    const char* sourceBytes;
    fs::FileTime sourceTime;
    const char* targetBytes; // null: no target
    fs::FileTime targetTime;
    const char* line; // S and T stand for the source and target file; null: no line
    const char* bytesAfter;
    fs::FileTime timeAfter;
};

// The first three rows are copied, and the copy takes the source's time. The older source and the
// equal time with another length are reported and left alone, and the identical pair gives no
// line.
const FileCase Cases[] = {
    {"missing file", "a-missing.txt", "new", T2, nullptr, {}, "√更新正确 S", "new", T2},
    {"missing folder", "b-folder/inner.txt", "inner", T2, nullptr, {}, "√更新正确 S", "inner", T2},
    {"newer source", "c-newer.txt", "newer", T2, "old", T1, "√更新正确 S", "newer", T2},
    {"older source", "d-older.txt", "older", T1, "kept", T2, "×旧文件,未更新 S", "kept", T2},
    {"equal time, other length", "e-size.txt", "longer", T2, "short", T2, "S 时间==但,大小<> T", "short", T2},
    {"identical", "f-same.txt", "same", T2, "same", T2, nullptr, "same", T2},
};

// Puts in the paths in one pass, so an S or T inside a path is not expanded again. Going byte by
// byte leaves the Chinese text whole, since in UTF-8 no byte of a multi-byte character equals an
// ASCII letter.
std::string expandedLine(std::string_view pattern, const std::string& source, const std::string& target) {
    std::string out;
    for (char c : pattern)
        out += c == 'S' ? source : c == 'T' ? target : std::string(1, c);
    return out;
}

TEST(UpdateRun, CopiesWhatIsNewerOrMissingAndReportsIt) {
    Trees trees;
    for (const FileCase& row : Cases) {
        trees.tree.file(std::string("src/") + row.path, row.sourceBytes, row.sourceTime);
        if (row.targetBytes)
            trees.tree.file(std::string("dst/") + row.path, row.targetBytes, row.targetTime);
    }
    trees.tree.folder("src/g-empty");

    trees.update();

    // The root's files come first, then those of b-folder: the walk is breadth-first.
    std::vector<std::string> lines, statuses;
    // f-same.txt has to stay out of this list: its line is null and cannot be made into a
    // string_view.
    for (const char* path :
         {"a-missing.txt", "c-newer.txt", "d-older.txt", "e-size.txt", "b-folder/inner.txt"})
        for (const FileCase& row : Cases)
            if (row.path == std::string(path)) {
                lines.push_back(expandedLine(row.line, trees.source(path), trees.target(path)));
                // The check mark stands for a file that was copied, and each of those has a status
                // text too.
                if (std::string_view(row.line).starts_with("√"))
                    statuses.push_back(line("正在COPY:", trees.source(path)));
            }
    EXPECT_EQ(trees.window.lines(), lines);
    EXPECT_EQ(trees.window.statuses, statuses);
    EXPECT_EQ(trees.window.reportCaption, "Korvalinde情况报告..5条信息");
    EXPECT_TRUE(trees.desktop.messages.empty());
    for (const FileCase& row : Cases) {
        SCOPED_TRACE(row.name);
        std::string relative = std::string("dst/") + row.path;
        EXPECT_EQ(trees.tree.read(relative), row.bytesAfter);
        EXPECT_EQ(trees.tree.facts(relative).modified, row.timeAfter);
    }
    EXPECT_TRUE(trees.tree.exists("dst/g-empty")) << "an empty folder gets its counterpart";

    // The copies took their sources' times, so the check finds just the two pairs the update left
    // as they were.
    trees.check();
    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{trees.source("d-older.txt") + " 时间< " + trees.target("d-older.txt"),
                                        trees.source("e-size.txt") + " 时间==但,大小<> " +
                                            trees.target("e-size.txt")}));
}

TEST(UpdateRun, IdenticalTreesEndWithTheAgreementBox) {
    Trees trees;
    trees.tree.file("src/x/same.txt", "same", T1);
    trees.tree.file("dst/x/same.txt", "same", T1);
    trees.tree.file("src/empty", "", T1);
    trees.tree.file("dst/empty", "", T1);
    trees.desktop.answer(Answer::Ok);

    trees.update();

    EXPECT_TRUE(trees.window.lines().empty());
    EXPECT_TRUE(trees.window.statuses.empty());
    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
    EXPECT_EQ(trees.desktop.messages[0].buttons, Buttons::Ok);
}

// The old update said the trees agree when all it saw were such pairs.
TEST(UpdateRun, PairsOfEqualTimeAndOtherLengthGetTheCheckRunsLineAndNoCopy) {
    Trees trees;
    trees.tree.file("src/size.txt", "longer", T1);
    trees.tree.file("dst/size.txt", "short", T1);

    trees.update();

    EXPECT_EQ(trees.window.lines(), std::vector<std::string>{trees.source("size.txt") + " 时间==但,大小<> " +
                                                             trees.target("size.txt")});
    EXPECT_EQ(trees.window.reportCaption, "Korvalinde情况报告..1条信息");
    EXPECT_TRUE(trees.desktop.messages.empty());
    EXPECT_TRUE(trees.window.statuses.empty());
    EXPECT_EQ(trees.tree.read("dst/size.txt"), "short");
}

TEST(UpdateRun, AbortAtACopyErrorStopsTheRun) {
    Trees trees;
    trees.tree.file("src/a.txt", "a", T2);
    trees.tree.file("src/b.txt", "b", T2);
    trees.tree.file("src/later/c.txt", "c", T2);
    // The copy of a.txt fails on this folder because it is not empty, and the abort comes before
    // b.txt or the folder "later" is reached.
    trees.tree.folder("dst/a.txt/blocked");
    trees.desktop.answer(Answer::Abort);

    trees.update();

    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{line("×更新出错,中断!!! ", trees.source("a.txt")), "!!用户中断!!"}));
    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.desktop.messages[0].text, copyErrorText("错误75#,路径/文件访问错误"));
    EXPECT_EQ(trees.window.reportCaption, "Korvalinde情况报告..2条信息");
    EXPECT_FALSE(trees.tree.exists("dst/b.txt"));
    EXPECT_FALSE(trees.tree.exists("dst/later"));
    // The status is shown before the copy is tried, so the file that failed has one as well.
    EXPECT_EQ(trees.window.statuses, std::vector<std::string>{line("正在COPY:", trees.source("a.txt"))});
}

// A blocked folder with two levels below it: the old run asked again for each and said nothing of them.
TEST(UpdateRun, CancelAtTheFolderPromptLeavesOutItsSubtreeWithOnePromptAndALinePerFolder) {
    Trees trees;
    trees.tree.file("src/x/f1.txt", "1", T2);
    trees.tree.file("src/x/y/f2.txt", "2", T2);
    trees.tree.file("src/x/y/z/f3.txt", "3", T2);
    // xy begins with the name of the blocked folder but lies outside it: what is left out has to
    // go by x/ and not by x.
    trees.tree.file("src/xy/f4.txt", "4", T2);
    trees.tree.file("src/w.txt", "w", T2);
    trees.tree.file("dst/x", "a file where the folder should be", T1);
    // One answer for three folders: y and z must be left out without asking.
    trees.desktop.answer(Answer::Cancel);

    trees.update();

    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.desktop.messages[0].text, folderErrorText(trees.target("x/")));
    // x/ is reported at its own level, before the files of xy; y and z lie deeper and come after
    // them.
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source("w.txt")),
                                                              line("×目录未建立 ", trees.target("x/")),
                                                              line("√更新正确 ", trees.source("xy/f4.txt")),
                                                              line("×目录未建立 ", trees.target("x/y/")),
                                                              line("×目录未建立 ", trees.target("x/y/z/"))}));
    EXPECT_EQ(trees.window.reportCaption, "Korvalinde情况报告..5条信息");
    EXPECT_EQ(trees.window.statuses,
              (std::vector<std::string>{line("正在COPY:", trees.source("w.txt")),
                                        line("正在COPY:", trees.source("xy/f4.txt"))}));
    EXPECT_EQ(trees.tree.read("dst/x"), "a file where the folder should be");
}

TEST(UpdateRun, RetryAfterTheBlockingFileWasReplacedByAFolderGoesOnWithoutAnotherPrompt) {
    Trees trees;
    trees.tree.file("src/x/f1.txt", "1", T2);
    trees.tree.file("src/x/y/f2.txt", "2", T2);
    const std::string blocker = trees.tree.file("dst/x", "a file where the folder should be", T1);
    // The action given with the answer clears the way, so the retry finds a folder where the file
    // was and the run can make y below it.
    trees.desktop.answer(Answer::Retry, [&] {
        ASSERT_TRUE(std::filesystem::remove(blocker));
        trees.tree.folder("dst/x");
    });

    trees.update();

    EXPECT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{line("√更新正确 ", trees.source("x/f1.txt")),
                                        line("√更新正确 ", trees.source("x/y/f2.txt"))}));
    EXPECT_EQ(trees.tree.read("dst/x/f1.txt"), "1");
    EXPECT_EQ(trees.tree.read("dst/x/y/f2.txt"), "2");
}

} // namespace
} // namespace kvl::test
