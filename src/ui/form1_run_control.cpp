#include "form1.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>

#include "core/check_run.h"
#include "core/texts.h"
#include "core/update_run.h"
#include "display_text.h"
#include "run_display.h"

namespace kvl {

// The two kinds of run differ only in these; the start/stop handling is written once for both.
struct Form1::RunKind {
    QPushButton* Form1::*button;
    std::string_view startCaption;
    std::string_view stopCaption;
    void (Form1::*otherKindsSwitch)(bool enabled);
    void (*run)(const RunContext& run);
};

const Form1::RunKind Form1::RunKinds[2] = {
    {&Form1::cmdCheck, texts::StartCheck, texts::StopCheck, &Form1::SetUpdateEnabled, &CheckTree},
    {&Form1::cmdUpdate, texts::StartUpdate, texts::StopUpdate, &Form1::SetCheckEnabled, &UpdateTree},
};

void Form1::cmdCheck_Click() {
    startStopRun(RunKinds[0]);
}

void Form1::cmdUpdate_Click() {
    startStopRun(RunKinds[1]);
}

void Form1::pressUpdateButton() {
    cmdUpdate_Click();
}

void Form1::SetUpdateEnabled(bool enabled) {
    cmdUpdate->setEnabled(enabled);
    mnuUpdateFile->setEnabled(enabled);
}

void Form1::SetCheckEnabled(bool enabled) {
    cmdCheck->setEnabled(enabled);
    mnuCheckFile->setEnabled(enabled);
}

void Form1::startStopRun(const RunKind& kind) {
    if (RunState != 0)
        stopRun(kind);
    else if (!runUnderway_)
        startRun(kind);
    // A click after a stop but before the stopped run has ended (a double click on stop) starts nothing: that
    // run still owns the roots, and a run started inside it would be taken for its end.
}

void Form1::startRun(const RunKind& kind) {
    runUnderway_ = true;
    (this->*kind.button)->setText(toDisplay(kind.stopCaption));
    (this->*kind.otherKindsSwitch)(false);
    RunState = 1;
    if (ValidatePaths(boxText(0), boxText(1), roots_, desktop_) == 0) {
        endRun(kind);
        return;
    }
    runDisplay_->setProgress(0, 1);
    runDisplay_->flush();
    ProgressBar1->show();
    kind.run(RunContext{roots_, *this, desktop_});
    endRun(kind);
}

void Form1::stopRun(const RunKind& kind) {
    report().AddReportLine(std::string(texts::UserInterrupt));
    RunState = 0;
    ProgressBar1->hide();
    (this->*kind.button)->setText(toDisplay(kind.startCaption));
    (this->*kind.otherKindsSwitch)(true);
}

void Form1::endRun(const RunKind& kind) {
    ProgressBar1->hide();
    (this->*kind.button)->setText(toDisplay(kind.startCaption));
    (this->*kind.otherKindsSwitch)(true);
    RunState = 0;
    runUnderway_ = false;
}

void Form1::mnuShowMSG_Click() {
    hide();
    reportWindow_.get().show();
}

void Form1::showReportWindow(const std::string& caption) {
    if (desktop_.ended())
        return;
    hide();
    Form2& window = reportWindow_.get();
    window.setCaption(caption);
    window.show();
}

} // namespace kvl
