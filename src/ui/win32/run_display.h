// The status box and the progress bar during a run. Painting them for every file costs more than the walk, so
// the latest values are kept at once and painted at most every PaintInterval (a timer paints the last ones),
// and on flush().
#pragma once

#include <chrono>
#include <string>

#include <windows.h>

namespace kvl::win32 {

class RunDisplay {
public:
    static constexpr std::chrono::milliseconds PaintInterval{30};
    // The bar's int range that the floating-point value and maximum are mapped onto.
    static constexpr int ProgressSteps = 10000;

    // The timer of that id on window paints what is pending; its WM_TIMER goes to onTimer.
    RunDisplay(HWND window, UINT_PTR timerId, HWND status, HWND progress);

    void setStatus(const std::string& text);
    void setProgress(float value, float maximum);
    void flush();
    void onTimer();

private:
    void changed();

    HWND window_;
    UINT_PTR timerId_;
    HWND status_;
    HWND progress_;
    std::string statusText_;
    bool statusPending_ = false;
    float value_ = 0;
    float maximum_ = 1;
    bool progressPending_ = false;
    bool timerSet_ = false;
    std::chrono::steady_clock::time_point lastPaint_{};
};

} // namespace kvl::win32
