/*
 * Shows a run in the main window, which has one height while running and another when idle; the
 * end of the display flushes runDisplay_ before the height goes back.
 */
#include "form1.h"

#include <QProgressBar>

#include "run_display.h"

namespace kvl {

ReportList& Form1::report() {
    return reportWindow_.get().list();
}

void Form1::beginRunDisplay() {
    runDisplay_->clearStatus();
    setOuterHeight(RunHeight);
}

void Form1::endRunDisplay() {
    runDisplay_->flush();
    setOuterHeight(IdleHeight);
}

void Form1::showStatus(const std::string& text) {
    runDisplay_->setStatus(text);
}

void Form1::setProgress(float value, float maximum) {
    runDisplay_->setProgress(value, maximum);
}

void Form1::hideProgress() {
    ProgressBar1->hide();
}

} // namespace kvl
