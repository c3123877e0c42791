/*
 * Carries out paint and timer requests directly on the window's controls and keeps no pending
 * values of its own. Steps must already be scaled to 0 to RunDisplay::ProgressSteps, the range the
 * constructor gives the bar.
 */
#include "run_painter.h"

#include <windows.h>

#include <commctrl.h>

#include "wide_text.h"

namespace kvl::win32 {

RunPainter::RunPainter(HWND window, UINT_PTR timerId, HWND status, HWND progress)
    : window_(window), timerId_(timerId), status_(status), progress_(progress) {
    ::SendMessageW(progress_, PBM_SETRANGE32, 0, RunDisplay::ProgressSteps);
}

void RunPainter::paintStatus(const std::string& text) {
    ::SetWindowTextW(status_, wide(text).c_str());
    ::UpdateWindow(status_);
}

void RunPainter::paintProgress(int step) {
    ::SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(step), 0);
    ::UpdateWindow(progress_);
}

// Starting again with the same window and id replaces the running timer, which otherwise repeats
// until stopTimer().
void RunPainter::startTimer(std::chrono::milliseconds wait) {
    ::SetTimer(window_, timerId_, static_cast<UINT>(wait.count()), nullptr);
}

void RunPainter::stopTimer() {
    ::KillTimer(window_, timerId_);
}

} // namespace kvl::win32
