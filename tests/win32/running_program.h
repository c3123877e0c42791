// The real korvalinde.exe in a temporary folder of its own, with the driver's ways to use it as a user does.
// Its folder is its AppPath: the default project written there before the start fills the folder boxes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "driver/controls.h"
#include "driver/keys.h"
#include "driver/launched_program.h"
#include "driver/message_boxes.h"
#include "driver/remote_list_view.h"
#include "driver/top_windows.h"
#include "support/temp_tree.h"
#include "ui/win32/main_window.h"
#include "ui/win32/report_window.h"
#include "ui/win32/twips.h"

namespace kvl::test {

using MainId = win32::Win32MainWindow::Id;
using ReportId = win32::Win32ReportWindow::Id;

class RunningProgram {
public:
    struct Folders {
        std::string source;
        std::string target;
    };
    enum class Help { Beside, Missing };
    // Starts the program; with folders, a default project beside it names them first. The help file lies
    // beside it unless help says it is missing, as for a program copied out alone.
    explicit RunningProgram(const std::optional<Folders>& folders = std::nullopt, Help help = Help::Beside);

    const TempTree& temporary() const { return temporary_; }
    // The program's folder, its AppPath: a name with a blank and Chinese letters, as users' folders have.
    const std::string& programFolder() const { return programFolder_; }
    DWORD processId() const { return program_->processId(); }
    driver::LaunchedProgram& launched() { return *program_; }

    HWND mainWindow() const { return main_; }
    HWND control(int id) const { return ::GetDlgItem(main_, id); }
    std::string text(int id) const { return driver::windowText(control(id)); }
    // Clicks the main window's button and lets it act.
    void click(int id) const { driver::click(control(id)); }
    void key(WORD virtualKey, driver::Modifier modifier = driver::Modifier::None) const;

    // The report window, once it is shown; nullptr after the driver's wait.
    HWND waitForReportWindow() const;
    // The list of the report window, read from outside.
    std::unique_ptr<driver::RemoteListView> reportList(HWND reportWindow) const;
    // The next message box of the program, read.
    std::pair<HWND, driver::ShownBox> waitForMessageBox() const;
    // Whether the main window is idle: both run buttons show their start captions.
    bool idle() const;

private:
    TempTree temporary_;
    std::string programFolder_ = temporary_.folder("Korvalinde 程序");
    std::unique_ptr<driver::LaunchedProgram> program_;
    HWND main_ = nullptr;
};

// Where KVL_SCREENSHOTS names a folder, saves a picture of the window there as NAME.bmp, for the README and
// for a person to look at the windows.
void screenshot(HWND window, const std::string& name);
// The same of a rectangle of the screen.
void screenshot(const RECT& place, const std::string& name);

// A folder path of a tree as the folder boxes hold it: with its trailing backslash.
std::string folderPath(const TempTree& tree, std::string_view relative);

} // namespace kvl::test
