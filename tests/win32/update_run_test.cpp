// An update run of the real program whose copies fail for real (the targets held open by another program,
// which Windows refuses to replace), the copy error prompt answered Retry, Ignore and Abort.
#include <gtest/gtest.h>

#include "core/windows_test_support.h"
#include "running_program.h"

namespace kvl::test {
namespace {

const fs::FileTime Older = timeAt(1'600'000'000);
const fs::FileTime Newer = timeAt(1'700'000'000);

const std::string CopyErrorText = "错误70#,没有访问权限\r\r请选择是否重试?";

TEST(UpdateRun, TheCopyErrorPromptRetriesIgnoresAndAbortsAsAnswered) {
    TempTree tree;
    const std::string source = folderPath(tree, "source");
    const std::string target = folderPath(tree, "target");
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        tree.file(std::string("source/") + name, std::string("new ") + name, Newer);
        tree.file(std::string("target/") + name, "old", Older);
    }
    HeldOpen heldA(target + "a.txt");
    HeldOpen heldB(target + "b.txt");
    HeldOpen heldC(target + "c.txt");
    ASSERT_TRUE(heldA.held() && heldB.held() && heldC.held());
    RunningProgram program({{source, target}});

    program.click(MainId::UpdateButton);
    auto [first, shownFirst] = program.waitForMessageBox();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shownFirst.text, CopyErrorText);
    EXPECT_EQ(shownFirst.title, "Korvalinde");
    EXPECT_EQ(shownFirst.buttons, (std::vector<std::string>{"中止(&A)", "重试(&R)", "忽略(&I)"}));
    EXPECT_EQ(shownFirst.defaultButton, "重试(&R)");
    // While the box holds the run, the window shows the run in hand.
    EXPECT_EQ(program.text(MainId::UpdateButton), "停止更新");
    EXPECT_FALSE(driver::isEnabled(program.control(MainId::CheckButton)));
    EXPECT_TRUE(driver::isVisible(program.control(MainId::ProgressBar)));
    EXPECT_EQ(program.text(MainId::StatusBox), "正在COPY:" + source + "a.txt");
    screenshot(program.mainWindow(), "main-window-running");
    screenshot(first, "copy-error-prompt");

    heldA.release();
    ASSERT_TRUE(driver::answerMessageBox(first, "重试(&R)"));
    auto [second, shownSecond] = program.waitForMessageBox();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shownSecond.text, CopyErrorText);
    ASSERT_TRUE(driver::answerMessageBox(second, "忽略(&I)"));
    auto [third, shownThird] = program.waitForMessageBox();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(driver::answerMessageBox(third, "中止(&A)"));

    HWND report = program.waitForReportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(driver::windowText(report), "Korvalinde情况报告..4条信息");
    auto list = program.reportList(report);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->text(0), "√更新正确 " + source + "a.txt");
    EXPECT_EQ(list->text(1), "×更新出错!!! " + source + "b.txt");
    EXPECT_EQ(list->text(2), "×更新出错,中断!!! " + source + "c.txt");
    EXPECT_EQ(list->text(3), "!!用户中断!!");
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }))
        << "the run shows its report before it ends";
    heldB.release();
    heldC.release();
    EXPECT_EQ(tree.read("target/a.txt"), "new a.txt");
    EXPECT_EQ(tree.facts("target/a.txt").modified, Newer);
    EXPECT_EQ(tree.read("target/b.txt"), "old");
    EXPECT_EQ(tree.read("target/d.txt"), "old");
}

// A new backup folder on a stick: Yes makes the missing target and the update goes on into it; No gives the
// box of a missing target, and nothing is made.
TEST(UpdateRun, AMissingTargetIsOfferedAndMadeOnYesAndLeftOnNo) {
    struct Row {
        const char* press;
        bool made;
    };
    for (const Row& row : {Row{"是(&Y)", true}, Row{"否(&N)", false}}) {
        SCOPED_TRACE(row.press);
        TempTree tree;
        const std::string source = folderPath(tree, "source");
        const std::string target = tree.path("new backup") + "\\";
        tree.file("source/a.txt", "a", Newer);
        RunningProgram program({{source, target}});

        program.click(MainId::UpdateButton);
        auto [offer, shown] = program.waitForMessageBox();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(shown.text, "目标路径不存在,是否创建?");
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"是(&Y)", "否(&N)"}));
        EXPECT_EQ(shown.defaultButton, "是(&Y)");
        EXPECT_FALSE(shown.hasIcon);
        ASSERT_TRUE(driver::answerMessageBox(offer, row.press));

        if (row.made) {
            HWND report = program.waitForReportWindow();
            ASSERT_NE(report, nullptr);
            auto list = program.reportList(report);
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->text(0), "√更新正确 " + source + "a.txt");
            EXPECT_EQ(tree.read("new backup/a.txt"), "a");
        } else {
            auto [refusal, refused] = program.waitForMessageBox();
            ASSERT_NE(refusal, nullptr);
            EXPECT_EQ(refused.text, "目标路径不存在,请重新选择目标路径");
            EXPECT_TRUE(refused.hasIcon);
            ASSERT_TRUE(driver::answerMessageBox(refusal, "确定"));
            ASSERT_TRUE(driver::waitUntil([&] { return program.idle(); }));
            EXPECT_FALSE(tree.exists("new backup"));
        }
    }
}

} // namespace
} // namespace kvl::test
