// What a run needs of the main window. The walk and the runs reach the window only through this, so they run
// with a test double or with no window at all.
#pragma once

#include <cstdint>
#include <string>

namespace kvl {

class ReportList;

class RunWindow {
public:
    virtual ~RunWindow() = default;

    // The report list; brings the report window into existence (hidden, empty) on first use.
    virtual ReportList& report() = 0;
    virtual void beginRunDisplay() = 0;
    virtual void endRunDisplay() = 0;
    virtual void showStatus(const std::string& text) = 0;
    virtual void setProgress(float value, float maximum) = 0;
    virtual void hideProgressBar() = 0;
    // 0 idle, 1 running.
    virtual std::int16_t runState() const = 0;
    // Hides the main window, sets the report window's caption and shows it without waiting.
    virtual void showReportWindow(const std::string& caption) = 0;
    // Presses the update button from code: during an update run this takes the stop branch at once.
    virtual void pressUpdateButton() = 0;
};

} // namespace kvl
