/*
 * Starts the real program from its temporary folder, then reads and drives its windows from
 * outside by window handle and process ID. The constructor writes the default project if folders
 * are given, launches the program and finds the main window, whose handle the later keys, clicks
 * and text reads go to. The waiting methods hand back a null handle when their window does not
 * show up, so callers have to check it before going on.
 */
#include "running_program.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "driver/screenshot.h"

#include "fs/fs.h"

namespace kvl::test {

RunningProgram::RunningProgram(const std::optional<Folders>& folders, Help help) {
    if (folders)
        temporary_.file("Korvalinde 程序/Korvalinde.KVL",
                        "Korvalinde.KVL\r\n" + folders->source + "\r\n" + folders->target + "\r\n",
                        timeAt(1'700'000'000));
    std::vector<std::string> besideIt;
    if (help == Help::Beside)
        besideIt.push_back(KVL_HELP_FILE);
    program_ = std::make_unique<driver::LaunchedProgram>(programFolder_, KVL_PROGRAM, besideIt);
    main_ = driver::waitForTopWindowOfClass(program_->processId(), win32::Win32MainWindow::ClassName);
    // gtest's fatal assertions cannot be used in a constructor, so a failed start is only recorded
    // and the test goes on with main_ null.
    EXPECT_NE(main_, nullptr) << "the main window did not show";
}

void RunningProgram::key(WORD virtualKey, driver::Modifier modifier) const {
    driver::pressKey(main_, virtualKey, modifier);
}

HWND RunningProgram::waitForReportWindow() const {
    return driver::waitForTopWindowOfClass(processId(), win32::Win32ReportWindow::ClassName);
}

std::unique_ptr<driver::RemoteListView> RunningProgram::reportList(HWND reportWindow) const {
    return std::make_unique<driver::RemoteListView>(program_->process(),
                                                    ::GetDlgItem(reportWindow, ReportId::List));
}

std::pair<HWND, driver::ShownBox> RunningProgram::waitForMessageBox() const {
    HWND box = driver::waitForMessageBox(processId());
    if (!box)
        return {nullptr, {}};
    return {box, driver::readMessageBox(box)};
}

// The captions alone are not enough: both buttons also have to be enabled.
bool RunningProgram::idle() const {
    return text(MainId::CheckButton) == "开始检查" && text(MainId::UpdateButton) == "开始更新" &&
           driver::isEnabled(control(MainId::CheckButton)) &&
           driver::isEnabled(control(MainId::UpdateButton));
}

void screenshot(HWND window, const std::string& name) {
    const char* folder = std::getenv("KVL_SCREENSHOTS");
    // An unset or empty variable returns before the pause below, so runs without screenshots lose
    // no time.
    if (!folder || !*folder)
        return;
    // Let the window paint what it has just been given.
    ::Sleep(300);
    driver::saveScreenshot(window, std::string(folder) + "\\" + name + ".bmp");
}

void screenshot(const RECT& place, const std::string& name) {
    const char* folder = std::getenv("KVL_SCREENSHOTS");
    if (!folder || !*folder)
        return;
    ::Sleep(300);
    driver::saveScreenshot(place, std::string(folder) + "\\" + name + ".bmp");
}

std::string folderPath(const TempTree& tree, std::string_view relative) {
    return tree.folder(relative) + fs::FolderSeparator;
}

} // namespace kvl::test
