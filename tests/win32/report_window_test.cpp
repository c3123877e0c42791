// The report window of the real program: lines selected with Ctrl+A and Ctrl+I, copied with Ctrl+C to the
// Windows clipboard with CR LF, Enter and the close box back to the main window with the lines kept.
#include <gtest/gtest.h>

#include <vector>

#include "driver/clipboard.h"
#include "driver/file_dialogs.h"
#include "running_program.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

const fs::FileTime Newer = timeAt(1'700'000'000);

struct ReportShown {
    TempTree tree;
    std::string source = folderPath(tree, "source");
    std::string target = folderPath(tree, "target");
    std::unique_ptr<RunningProgram> program;
    HWND report = nullptr;
    std::unique_ptr<driver::RemoteListView> list;

    // A check run of three missing files, whose report is then shown.
    ReportShown() {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            tree.file(std::string("source/") + name, name, Newer);
        program = std::make_unique<RunningProgram>(RunningProgram::Folders{source, target});
        program->click(MainId::CheckButton);
        report = program->waitForReportWindow();
        if (report)
            list = program->reportList(report);
    }

    std::string line(const char* name) const { return source + name + " 无对应文件 "; }
    void key(WORD virtualKey, driver::Modifier modifier = driver::Modifier::None) const {
        driver::pressKey(::GetDlgItem(report, ReportId::List), virtualKey, modifier);
    }
    int selected() const { return list->selectedCount(); }
    // The list back from every pass, its lines selected as given. A count alone can be met halfway through a
    // pass (an inversion of one of three lines passes through two selected) or before it began.
    bool shows(const std::vector<bool>& selection) const {
        if (!driver::isVisible(::GetDlgItem(report, ReportId::List)))
            return false;
        for (std::size_t index = 0; index < selection.size(); ++index)
            if (list->selected(static_cast<int>(index)) != selection[index])
                return false;
        return true;
    }
};

// Each key is pressed once the previous one has shown its effect: a key typed during a pass runs nested
// inside it, between two lines, as the program allows.
TEST(ReportWindow, SelectAllInvertAndCopyWorkOnTheLinesAndTheWindowsClipboard) {
    ReportShown shown;
    ASSERT_NE(shown.report, nullptr);
    ASSERT_EQ(shown.list->count(), 3);
    const std::string a = shown.line("a.txt") + "\r\n";
    const std::string b = shown.line("b.txt") + "\r\n";
    const std::string c = shown.line("c.txt") + "\r\n";

    shown.key('A', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({true, true, true}); }));
    shown.key('C', driver::Modifier::Control);
    EXPECT_TRUE(driver::waitUntil([&] { return driver::clipboardText() == a + b + c; }));
    shown.key('I', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({false, false, false}); }));

    // A click on the second line selects it alone; inverting then selects the first and the third. The mouse
    // goes to the window under it when it clicks, so the list must be back from the pass.
    const HWND listControl = ::GetDlgItem(shown.report, ReportId::List);
    ASSERT_TRUE(driver::waitUntil([&] { return driver::isVisible(listControl); }));
    const RECT row = shown.list->rowRect(1);
    // Under wine the list view now and then lets a click pass unseen (about one run in six, the pointer over
    // the row and the window in front); a user clicks again, and so does this.
    const auto clicked = [&] {
        driver::clickAt(listControl, {(row.left + row.right) / 2, (row.top + row.bottom) / 2});
        return driver::waitUntil([&] { return shown.selected() == 1 && shown.list->selected(1); }, 3s);
    };
    ASSERT_TRUE(clicked() || clicked() || clicked());
    shown.key('I', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({true, false, true}); }));
    EXPECT_EQ(shown.selected(), 2);
    shown.key('C', driver::Modifier::Control);
    EXPECT_TRUE(driver::waitUntil([&] { return driver::clipboardText() == a + c; }));

    // Nothing selected: Ctrl+C leaves the clipboard as it was. The keys are handled in their order, so the
    // pass is over once the Enter typed after it has taken the window back to the main window (and Enter
    // selects nothing, should it come inside the pass).
    shown.key('I', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({false, true, false}); }));
    shown.key('I', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({true, false, true}); }));
    shown.key('A', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({true, true, true}); }));
    shown.key('I', driver::Modifier::Control);
    ASSERT_TRUE(driver::waitUntil([&] { return shown.shows({false, false, false}); }));
    // Put and seen there before the key: a put that did not take (another program held the clipboard) would
    // leave the last copy, and the end could not tell what the key did.
    ASSERT_TRUE(driver::putOnClipboard("before"));
    ASSERT_TRUE(driver::waitUntil([] { return driver::clipboardText() == "before"; }));
    shown.key('C', driver::Modifier::Control);
    shown.key(VK_RETURN);
    ASSERT_TRUE(driver::waitUntil([&] { return driver::isVisible(shown.program->mainWindow()); }));
    EXPECT_EQ(driver::clipboardText(), "before");
}

