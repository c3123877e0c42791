// Paints the run display's status box and progress bar with Win32 controls; its timer is a window timer,
// whose WM_TIMER the window hands to the display's flush().
#pragma once

#include <windows.h>

#include "forms/run_display.h"

namespace kvl::win32 {

class RunPainter : public RunDisplay::Painter {
public:
    RunPainter(HWND window, UINT_PTR timerId, HWND status, HWND progress);

    void paintStatus(const std::string& text) override;
    void paintProgress(int step) override;
    void startTimer(std::chrono::milliseconds wait) override;
    void stopTimer() override;

private:
    HWND window_;
    UINT_PTR timerId_;
    HWND status_;
    HWND progress_;
};

} // namespace kvl::win32
