// Project files saved and opened through the real common dialogs, the folder picker of browse, and F1
// starting the help viewer on the help file beside the program.
#include <gtest/gtest.h>

#include "driver/file_dialogs.h"
#include "running_program.h"

namespace kvl::test {
namespace {

// tree is declared first because the two initializers below it create their folders in it. Both
// paths end in a backslash, as folderPath returns them. The tests declare a Pair before the
// RunningProgram, so the program object is destroyed before the folders it was given.
struct Pair {
    TempTree tree;
    std::string source = folderPath(tree, "source");
    std::string target = folderPath(tree, "target");
};

// The dialog the command opens, read before it is answered.
std::pair<HWND, driver::ShownFileDialog> waitForFileDialog(const RunningProgram& program) {
    HWND dialog = driver::waitForFileDialog(program.processId());
    // A null handle comes with an empty description, so callers assert on the handle before they
    // look at the rest.
    if (!dialog)
        return {nullptr, {}};
    return {dialog, driver::readFileDialog(dialog)};
}

TEST(ProjectFiles, SaveWritesTheChosenAndTheDefaultProjectAndOpenPutsThePairBack) {
    Pair pair;
    RunningProgram program({{pair.source, pair.target}});
    const std::string chosen = pair.tree.path("pair.KVL");
    // Three lines, each closed with CR LF: a fixed first line, the source folder and the target
    // folder. The paths keep their trailing backslashes.
    const std::string written = "Korvalinde.KVL\r\n" + pair.source + "\r\n" + pair.target + "\r\n";

    program.key('S', driver::Modifier::Control);
    auto [save, shownSave] = waitForFileDialog(program);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(shownSave.filter, "Korvalinde配置 (*.KVL)");
    EXPECT_FALSE(shownSave.readOnlyBox);
    EXPECT_EQ(shownSave.name, "");
    driver::confirmFileDialog(save, chosen);
    // Both conditions are needed: the file has to be there to be read, and the dialog has to be
    // gone before Ctrl+S is pressed again.
    ASSERT_TRUE(driver::waitUntil([&] { return !::IsWindow(save) && pair.tree.exists("pair.KVL"); }));
    EXPECT_EQ(pair.tree.read("pair.KVL"), written);
    EXPECT_TRUE(driver::waitUntil(
        [&] { return program.temporary().read("Korvalinde 程序/Korvalinde.KVL") == written; }));

    // Saving over it asks first, as the dialog's overwrite prompt does.
    program.key('S', driver::Modifier::Control);
    auto [again, shownAgain] = waitForFileDialog(program);
    ASSERT_NE(again, nullptr);
    driver::confirmFileDialog(again, chosen);
    // The question belongs to the save dialog and not to the main window, so it is looked up by
    // that owner.
    HWND question = driver::waitForBoxOwnedBy(program.processId(), again);
    ASSERT_NE(question, nullptr) << "no question before overwriting";
    ASSERT_TRUE(driver::pressBoxButton(question, IDNO));
    // Answering No leads back to the save dialog, which has to be cancelled as well before the
    // main window gets its next key.
    driver::cancelFileDialog(again);
    ASSERT_TRUE(driver::waitUntil([&] { return !::IsWindow(again); }));

    // F8 swaps the two folders, so the boxes no longer match the saved file. Without it, opening
    // the project would leave the boxes as they were, and the checks at the end would pass even if
    // nothing had been loaded.
    program.key(VK_F8);
    ASSERT_TRUE(driver::waitUntil([&] { return program.text(MainId::SourceBox) == pair.target; }));
    program.key('O', driver::Modifier::Control);
    auto [open, shownOpen] = waitForFileDialog(program);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(shownOpen.filter, "Korvalinde配置 (*.KVL)");
    EXPECT_FALSE(shownOpen.readOnlyBox);
    driver::confirmFileDialog(open, chosen);
    // The target box is filled after the source box.
    EXPECT_TRUE(driver::waitUntil([&] { return program.text(MainId::TargetBox) == pair.target; }));
    EXPECT_EQ(program.text(MainId::SourceBox), pair.source);
}

TEST(ProjectFiles, ANameSavedWithoutAnExtensionGetsTheOneTheFilterShows) {
    Pair pair;
    RunningProgram program({{pair.source, pair.target}});

    program.key('S', driver::Modifier::Control);
    auto [save, shown] = waitForFileDialog(program);
    ASSERT_NE(save, nullptr);
    driver::confirmFileDialog(save, pair.tree.path("我的 pair"));
    ASSERT_TRUE(driver::waitUntil([&] { return !::IsWindow(save) && pair.tree.exists("我的 pair.KVL"); }));
    EXPECT_EQ(pair.tree.read("我的 pair.KVL"),
              "Korvalinde.KVL\r\n" + pair.source + "\r\n" + pair.target + "\r\n");
    // Rules out a second file under the name as it was typed.
    EXPECT_FALSE(pair.tree.exists("我的 pair"));
}

TEST(ProjectFiles, OpenRefusesAFileThatIsNoProjectOfThisProgram) {
    struct Row {
        const char* name;
        const char* bytes;
    };
    // The first row differs from a saved project's first line only in the case of the extension,
    // so that line has to match exactly. The empty file lacks even that line, and the last one
    // stops after one of the two folders.
    const Row rows[] = {
        {"stranger.KVL", "Korvalinde.kvl\r\nC:\\a\\\r\nC:\\b\\\r\n"},
        {"empty.KVL", ""},
        {"short.KVL", "Korvalinde.KVL\r\nC:\\a\\\r\n"},
    };
    Pair pair;
    RunningProgram program({{pair.source, pair.target}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stranger = pair.tree.file(row.name, row.bytes, timeAt(1));
        program.key('O', driver::Modifier::Control);
        auto [open, shown] = waitForFileDialog(program);
        ASSERT_NE(open, nullptr);
        driver::confirmFileDialog(open, stranger);
        auto [box, refusal] = program.waitForMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(refusal.text, "文件:" + stranger + "不是本程序保存的文件");
        EXPECT_EQ(refusal.title, "Korvalinde");
        EXPECT_EQ(refusal.buttons, std::vector<std::string>{"确定"});
        ASSERT_TRUE(driver::answerMessageBox(box, "确定"));
        // The same program takes the next row, so the box has to be gone before Ctrl+O is pressed
        // again.
        ASSERT_TRUE(driver::waitUntil([&] { return !::IsWindow(box); }));
        EXPECT_EQ(program.text(MainId::SourceBox), pair.source);
    }
}

// The desktop's folder picker, which takes an empty folder too (a new backup disk), typed into its name box.
TEST(FolderSelection, BrowseTakesTheFolderChosenInTheFolderPickerAndCancelLeavesTheBox) {
    Pair pair;
    const std::string chosen = pair.tree.folder("new disk");
    RunningProgram program({{pair.source, pair.target}});

    program.click(MainId::BrowseTarget);
    auto [dialog, shown] = waitForFileDialog(program);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(shown.readOnlyBox);
    driver::confirmFileDialog(dialog, chosen);
    // The picker is given the path without a trailing backslash and the box shows it with one, so
    // "new disk" ends up as "new disk\".
    EXPECT_TRUE(driver::waitUntil([&] { return program.text(MainId::TargetBox) == chosen + "\\"; }));
    EXPECT_EQ(program.text(MainId::SourceBox), pair.source);

    program.click(MainId::BrowseSource);
    auto [cancelled, ignored] = waitForFileDialog(program);
    ASSERT_NE(cancelled, nullptr);
    driver::cancelFileDialog(cancelled);
    // The source box is read only once the dialog is gone; read earlier, it could not tell what
    // cancelling did.
    ASSERT_TRUE(driver::waitUntil([&] { return !::IsWindow(cancelled); }));
    EXPECT_EQ(program.text(MainId::SourceBox), pair.source);
}

// The viewer is the help's proof that the file beside the program opens as compiled help: it shows the title
// compiled into it.
TEST(Help, F1StartsTheHelpViewerOnTheHelpFileBesideTheProgram) {
    RunningProgram program;

    program.key(VK_F1);
    HWND viewer = nullptr;
    ASSERT_TRUE(driver::waitUntil([&] {
        // The viewer is looked for as a process of its own in the program's job. The program's own
        // windows are left out, and the title decides among the others.
        for (DWORD process : program.launched().processesOfJob())
            if (process != program.processId())
                for (HWND window : driver::visibleTopWindows(process))
                    if (driver::windowText(window) == "Korvalinde 帮助")
                        viewer = window;
        return viewer != nullptr;
    })) << "no help viewer showed the help file";
}

// The program copied out alone: F1 names the file it looked for, and no viewer starts.
TEST(Help, F1WithoutTheHelpFileNamesTheFileItLookedFor) {
    RunningProgram program(std::nullopt, RunningProgram::Help::Missing);

    program.key(VK_F1);
    auto [box, shown] = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shown.text, "找不到帮助文件:" + program.programFolder() + "\\Korvalinde.chm");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"确定"});
    EXPECT_TRUE(shown.hasIcon);
    EXPECT_EQ(shown.title, "Korvalinde");
    driver::answerMessageBox(box, "确定");
    ASSERT_TRUE(driver::waitUntil([&] { return !::IsWindow(box); }));
    // The one process is the program itself; a viewer it had started would count as a second.
    EXPECT_EQ(program.launched().processesOfJob().size(), 1u) << "no help viewer started";
}

} // namespace
} // namespace kvl::test
