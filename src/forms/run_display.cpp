/*
 * Each setter stores the newest status or progress, marks it pending and calls changed(). That
 * paints through flush() once PaintInterval has passed since the last paint, and otherwise leaves
 * one timer running for the remainder, so a burst of calls ends in a single paint.
 */
#include "run_display.h"

#include <algorithm>
#include <utility>

#include "texts/shown_name.h"

namespace kvl {

RunDisplay::RunDisplay(Painter& painter, std::function<Clock::time_point()> now)
    : painter_(painter), now_(std::move(now)) {}

void RunDisplay::setStatus(const std::string& text) {
    statusText_ = text;
    statusInParts_ = false;
    statusPending_ = true;
    changed();
}

void RunDisplay::setStatus(std::string_view doing, std::string_view file) {
    statusDoing_.assign(doing);
    statusFile_.assign(file);
    statusInParts_ = true;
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
    const Clock::duration sincePaint = now_() - lastPaint_;
    if (sincePaint >= PaintInterval) {
        flush();
        return;
    }
    if (timerSet_)
        return;
    // Rounded up so the timer cannot be set short of the interval: 0.6 ms left becomes 1 ms.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(PaintInterval - sincePaint);
    painter_.startTimer(std::max(wait, std::chrono::milliseconds(1)));
    timerSet_ = true;
}

void RunDisplay::flush() {
    // A flush called before the timer fires makes it needless.
    if (timerSet_) {
        painter_.stopTimer();
        timerSet_ = false;
    }
    lastPaint_ = now_();
    if (statusPending_ && statusInParts_) {
        statusText_ = statusDoing_;
        AppendShownName(statusText_, statusFile_);
        statusInParts_ = false;
    }
    if (statusPending_)
        painter_.paintStatus(statusText_);
    if (progressPending_) {
        // A maximum of zero or less paints an empty bar; 2 of 3 gives 6667.
        const float share = maximum_ > 0 ? std::clamp(value_ / maximum_, 0.0f, 1.0f) : 0.0f;
        painter_.paintProgress(static_cast<int>(share * ProgressSteps + 0.5f));
    }
    statusPending_ = false;
    progressPending_ = false;
}

} // namespace kvl
