// The Win32 desktop itself, in this process: the command line it starts programs with, its message boxes
// (buttons, default, icon, title, the answer), the clipboard and the file dialog's settings, each shown for
// real and answered from a second thread as a user would.
#include <gtest/gtest.h>

#include <thread>

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "driver/clipboard.h"
#include "driver/file_dialogs.h"
#include "driver/message_boxes.h"
#include "driver/top_windows.h"
#include "report/report_list.h"
#include "report/report_text.h"
#include "support/temp_tree.h"
#include "ui/win32/command_line.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/win32_desktop.h"

namespace kvl::test {
namespace {

// Drives the desktop layer directly and checks what Windows then shows, holds or gives back. A
// dialog call blocks the thread that makes it, so the dialog tests first start a second thread
// that finds the dialog through the process id, reads it and then answers it. That thread writes
// into locals of the test, which are compared only after the join. Command lines are checked by a
// round trip through CommandLineToArgvW, whose strings are copied out here before LocalFree
// releases the block that holds them.
std::vector<std::wstring> parsed(const std::wstring& line) {
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> out(arguments, arguments + count);
    ::LocalFree(arguments);
    return out;
}

TEST(Win32CommandLine, EveryArgumentComesBackWholeFromWindowsOwnParser) {
    struct Row {
        const char* name;
        std::vector<std::wstring> arguments;
    };
    // Backslashes are special only before a quote. The argument a\\"b needs five of them on the
    // command line: four for the two real ones and one to escape the quote. A quoted path ending
    // in a backslash needs that last one doubled, or it would escape the closing quote.
    const Row rows[] = {
        {"plain", {L"C:\\Korvalinde\\Korvalinde.chm"}},
        {"blanks and Chinese", {L"D:\\我的 程序\\Korvalinde.chm"}},
        {"empty", {L""}},
        {"quote inside", {L"say \"hi\""}},
        {"backslashes before a quote", {L"a\\\\\"b"}},
        {"trailing backslash with a blank", {L"C:\\a folder\\"}},
        {"several", {L"one", L"two words", L"\\\\server\\share\\"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The program name comes first because the parser treats the first item by simpler rules
        // than the rest; the arguments under test must stand after it.
        std::vector<std::wstring> expected{L"hh.exe"};
        expected.insert(expected.end(), row.arguments.begin(), row.arguments.end());
        EXPECT_EQ(parsed(win32::commandLine(L"hh.exe", row.arguments)), expected);
    }
}

// Shows the box on this thread, as the program does, while a second thread reads and answers it.
struct ShownAndAnswered {
    // Filled by the second thread, while the answer is filled by the thread that shows the box;
    // the two never write the same member.
    driver::ShownBox shown;
    Answer answer = Answer::Ok;
};

ShownAndAnswered showAndAnswer(const MessageBoxRequest& request, const std::string& press) {
    // Declared before the desktop that is built on it, and so destroyed after it.
    win32::MessagePump pump;
    win32::Win32Desktop desktop(pump);
    ShownAndAnswered result;
    // Started before the box is shown, since showMessageBox returns only when the box has been
    // answered.
    std::thread user([&] {
        HWND box = driver::waitForMessageBox(::GetCurrentProcessId());
        if (!box)
            return;
        // Read before the answer is given, because the answer closes the box.
        result.shown = driver::readMessageBox(box);
        driver::answerMessageBox(box, press);
    });
    result.answer = desktop.showMessageBox(request);
    // The thread holds references to result, request and press, so it must end before this
    // function returns.
    user.join();
    return result;
}

TEST(Win32MessageBox, ShowsTheButtonsDefaultIconAndTitleAskedForAndAnswersTheOnePressed) {
    struct Row {
        const char* name;
        MessageBoxRequest request;
        std::vector<std::string> buttons;
        std::string defaultButton;
        // A request without a title gets the program's name, while an empty title stays empty; the
        // rows cover both.
        std::string title;
        // In four of the six rows this is not the default button, so an answer that merely echoed
        // the default would fail.
        std::string press;
        Answer answer;
    };
    const Row rows[] = {
        {"ok, the program's title",
         {"第一行\r第二行", Buttons::Ok, Answer::Ok, Icon::None, std::nullopt},
         {"确定"},
         "确定",
         "Korvalinde",
         "确定",
         Answer::Ok},
        {"ok and cancel, cancel default, a warning",
         {"问题", Buttons::OkCancel, Answer::Cancel, Icon::Exclamation, std::string("路径为空")},
         {"确定", "取消"},
         "取消",
         "路径为空",
         "确定",
         Answer::Ok},
        {"retry and cancel, an empty title",
         {"建立目录", Buttons::RetryCancel, Answer::Cancel, Icon::None, std::string()},
         {"重试(&R)", "取消"},
         "取消",
         "",
         "重试(&R)",
         Answer::Retry},
        {"abort, retry, ignore, retry default",
         {"错误", Buttons::AbortRetryIgnore, Answer::Retry, Icon::None, std::nullopt},
         {"中止(&A)", "重试(&R)", "忽略(&I)"},
         "重试(&R)",
         "Korvalinde",
         "忽略(&I)",
         Answer::Ignore},
        {"yes and no, yes default",
         {"目标路径不存在,是否创建?", Buttons::YesNo, Answer::Yes, Icon::None, std::nullopt},
         {"是(&Y)", "否(&N)"},
         "是(&Y)",
         "Korvalinde",
         "否(&N)",
         Answer::No},
        {"yes and no, yes pressed",
         {"目标路径不存在,是否创建?", Buttons::YesNo, Answer::Yes, Icon::None, std::nullopt},
         {"是(&Y)", "否(&N)"},
         "是(&Y)",
         "Korvalinde",
         "是(&Y)",
         Answer::Yes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ShownAndAnswered result = showAndAnswer(row.request, row.press);
        EXPECT_EQ(result.shown.text, row.request.text);
        EXPECT_EQ(result.shown.buttons, row.buttons);
        EXPECT_EQ(result.shown.defaultButton, row.defaultButton);
        EXPECT_EQ(result.shown.title, row.title);
        // Only the warning row asks for an icon; the others must show none.
        EXPECT_EQ(result.shown.hasIcon, row.request.icon == Icon::Exclamation);
        EXPECT_EQ(result.answer, row.answer);
    }
}

TEST(Win32Clipboard, HoldsTheChosenLinesAsUnicodeWithTheirCrLf) {
    win32::MessagePump pump;
    win32::Win32Desktop desktop(pump);
    ReportList lines;
    lines.AddReportLine("C:\\源\\a.txt 无对应文件 ");
    lines.AddReportLine("left out");
    // A line given by its kind alone, without text; its wording appears when the report text is
    // built.
    lines.AddReportLine({LineKind::Stopped});
    lines.AddReportLine("\xf0\x9d\x84\x9e, a character of two units");
    // One flag for each line, in order: the second is false, so "left out" must be missing from
    // the clipboard.
    const std::vector<bool> chosen = {true, false, true, true};
    // The line end follows each chosen line, the last included: three lines chosen, three CR LF
    // pairs expected.
    desktop.setClipboardText(ReportText(lines, "\r\n", &chosen));
    EXPECT_EQ(driver::clipboardText(),
              "C:\\源\\a.txt 无对应文件 \r\n!!用户中断!!\r\n\xf0\x9d\x84\x9e, a character of two units\r\n");
}

TEST(Win32FileDialog, StartsInTheInitialFolderWithThePresetNameAndGivesBackThePathAndFilter) {
    TempTree tree;
    const std::string folder = tree.folder("start");
    win32::MessagePump pump;
    win32::Win32Desktop desktop(pump);
    FileDialogSettings settings;
    // Neither flag demands an existing file, so the Open dialog accepts "readme" although nothing
    // creates it in the folder.
    settings.flags = dialog_flags::Explorer | dialog_flags::HideReadOnly;
    settings.initialFolder = folder;
    settings.filter = "所有文件 (*.*)|*.*|文本 (*.txt)|*.txt";
    // Counted from 1 over the pairs of name and pattern in the filter: 2 selects the text files.
    settings.filterIndex = 2;
    settings.fileName = "readme";
    driver::ShownFileDialog shown;
    std::thread user([&] {
        HWND dialog = driver::waitForFileDialog(::GetCurrentProcessId());
        if (!dialog)
            return;
        shown = driver::readFileDialog(dialog);
        // The bare preset name: the folder the dialog was in is the initial one.
        driver::confirmFileDialog(dialog, shown.name);
    });
    const std::optional<std::string> chosen = desktop.showFileDialog(FileDialogKind::Open, settings);
    user.join();

    EXPECT_EQ(shown.filter, "文本 (*.txt)");
    EXPECT_FALSE(shown.readOnlyBox);
    EXPECT_EQ(shown.name, "readme");
    EXPECT_EQ(chosen, folder + "\\readme");
    // The settings are output as well as input: the bare preset name has been replaced by the full
    // path, the same as the returned one.
    EXPECT_EQ(settings.fileName, folder + "\\readme");
    EXPECT_EQ(settings.filterIndex, 2);
}

// An empty folder, such as a new USB target, can be chosen: its path typed into the name box and confirmed.
TEST(Win32FolderPicker, ShowsItsTitleAndGivesBackTheFolderChosenEvenAnEmptyOne) {
    TempTree tree;
    // A different folder from the one to be chosen, so that a picker which just gave back where it
    // started would fail.
    const std::string start = tree.folder("start");
    const std::string empty = tree.folder("empty");
    // The picker is a COM object of the shell; the program's main initialises COM as this does.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    win32::MessagePump pump;
    win32::Win32Desktop desktop(pump);
    std::string title;
    std::thread user([&] {
        // Message boxes share the dialog class #32770 with the picker, so the class alone would
        // not tell them apart.
        HWND dialog = driver::waitForTopWindow(::GetCurrentProcessId(), [](HWND window) {
            return driver::className(window) == "#32770" && !driver::isMessageBox(window);
        });
        if (!dialog)
            return;
        // Taken before the confirmation, which closes the dialog and its title with it.
        title = driver::windowText(dialog);
        driver::confirmFileDialog(dialog, empty);
    });
    const std::optional<std::string> chosen = desktop.chooseFolder("浏览选择源文件目录", start);
    user.join();

    EXPECT_EQ(title, "浏览选择源文件目录");
    EXPECT_EQ(chosen, empty);
    ::CoUninitialize();
}

} // namespace
} // namespace kvl::test
