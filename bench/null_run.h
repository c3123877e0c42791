// A window and a prompt that show nothing, so that the benchmarks time the core's runs alone.
#pragma once

#include <string>

#include "core/prompt.h"
#include "core/run_window.h"
#include "report/report_list.h"

namespace kvl::bench {

// An aborted run stops, as in the main window.
class NullWindow : public RunWindow {
public:
    ReportList& report() override { return list_; }
    void beginRunDisplay() override {}
    void endRunDisplay() override {}
    void showStatus(const std::string&) override {}
    void showFileStatus(std::string_view, std::string_view) override {}
    void setProgress(float, float) override {}
    void hideProgress() override {}
    RunState runState() const override { return state_; }
    void showReport(const std::string&) override {}
    void runAborted() override { state_ = RunState::Idle; }
    std::size_t lines() const { return list_.ReportLineCount(); }

private:
    ReportList list_;
    RunState state_ = RunState::Running;
};

// Every question answered with its default, Ignore for Retry, so that a failure shows as a line instead of
// hanging the benchmark; questions counts them.
class NullPrompt : public Prompt {
public:
    Answer ask(const Question& question) override {
        ++questions;
        const Answer given = MessageBoxFor(question).defaultButton;
        return given == Answer::Retry ? Answer::Ignore : given;
    }
    void yield() override {}
    int questions = 0;
};

} // namespace kvl::bench
