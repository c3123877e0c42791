// The options menu of the real program as a user works it from the keyboard: Alt+O, the arrow keys and
// Enter; the number dialogs read and typed into; the settings found in the project the program saves.
#include <gtest/gtest.h>

#include "driver/file_dialogs.h"
#include "driver/number_dialogs.h"
#include "running_program.h"
#include "ui/win32/wide_text.h"

namespace kvl::test {
namespace {

// The items below the first, as the arrow keys reach them: separators are passed over.
enum class Item { KeepVersions = 2, KeepVersionsDays = 3, OpenVersions = 4, VerifyCopies = 5, TimeShift = 6 };

constexpr const wchar_t* PopupMenuClass = L"#32768";

// Whether the program shows a popup menu: of its own, since wine may keep hidden ones of any process about.
bool menuShown(const RunningProgram& program) {
    for (HWND window : driver::visibleTopWindows(program.processId()))
        if (driver::className(window) == "#32768")
            return true;
    return false;
}

void choose(const RunningProgram& program, Item item, const char* screenshotName = nullptr) {
    program.key('O', driver::Modifier::Alt);
    HWND menu = driver::waitForTopWindowOfClass(program.processId(), PopupMenuClass);
    ASSERT_NE(menu, nullptr) << "the options menu did not open";
    if (screenshotName) {
        RECT window{}, popup{};
        ::GetWindowRect(program.mainWindow(), &window);
        ::GetWindowRect(menu, &popup);
        RECT both{};
        ::UnionRect(&both, &window, &popup);
        screenshot(both, screenshotName);
    }
    for (int down = 0; down < static_cast<int>(item); ++down)
        program.key(VK_DOWN);
    program.key(VK_RETURN);
    ASSERT_TRUE(driver::waitUntil([&] { return !menuShown(program); })) << "the options menu did not close";
}

// The dialog the item opens: read, the number typed over the one it shows, then Enter.
driver::ShownNumberDialog answerNumberDialog(const RunningProgram& program, const std::string& typed,
                                             const char* screenshotName = nullptr) {
    HWND dialog = driver::waitForNumberDialog(program.processId());
    EXPECT_NE(dialog, nullptr) << "no number dialog";
    if (!dialog)
        return {};
    driver::ShownNumberDialog shown = driver::readNumberDialog(dialog);
    if (screenshotName)
        screenshot(dialog, screenshotName);
    EXPECT_TRUE(driver::typeIntoNumberDialog(dialog, typed));
    driver::pressKey(dialog, VK_RETURN);
    EXPECT_TRUE(driver::waitUntil([dialog] { return !::IsWindow(dialog); }));
    return shown;
}

// Saves the project as a new file through Ctrl+S; answers whether it and the default project came to hold
// the bytes, and what they held when not. The default project is read only once the program is done with the
// save (it writes it right after the chosen file, on the same thread): a read while it replaces the file
// would make its replace fail.
testing::AssertionResult savedAs(const RunningProgram& program, const TempTree& pair,
                                 const std::string& bytes) {
    program.key('S', driver::Modifier::Control);
    HWND save = driver::waitForFileDialog(program.processId());
    if (!save)
        return testing::AssertionFailure() << "no file dialog";
    driver::confirmFileDialog(save, pair.path("pair.KVL"));
    const bool chosenSaved = driver::waitUntil(
        [&] { return !::IsWindow(save) && pair.exists("pair.KVL") && pair.read("pair.KVL") == bytes; });
    DWORD_PTR ignored = 0;
    const bool saveDone = ::SendMessageTimeoutW(program.mainWindow(), WM_NULL, 0, 0, SMTO_NORMAL,
                                                static_cast<UINT>(driver::WindowWait.count()), &ignored) != 0;
    const std::string defaultProject = program.temporary().read("Korvalinde 程序/Korvalinde.KVL");
    if (chosenSaved && saveDone && defaultProject == bytes)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "dialog open: " << ::IsWindow(save) << "; save done: " << saveDone
           << "; saved: " << (pair.exists("pair.KVL") ? pair.read("pair.KVL") : "(none)")
           << "; default: " << defaultProject;
}

TEST(OptionsMenu, TheItemsChosenFromTheKeyboardSetTheSettingsTheProjectSaves) {
    TempTree pair;
    const std::string source = folderPath(pair, "source");
    const std::string target = folderPath(pair, "target");
    pair.folder("source");
    pair.folder("target");
    RunningProgram program({{source, target}});
    const std::string lines = "Korvalinde.KVL\r\n" + source + "\r\n" + target + "\r\n";

    choose(program, Item::KeepVersionsDays, "options-menu");
    const driver::ShownNumberDialog days = answerNumberDialog(program, "45");
    EXPECT_EQ(days.title, "保留旧版本");
    EXPECT_EQ(days.label, "被替换文件的旧版本保留天数(1-36500):");
    EXPECT_EQ(days.number, "30");
    EXPECT_TRUE(days.numberSelected);
    EXPECT_TRUE(days.hasSpin);
    EXPECT_EQ(days.buttons, (std::vector<std::string>{"确定", "取消"}));

    choose(program, Item::VerifyCopies);
    choose(program, Item::TimeShift);
    const driver::ShownNumberDialog hours = answerNumberDialog(program, "8", "number-dialog");
    EXPECT_EQ(hours.title, "FAT时差");
    EXPECT_EQ(hours.number, "0");
    EXPECT_TRUE(
        savedAs(program, pair, lines + "KeepVersionsDays=45\r\nVerifyCopies=1\r\nFatTimeShiftHours=8\r\n"));
    // Saved anew, so that no question of replacing it comes between.
    ASSERT_TRUE(::DeleteFileW(win32::wide(pair.path("pair.KVL")).c_str()));

    // Unchecked, keeping and verifying write no line; the shift set back to 0 neither.
    choose(program, Item::KeepVersions);
    choose(program, Item::VerifyCopies);
    choose(program, Item::TimeShift);
    answerNumberDialog(program, "0");
    EXPECT_TRUE(savedAs(program, pair, lines));
}

// OK takes only a number of the range: one beyond it is put back to the largest, for the user to confirm.
TEST(OptionsMenu, ANumberBeyondTheRangeIsPutBackToItsBoundBeforeOkTakesIt) {
    TempTree pair;
    RunningProgram program({{folderPath(pair, "source"), folderPath(pair, "target")}});
    choose(program, Item::TimeShift);
    HWND dialog = driver::waitForNumberDialog(program.processId());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(driver::typeIntoNumberDialog(dialog, "99"));
    driver::pressKey(dialog, VK_RETURN);
    ASSERT_TRUE(driver::waitUntil([dialog] { return driver::numberIn(dialog) == "26"; }));
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_TRUE(driver::readNumberDialog(dialog).numberSelected);
    driver::pressKey(dialog, VK_RETURN);
    ASSERT_TRUE(driver::waitUntil([dialog] { return !::IsWindow(dialog); }));
    choose(program, Item::TimeShift);
    HWND again = driver::waitForNumberDialog(program.processId());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(driver::numberIn(again), "26");
    driver::pressKey(again, VK_ESCAPE);
    EXPECT_TRUE(driver::waitUntil([again] { return !::IsWindow(again); }));
}

TEST(OptionsMenu, OpenVersionsFolderSaysWhenTheTargetHasNone) {
    TempTree pair;
    const std::string target = folderPath(pair, "target");
    pair.folder("target");
    RunningProgram program({{folderPath(pair, "source"), target}});
    choose(program, Item::OpenVersions);
    auto [box, shown] = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shown.text, "旧版本文件夹不存在:" + target + ".korvalinde-versions");
    EXPECT_TRUE(driver::answerMessageBox(box, "确定"));
}

} // namespace
} // namespace kvl::test
