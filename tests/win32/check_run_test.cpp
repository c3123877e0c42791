// A check run of the real program on real trees, driven from outside: the idle window, the report of a check
// with differences, the box when the trees agree, a stop in the middle of a run.
#include <gtest/gtest.h>

#include "running_program.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

const fs::FileTime Older = timeAt(1'600'000'000);
const fs::FileTime Newer = timeAt(1'700'000'000);

struct Trees {
    TempTree tree;
    std::string source = folderPath(tree, "source");
    std::string target = folderPath(tree, "target");
    RunningProgram::Folders folders() const { return {source, target}; }
};

int clientHeightTwips(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return win32::pixelsToTwips(client.bottom, ::GetDpiForWindow(window));
}

TEST(CheckRun, TheIdleWindowShowsTheFoldersOfTheDefaultProjectAndNoRunDisplay) {
    Trees trees;
    RunningProgram program(trees.folders());

    EXPECT_EQ(driver::windowText(program.mainWindow()), "Korvalinde ");
    EXPECT_EQ(program.text(MainId::SourceBox), trees.source);
    EXPECT_EQ(program.text(MainId::TargetBox), trees.target);
    EXPECT_TRUE(program.idle());
    EXPECT_FALSE(driver::isVisible(program.control(MainId::ProgressBar)));
    // The client area ends just below the buttons, at 1390 twips: the status box (1665 on) is cut off.
    EXPECT_NEAR(clientHeightTwips(program.mainWindow()), 1390, 15);
    EXPECT_FALSE(driver::isEnabled(program.control(MainId::Bidirectional)));
    screenshot(program.mainWindow(), "main-window");
}

TEST(CheckRun, DifferencesAreReportedLineByLineUnderTheCountingCaptionInPlaceOfTheMainWindow) {
    Trees trees;
    trees.tree.file("source/a.txt", "new", Newer);
    trees.tree.file("target/a.txt", "old", Older);
    trees.tree.file("source/b.txt", "same", Newer);
    trees.tree.file("target/b.txt", "same", Newer);
    trees.tree.file("source/sub/c.txt", "c", Older);
    RunningProgram program(trees.folders());

    program.click(MainId::CheckButton);
    HWND report = program.waitForReportWindow();
    ASSERT_NE(report, nullptr);

    EXPECT_EQ(driver::windowText(report), "检查文件新旧情况报告..2条信息");
    auto list = program.reportList(report);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->text(0), trees.source + "a.txt 时间> " + trees.target + "a.txt");
    EXPECT_EQ(list->text(1), trees.source + "sub\\c.txt 无对应文件 ");
    EXPECT_FALSE(driver::isVisible(program.mainWindow()));
    // The run shows its report before it ends.
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }));
    screenshot(report, "report-window");
}

TEST(CheckRun, AgreeingTreesAreToldSoInABoxAndTheWindowStaysIdle) {
    Trees trees;
    trees.tree.file("source/a.txt", "same", Newer);
    trees.tree.file("target/a.txt", "same", Newer);
    RunningProgram program(trees.folders());

    program.key(VK_F3);
    auto [box, shown] = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);

    EXPECT_EQ(shown.text, "目标文件与源文件相同,不用更新");
    EXPECT_EQ(shown.title, "Korvalinde");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"确定"});
    EXPECT_FALSE(shown.hasIcon);
    screenshot(box, "agree-box");
    EXPECT_TRUE(driver::answerMessageBox(box, "确定"));
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }));
    EXPECT_TRUE(driver::isVisible(program.mainWindow()));
}

// The second click waits in the queue while the first starts the run, and is handled in the run's first
// yield, after the first file: the stop line follows that file's line and no later file is looked at.
TEST(CheckRun, AClickOnTheStopCaptionEndsTheRunAfterTheFileInHand) {
    Trees trees;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        trees.tree.file(std::string("source/") + name, name, Newer);
    RunningProgram program(trees.folders());

    program.click(MainId::CheckButton);
    program.click(MainId::CheckButton);
    HWND report = program.waitForReportWindow();
    ASSERT_NE(report, nullptr);

    auto list = program.reportList(report);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->text(0), trees.source + "a.txt 无对应文件 ");
    EXPECT_EQ(list->text(1), "!!用户中断!!");
    EXPECT_EQ(driver::windowText(report), "检查文件新旧情况报告..2条信息");
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }));
}

} // namespace
} // namespace kvl::test
