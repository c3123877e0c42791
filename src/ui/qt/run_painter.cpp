/*
 * Turns paint and timer requests into calls on Qt's widgets and one single-shot timer, keeping no
 * pending values itself.
 */
#include "run_painter.h"

#include <QPlainTextEdit>
#include <QProgressBar>

#include "display_text.h"

namespace kvl {

RunPainter::RunPainter(QPlainTextEdit& status, QProgressBar& progress, std::function<void()> fired)
    : status_(status), progress_(progress) {
    progress_.setRange(0, RunDisplay::ProgressSteps);
    paintLater_.setSingleShot(true);
    QObject::connect(&paintLater_, &QTimer::timeout, std::move(fired));
}

void RunPainter::paintStatus(const std::string& text) {
    status_.setPlainText(toDisplay(text));
}

void RunPainter::paintProgress(int step) {
    progress_.setValue(step);
}

void RunPainter::startTimer(std::chrono::milliseconds wait) {
    // Starting a timer that is already running restarts it with the new wait, so at most one
    // firing is outstanding.
    paintLater_.start(wait);
}

void RunPainter::stopTimer() {
    paintLater_.stop();
}

} // namespace kvl
