#include "recording_window.h"

#include "core/texts.h"

namespace kvl::test {

void RecordingWindow::pressUpdateButton() {
    events.push_back("pressUpdate");
    if (onPressUpdate)
        onPressUpdate();
    else if (state != 0)
        stop();
}

void RecordingWindow::stop() {
    list.AddReportLine(std::string(texts::UserInterrupt));
    state = 0;
}

std::vector<std::string> RecordingWindow::lines() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.ReportLineCount(); ++i)
        out.emplace_back(list.line(i));
    return out;
}

} // namespace kvl::test
