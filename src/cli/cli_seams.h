// The command line's side of the engine's two seams, the run window and the prompt, in this one place. A box
// that only tells something goes to standard error; the questions are answered from the options, as a user at
// the window would answer them; the stop comes from an interrupt, taken in the walk's yield like a click.
#pragma once

#include <cstddef>
#include <optional>

#include "cli_output.h"
#include "command_line.h"
#include "core/prompt.h"
#include "core/run_window.h"
#include "exit_status.h"
#include "report/report_list.h"
#include "report_file.h"

namespace kvl::cli {

class CliSeams : public RunWindow, public Prompt, private ReportListObserver {
public:
    CliSeams(const Options& options, Output& output, const RunTally& tally);
    CliSeams(const CliSeams&) = delete;
    CliSeams& operator=(const CliSeams&) = delete;

    // What the run's lines tell of it.
    ExitStatus status() const { return status_; }
    // The report file, where one is asked for, is written from the start, and put in place by this; false
    // when it could not be written.
    bool finishReportFile();

    ReportList& report() override { return report_; }
    void beginRunDisplay() override;
    void endRunDisplay() override;
    void showStatus(const std::string&) override {}
    void showFileStatus(std::string_view, std::string_view) override {}
    void setProgress(float value, float maximum) override;
    void hideProgress() override {}
    RunState runState() const override { return state_; }
    void showReport(const std::string&) override {}
    void runAborted() override;

    Answer ask(const Question& question) override;
    void yield() override;

private:
    Answer answerByPolicy(const Question& question);
    Answer answerCopyError(const Question& question);
    Answer answerFolderError(const Question& question);
    bool mayRetry(const Question& question);
    void stop();

    void lineAppended(std::string_view line, std::optional<LineKind> kind) override;
    void linesAboutToBeCleared() override {}
    void linesCleared() override {}

    const Options& options_;
    Output& output_;
    const RunTally& tally_;
    // Written out as they come and then forgotten: the count is all a run asks of them later.
    ReportList report_{ReportList::Keeping::CountOnly};
    std::optional<ReportFile> reportFile_;
    RunState state_ = RunState::Running;
    ExitStatus status_ = Success;
    // The question the retries are counted for: each file's copy and each folder has the whole number.
    Question retried_;
    unsigned retriesLeft_ = 0;
};

} // namespace kvl::cli
