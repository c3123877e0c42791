/*
 * Keeps the latest status and progress and limits how often they are painted. The setters store a
 * value, mark it pending and call changed(), which flushes at once or leaves it to the timer.
 */
#include "run_display.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QProgressBar>

#include "display_text.h"

namespace kvl {

RunDisplay::RunDisplay(QPlainTextEdit& status, QProgressBar& progress)
    : status_(status), progress_(progress) {
    progress_.setRange(0, ProgressSteps);
    paintLater_.setSingleShot(true);
    QObject::connect(&paintLater_, &QTimer::timeout, [this] { flush(); });
    sincePaint_.start();
}

void RunDisplay::clearStatus() {
    statusText_.clear();
    // Otherwise a timer already running would bring the old text back.
    statusPending_ = false;
    status_.clear();
}

void RunDisplay::setStatus(const std::string& text) {
    statusText_ = text;
    statusPending_ = true;
    changed();
}

void RunDisplay::setProgress(float value, float maximum) {
    value_ = value;
    maximum_ = maximum;
    progressPending_ = true;
    changed();
}

void RunDisplay::changed() {
    // 12 ms after the last paint the timer waits 18 ms more; further changes leave it running, so
    // a steady stream cannot postpone painting.
    qint64 elapsed = sincePaint_.elapsed();
    if (elapsed >= PaintInterval)
        flush();
    else if (!paintLater_.isActive())
        paintLater_.start(static_cast<int>(PaintInterval - elapsed));
}

void RunDisplay::flush() {
    paintLater_.stop();
    sincePaint_.restart();
    if (statusPending_)
        status_.setPlainText(toDisplay(statusText_));
    if (progressPending_) {
        // 1 of 3 gives 3333; a maximum of zero shows an empty bar.
        float share = maximum_ > 0 ? std::clamp(value_ / maximum_, 0.0f, 1.0f) : 0.0f;
        progress_.setValue(static_cast<int>(share * ProgressSteps + 0.5f));
    }
    statusPending_ = false;
    progressPending_ = false;
}

} // namespace kvl
