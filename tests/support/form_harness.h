// A main window's behaviour on recording views and the scripted desktop, its program folder a temporary one.
// Commands are called as the views call them; actions set for a yield run inside it, as input during a run
// does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/main_window.h"
#include "recording_views.h"
#include "scripted_desktop.h"
#include "temp_tree.h"

namespace kvl::test {

class FormHarness {
public:
    // The program's folder is appSubfolder of appFolder (appFolder itself when empty). prepareAppFolder runs
    // before the window is made, e.g. to lay a default project beside the program.
    explicit FormHarness(std::string_view appSubfolder = {},
                         const std::function<void(const TempTree&)>& prepareAppFolder = {});
    ~FormHarness();

    ScriptedDesktop desktop;
    TempTree appFolder;
    RecordingMainView view;

    const std::string& appPath() const { return appPath_; }
    MainWindow& window() { return *window_; }
    // A fresh start of the program from the same folder, on fresh views: its Load runs again.
    void restart();
    // Runs action inside yield number n (counted from the harness's start).
    void atYield(int n, std::function<void()> action);

    std::vector<std::string> reportLines();
    bool reportShown() const { return view.report && view.report->shown; }
    // The report window's view; refers to the window, so makes it when it does not exist.
    RecordingReportView& reportView();

private:
    std::string appPath_;
    std::vector<std::pair<int, std::function<void()>>> yieldActions_;
    std::unique_ptr<MainWindow> window_;
};

// The window between runs: start captions, both runs' controls enabled, progress bar hidden, idle height.
void expectIdle(FormHarness& h);

} // namespace kvl::test
