// The about box, chosen from the menu, and the program's end from inside a run.
#include <gtest/gtest.h>

#include "core/windows_test_support.h"
#include "running_program.h"

namespace kvl::test {
namespace {

TEST(Menus, TheAboutBoxHasNoTitleNoIconAndItsLinesBrokenByLoneCarriageReturns) {
    RunningProgram program;

    // Through the menu by its access key, as a user who keeps the hands on the keyboard: Alt+H, then the
    // second item.
    program.key('H', driver::Modifier::Alt);
    program.key(VK_DOWN);
    program.key(VK_RETURN);
    auto [box, shown] = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shown.text, "Korvalinde Ver 0.8\r\r      把一个目录树按修改时间更新到另一个目录树\r\r"
                          "只复制较新或缺少的文件,从不删除任何文件\r\rKorvalinde 开发组");
    EXPECT_EQ(shown.title, "");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"确定"});
    EXPECT_FALSE(shown.hasIcon);
    screenshot(box, "about-box");
    EXPECT_TRUE(driver::answerMessageBox(box, "确定"));
}

// Windows shutting down while a copy error prompt holds an update run: the program ends there, dropping the
// run where it stands (the next file is not copied) and saving nothing.
TEST(Exit, WindowsShuttingDownDuringARunEndsTheProgramAtOnce) {
    TempTree tree;
    const std::string source = folderPath(tree, "source");
    const std::string target = folderPath(tree, "target");
    for (const char* name : {"a.txt", "b.txt"}) {
        tree.file(std::string("source/") + name, "new", timeAt(1'700'000'000));
        tree.file(std::string("target/") + name, "old", timeAt(1'600'000'000));
    }
    HeldOpen held(target + "a.txt");
    ASSERT_TRUE(held.held());
    RunningProgram program({{source, target}});
    const std::string defaultProject = program.temporary().read("Korvalinde 程序/Korvalinde.KVL");

    program.click(MainId::UpdateButton);
    auto [box, shown] = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    ::PostMessageW(program.mainWindow(), WM_ENDSESSION, TRUE, 0);

    ASSERT_TRUE(program.launched().ended(std::chrono::seconds(20)));
    EXPECT_EQ(program.launched().exitCode(), 0u);
    held.release();
    EXPECT_EQ(tree.read("target/b.txt"), "old");
    EXPECT_EQ(program.temporary().read("Korvalinde 程序/Korvalinde.KVL"), defaultProject);
}

} // namespace
} // namespace kvl::test
