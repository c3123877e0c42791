// A window and a desktop that show nothing, so that the benchmarks time the core's runs alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/desktop.h"
#include "core/run_window.h"
#include "report/report_list.h"

namespace kvl::bench {

// Pressing the update button stops the run, as in the main window.
class NullWindow : public RunWindow {
public:
    ReportList& report() override { return list_; }
    void beginRunDisplay() override {}
    void endRunDisplay() override {}
    void showStatus(const std::string&) override {}
    void setProgress(float, float) override {}
    void hideProgressBar() override {}
    std::int16_t runState() const override { return state_; }
    void showReportWindow(const std::string&) override {}
    void pressUpdateButton() override { state_ = 0; }
    std::size_t lines() const { return list_.ReportLineCount(); }

private:
    ReportList list_;
    std::int16_t state_ = 1;
};

// Every box answered with its default, Ignore for Retry, so that a failure shows as a line instead of hanging
// the benchmark; messages counts them.
class NullDesktop : public Desktop {
public:
    Answer showMessage(const MessageBoxRequest& request) override {
        ++messages;
        return request.defaultButton == Answer::Retry ? Answer::Ignore : request.defaultButton;
    }
    std::optional<std::string> showFileDialog(FileDialogKind, FileDialogSettings&) override {
        return std::nullopt;
    }
    void setClipboardText(const std::string&) override {}
    bool startProcess(const std::string&, const std::vector<std::string>&) override { return false; }
    bool openDocument(const std::string&) override { return false; }
    void yield() override {}
    void endProgram() override {}
    int messages = 0;
};

} // namespace kvl::bench
