/*
 * Plays the run control's part when a run aborts, and copies the report list into strings for
 * comparison.
 */
#include "recording_window.h"

namespace kvl::test {

void RecordingWindow::runAborted() {
    events.push_back("aborted");
    // Without a handler, an abort while Idle adds no stop line.
    if (onAborted)
        onAborted();
    else if (state != RunState::Idle)
        stop();
}

void RecordingWindow::stop() {
    list.AddReportLine({LineKind::Stopped});
    state = RunState::Idle;
}

std::vector<std::string> RecordingWindow::lines() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.ReportLineCount(); ++i)
        out.emplace_back(list.line(i));
    return out;
}

} // namespace kvl::test
