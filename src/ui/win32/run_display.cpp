/*
 * Stores the latest status text and progress value and limits how often they reach the controls.
 * Both setters mark their value pending and call changed(), which either paints through flush() at
 * once or arms a timer whose tick also ends in flush().
 */
#include "run_display.h"

#include <algorithm>

#include <windows.h>

#include <commctrl.h>

#include "wide_text.h"

namespace kvl::win32 {

RunDisplay::RunDisplay(HWND window, UINT_PTR timerId, HWND status, HWND progress)
    : window_(window), timerId_(timerId), status_(status), progress_(progress) {
    ::SendMessageW(progress_, PBM_SETRANGE32, 0, ProgressSteps);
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
    const auto sincePaint = std::chrono::steady_clock::now() - lastPaint_;
    if (sincePaint >= PaintInterval) {
        flush();
        return;
    }
    // The running timer paints whatever values are latest when it fires, so further changes need
    // no second one.
    if (timerSet_)
        return;
    // A paint 12 ms ago leaves 18 ms to wait; a remainder under 1 ms is cut to 0 and raised to 1.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(PaintInterval - sincePaint);
    ::SetTimer(window_, timerId_, static_cast<UINT>(std::max<long long>(wait.count(), 1)), nullptr);
    timerSet_ = true;
}

void RunDisplay::onTimer() {
    flush();
}

void RunDisplay::flush() {
    // A window timer repeats until killed, so each flush ends it.
    if (timerSet_) {
        ::KillTimer(window_, timerId_);
        timerSet_ = false;
    }
    lastPaint_ = std::chrono::steady_clock::now();
    if (statusPending_) {
        ::SetWindowTextW(status_, wide(statusText_).c_str());
        ::UpdateWindow(status_);
    }
    if (progressPending_) {
        // A maximum of 0 or less gives an empty bar. For 2 of 3 the position is 6667, since adding
        // 0.5 before the cast rounds to the nearest step.
        const float share = maximum_ > 0 ? std::clamp(value_ / maximum_, 0.0f, 1.0f) : 0.0f;
        ::SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(share * ProgressSteps + 0.5f), 0);
        ::UpdateWindow(progress_);
    }
    statusPending_ = false;
    progressPending_ = false;
}

} // namespace kvl::win32
