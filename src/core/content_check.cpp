#include "content_check.h"

#include <algorithm>

#include "check_run.h"
#include "contents_ahead.h"
#include "prompt.h"
#include "report/report_list.h"
#include "run_window.h"
#include "texts/texts.h"

namespace kvl {

namespace {

// The run's window, with the walk's progress by folders refined by the bytes compared within the folder in
// hand, so that the bar moves through large files too.
class ByteProgress : public RunWindow {
public:
    ByteProgress(RunWindow& window, ContentsAhead& ahead) : window_(window), ahead_(ahead) {}

    ReportList& report() override { return window_.report(); }
    void beginRunDisplay() override { window_.beginRunDisplay(); }
    void endRunDisplay() override { window_.endRunDisplay(); }
    void showStatus(const std::string& text) override { window_.showStatus(text); }
    void showFileStatus(std::string_view doing, std::string_view file) override {
        window_.showFileStatus(doing, file);
    }
    void setProgress(float value, float maximum) override {
        folders_ = value;
        maximum_ = maximum;
        window_.setProgress(std::max(value - 1, 0.0f), maximum);
    }
    void hideProgress() override { window_.hideProgress(); }
    RunState runState() const override { return window_.runState(); }
    void showReport(const std::string& caption) override { window_.showReport(caption); }
    void runAborted() override { window_.runAborted(); }

    // The walk's folders begun include the one in hand; its share is the bytes compared of those found.
    void showBytes() {
        const ContentsAhead::FolderBytes bytes = ahead_.folderBytes();
        const double share =
            bytes.found == 0 ? 0 : std::min(1.0, static_cast<double>(bytes.compared) / bytes.found);
        window_.setProgress(std::max(folders_ - 1, 0.0f) + static_cast<float>(share), maximum_);
    }

private:
    RunWindow& window_;
    ContentsAhead& ahead_;
    float folders_ = 0;
    float maximum_ = 1;
};

void reportContents(const RunContext& run, const WalkFile& file, ContentsOutcome outcome) {
    ReportList& report = run.window.report();
    switch (outcome) {
    case ContentsOutcome::Same:
    case ContentsOutcome::Stopped:
        return;
    case ContentsOutcome::Differ:
        report.AddReportLine({LineKind::ContentsDiffer, file.SourceFile, file.TargetFile});
        return;
    case ContentsOutcome::SourceUnreadable:
        report.AddReportLine({LineKind::ContentsUnreadable, file.SourceFile});
        return;
    case ContentsOutcome::TargetUnreadable:
        report.AddReportLine({LineKind::ContentsUnreadable, file.TargetFile});
        return;
    }
}

// One reader reads nothing ahead: the run's thread then compares every pair itself.
std::size_t comparers(const RunContext& run) {
    return run.readers <= 1 ? 0 : std::min(run.readers, ahead::MostComparers);
}

} // namespace

void ContentCheckTree(const RunContext& run) {
    ContentsAhead ahead(comparers(run), run.timeShift);
    ByteProgress window(run.window, ahead);
    // Every setting of the run as given, only the window the walk sees is the one above.
    const RunContext own{.roots = run.roots,
                         .window = window,
                         .prompt = run.prompt,
                         .tally = run.tally,
                         .readers = run.readers,
                         .timeShift = run.timeShift,
                         .keepVersionsDays = run.keepVersionsDays,
                         .verifyCopies = run.verifyCopies,
                         .quietLimit = run.quietLimit};
    // A stop in a turn given while a pair is compared ends the pair there, with no line for it.
    auto goOn = [&] {
        window.showBytes();
        own.prompt.yield();
        return own.window.runState() == RunState::Running;
    };
    WalkTree(
        own, texts::ContentCheckCaption, FolderHook(),
        [&](const WalkFile& file) {
            if (CheckFileAction(own, file) != Same)
                return;
            const ContentsOutcome outcome = ahead.outcome(file.index, file.source, file.target, goOn);
            if (own.window.runState() == RunState::Running)
                reportContents(own, file, outcome);
            window.showBytes();
        },
        &ahead);
}

} // namespace kvl