TEST(ReportWindow, EnterAndTheCloseBoxGoBackToTheMainWindowWithTheLinesKept) {
    ReportShown shown;
    ASSERT_NE(shown.report, nullptr);

    shown.key(VK_RETURN);
    ASSERT_TRUE(driver::waitUntil([&] { return driver::isVisible(shown.program->mainWindow()); }));
    EXPECT_FALSE(driver::isVisible(shown.report));

    shown.program->key(VK_F5);
    ASSERT_TRUE(driver::waitUntil([&] { return driver::isVisible(shown.report); }));
    EXPECT_EQ(shown.list->count(), 3);
    EXPECT_EQ(driver::windowText(shown.report), "检查文件新旧情况报告..3条信息");

    // The close box does what OK does: F5 shows the same report again.
    ::PostMessageW(shown.report, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver::waitUntil([&] { return driver::isVisible(shown.program->mainWindow()); }));
    EXPECT_FALSE(driver::isVisible(shown.report));
    shown.program->key(VK_F5);
    ASSERT_TRUE(driver::waitUntil([&] { return driver::isVisible(shown.report); }));
    EXPECT_EQ(driver::windowText(shown.report), "检查文件新旧情况报告..3条信息");
    EXPECT_EQ(shown.list->count(), 3);
}

// However small it is made, the OK button stays whole in the client area below a few lines of the list.
TEST(ReportWindow, AMinimumSizeKeepsTheOkButtonInView) {
    ReportShown shown;
    ASSERT_NE(shown.report, nullptr);
    ::SetWindowPos(shown.report, nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT client = driver::clientScreenRect(shown.report);
    const RECT ok = driver::screenRect(::GetDlgItem(shown.report, ReportId::OkButton));
    const RECT list = driver::screenRect(::GetDlgItem(shown.report, ReportId::List));
    EXPECT_GE(client.right - client.left, 160) << "2400 twips at 96 dpi";
    EXPECT_GE(client.bottom - client.top, 120) << "1800 twips at 96 dpi";
    EXPECT_GE(ok.top, list.bottom);
    EXPECT_LE(ok.bottom, client.bottom);
    EXPECT_LE(ok.right, client.right);
    EXPECT_GT(list.bottom - list.top, 50);
}

TEST(ReportWindow, CtrlSSavesTheLinesAsUtf8TextWithCrLfThroughTheSaveDialog) {
    ReportShown shown;
    ASSERT_NE(shown.report, nullptr);
    const std::string chosen = shown.tree.path("报告.txt");

    shown.key('S', driver::Modifier::Control);
    HWND dialog = driver::waitForFileDialog(shown.program->processId());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(driver::readFileDialog(dialog).filter, "文本文件 (*.txt)");
    driver::confirmFileDialog(dialog, chosen);

    ASSERT_TRUE(driver::waitUntil([&] { return shown.tree.exists("报告.txt"); }));
    EXPECT_EQ(shown.tree.read("报告.txt"),
              shown.line("a.txt") + "\r\n" + shown.line("b.txt") + "\r\n" + shown.line("c.txt") + "\r\n");
}

} // namespace
} // namespace kvl::test
