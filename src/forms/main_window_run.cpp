// MainWindow's runs: the start and stop of both kinds, and what the window shows while one goes (its
// RunWindow side).
#include "core/check_run.h"
#include "core/content_check.h"
#include "core/update_run.h"
#include "main_window.h"
#include "texts/texts.h"

namespace kvl {

// The kinds of run differ only in these; the start/stop handling is written once for all. The content check
// is a check: the check button shows its stop and stops it.
struct MainWindow::RunKind {
    RunControl button;
    std::string_view startCaption;
    std::string_view stopCaption;
    void (MainWindow::*otherKindsSwitch)(bool enabled);
    void (*run)(const RunContext& run);
};

const MainWindow::RunKind MainWindow::RunKinds[3] = {
    {RunControl::CheckButton, texts::StartCheck, texts::StopCheck, &MainWindow::SetUpdateEnabled, &CheckTree},
    {RunControl::UpdateButton, texts::StartUpdate, texts::StopUpdate, &MainWindow::SetCheckEnabled,
     &UpdateTree},
    {RunControl::CheckButton, texts::StartCheck, texts::StopCheck, &MainWindow::SetUpdateEnabled,
     &ContentCheckTree},
};

void MainWindow::onCheck() {
    startStopRun(RunKinds[0]);
}

void MainWindow::onUpdate() {
    startStopRun(RunKinds[1]);
}

void MainWindow::onContentCheck() {
    startStopRun(RunKinds[2]);
}

// Only an update run aborts itself: the update button's stop branch, unless the user stopped it already in
// the prompt that ended with Abort.
void MainWindow::runAborted() {
    if (runState_ != RunState::Idle)
        stopRun(RunKinds[1]);
}

void MainWindow::SetUpdateEnabled(bool enabled) {
    view_.setEnabled(RunControl::UpdateButton, enabled);
    view_.setEnabled(RunControl::UpdateMenuItem, enabled);
}

void MainWindow::SetCheckEnabled(bool enabled) {
    view_.setEnabled(RunControl::CheckButton, enabled);
    view_.setEnabled(RunControl::CheckMenuItem, enabled);
    view_.setEnabled(RunControl::ContentCheckMenuItem, enabled);
}

void MainWindow::startStopRun(const RunKind& kind) {
    if (runState_ != RunState::Idle)
        stopRun(kind);
    else if (!runUnderway_)
        startRun(kind);
    // A click after a stop but before the stopped run has ended (a double click on stop) starts nothing: that
    // run still owns the roots, and a run started inside it would be taken for its end.
}

void MainWindow::startRun(const RunKind& kind) {
    runUnderway_ = true;
    view_.setButtonCaption(kind.button, kind.stopCaption);
    (this->*kind.otherKindsSwitch)(false);
    runState_ = RunState::Running;
    if (!ValidatePaths(folderText(SourceSide), folderText(TargetSide), roots_, desktop_)) {
        endRun(kind);
        return;
    }
    runDisplay_.setProgress(0, 1);
    runDisplay_.flush();
    view_.setProgressVisible(true);
    RunContext run{roots_, *this, desktop_};
    run.quietLimit = desktop_.quietLimit();
    run.timeShift = TimeShift{settings_.get(FatTimeShiftHours)};
    run.keepVersionsDays = settings_.get(KeepVersionsDays);
    run.verifyCopies = settings_.get(VerifyCopies);
    kind.run(run);
    endRun(kind);
}

void MainWindow::stopRun(const RunKind& kind) {
    report().AddReportLine({LineKind::Stopped});
    runState_ = RunState::Idle;
    view_.setProgressVisible(false);
    view_.setButtonCaption(kind.button, kind.startCaption);
    (this->*kind.otherKindsSwitch)(true);
}

void MainWindow::endRun(const RunKind& kind) {
    view_.setProgressVisible(false);
    view_.setButtonCaption(kind.button, kind.startCaption);
    (this->*kind.otherKindsSwitch)(true);
    runState_ = RunState::Idle;
    runUnderway_ = false;
}

void MainWindow::onShowReport() {
    view_.hideWindow();
    reportWindow_.get().show();
}

void MainWindow::showReport(const std::string& caption) {
    if (desktop_.ended())
        return;
    view_.hideWindow();
    ReportWindow& window = reportWindow_.get();
    window.setCaption(caption);
    window.show();
}

ReportList& MainWindow::report() {
    return reportWindow_.get().list();
}

void MainWindow::beginRunDisplay() {
    runDisplay_.setStatus({});
    runDisplay_.flush();
    view_.setOuterHeight(RunHeight);
}

// What the run showed last stays in the status box, out of view until the next run.
void MainWindow::endRunDisplay() {
    runDisplay_.flush();
    view_.setOuterHeight(IdleHeight);
}

void MainWindow::showStatus(const std::string& text) {
    runDisplay_.setStatus(text);
}

void MainWindow::showFileStatus(std::string_view doing, std::string_view file) {
    runDisplay_.setStatus(doing, file);
}

void MainWindow::setProgress(float value, float maximum) {
    runDisplay_.setProgress(value, maximum);
}

void MainWindow::onRunDisplayTimer() {
    runDisplay_.flush();
}

void MainWindow::hideProgress() {
    view_.setProgressVisible(false);
}

} // namespace kvl
