// What a run needs of the window it runs in. The walk and the runs reach the window only through this and the
// prompt, so they run in either front end, on a command line, with a test double or with no window at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "texts/shown_name.h"

namespace kvl {

class ReportList;

enum class RunState : std::uint8_t { Idle, Running };

class RunWindow {
public:
    virtual ~RunWindow() = default;

    // The report list; brings the report window into existence (hidden, empty) on first use.
    virtual ReportList& report() = 0;
    // The walk's start and end: the window shows the run's progress and status in between.
    virtual void beginRunDisplay() = 0;
    virtual void endRunDisplay() = 0;
    virtual void showStatus(const std::string& text) = 0;
    // The status at one file: what the run does, then the file's shown name. A window that shows it only now
    // and then, or not at all, makes the text only when it does, so the files in between cost it nothing.
    virtual void showFileStatus(std::string_view doing, std::string_view file) {
        std::string text(doing);
        AppendShownName(text, file);
        showStatus(text);
    }
    virtual void setProgress(float value, float maximum) = 0;
    // Before the walk's closing message, which the progress must not stand beside.
    virtual void hideProgress() = 0;
    // Tested by the walk after every file's yield: Idle once the user stopped the run (or the program ended).
    virtual RunState runState() const = 0;
    // The run reported lines: show them under the caption, in place of the main window, without waiting.
    virtual void showReport(const std::string& caption) = 0;
    // The update run's copy ended with Abort: the run is stopped as a stop click stops it (the stop line,
    // then Idle), at once.
    virtual void runAborted() = 0;
};

} // namespace kvl
