/*
 * Works out a window's outer size from its client size, and centres a window by the outer size it
 * currently has.
 */
#include "twips.h"

#include "window_dpi.h"

namespace kvl::win32 {

SIZE outerSizeFor(HWND window, int clientWidth, int clientHeight, UINT dpi) {
    // The frame grows outward from this rectangle, so left and top can turn negative and the size
    // has to be taken as a difference.
    RECT outer{0, 0, clientWidth, clientHeight};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto extendedStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    adjustWindowRectForDpi(outer, style, ::GetMenu(window) != nullptr, extendedStyle, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void centreOnMonitor(HWND window) {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set first.
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT place{};
    ::GetWindowRect(window, &place);
    const RECT& work = monitor.rcWork;
    // work.left matters on monitors that don't start at 0: a work area from 1920 to 3840 puts an
    // 800-pixel window at 2480.
    const int left = work.left + (work.right - work.left - (place.right - place.left)) / 2;
    const int top = work.top + (work.bottom - work.top - (place.bottom - place.top)) / 2;
    ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace kvl::win32
