/*
 * Hands a run's display calls straight to the view; beginning clears the status and sets
 * RunHeight, ending sets only IdleHeight, so the last status text stays.
 */
#include "main_window.h"

namespace kvl {

ReportList& MainWindow::report() {
    return reportWindow_.get().list();
}

void MainWindow::beginRunDisplay() {
    view_.setStatus({});
    view_.setOuterHeight(RunHeight);
}

void MainWindow::endRunDisplay() {
    view_.setOuterHeight(IdleHeight);
}

void MainWindow::showStatus(const std::string& text) {
    view_.setStatus(text);
}

void MainWindow::setProgress(float value, float maximum) {
    view_.setProgress(value, maximum);
}

void MainWindow::hideProgress() {
    view_.setProgressVisible(false);
}

} // namespace kvl
