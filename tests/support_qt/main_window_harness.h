// A Qt main window on the scripted desktop, its program folder a temporary one, shown and active on the
// offscreen platform. Every yield runs the pending Qt events, so clicks and keys delivered during a run are
// handled inside it as in the real program.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QKeySequence>
#include <Qt>

#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_report_window.h"

class QAction;
class QPushButton;

namespace kvl::test {

class MainWindowHarness {
public:
    // The program's folder is appSubfolder of appFolder (appFolder itself when empty). prepareAppFolder runs
    // before the window is made, e.g. to lay a default project beside the program.
    explicit MainWindowHarness(std::string_view appSubfolder = {},
                               const std::function<void(const TempTree&)>& prepareAppFolder = {});
    ~MainWindowHarness();

    ScriptedDesktop desktop;
    TempTree appFolder;

    const std::string& appPath() const { return appPath_; }
    // Lays the help page beside the program, where F1 looks for it; answers its path.
    std::string layHelpPage();
    QtMainWindow& window() { return *window_; }
    MainWindow& form() { return window_->form(); }
    template <class Control> Control& control(const char* name) {
        auto* found = window_->findChild<Control*>(name);
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    QPushButton& button(const char* name);
    QAction& menuItem(const char* name);

    // As the user does it: a left click on a button, a key typed into the active window.
    void click(const char* buttonName);
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Runs action inside yield number n of the run under way (counted from the harness's start).
    void atYield(int n, std::function<void()> action);

    // The folder box's text; a test failure when the box shows anything else.
    std::string box(int side);
    std::vector<std::string> reportLines();
    // The report window's widget; refers to the window, so makes it when it does not exist.
    QtReportWindow& reportWindow();
    bool reportShown();

private:
    std::string appPath_;
    std::unique_ptr<QtMainWindow> window_;
    std::vector<std::pair<int, std::function<void()>>> yieldActions_;
};

// Picks both folders with the browse buttons, choosing each in the folder picker as a user does; each folder
// ends in its separator.
void chooseFolders(MainWindowHarness& h, const std::string& sourceFolder, const std::string& targetFolder);

// The texts of every box shown so far, in order.
std::vector<std::string> messageTexts(const MainWindowHarness& h);

// The window between runs: start captions, both runs' controls enabled, progress bar hidden, idle height.
void expectIdle(MainWindowHarness& h);

} // namespace kvl::test
