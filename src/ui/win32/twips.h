// Places and sizes of the windows are given in twips; the window's DPI turns them into pixels, so the windows
// scale with the monitor they are on.
#pragma once

#include <windows.h>

namespace kvl::win32 {

inline constexpr int TwipsPerInch = 1440;

inline int twipsToPixels(int twips, UINT dpi) {
    return ::MulDiv(twips, static_cast<int>(dpi), TwipsPerInch);
}

inline int pixelsToTwips(int pixels, UINT dpi) {
    return ::MulDiv(pixels, TwipsPerInch, static_cast<int>(dpi));
}

// The outer size of a window whose client area is that many pixels, with its frame and menu at that DPI.
SIZE outerSizeFor(HWND window, int clientWidth, int clientHeight, UINT dpi);
// Places a window of that outer size in the middle of the work area of its monitor.
void centreOnMonitor(HWND window);

} // namespace kvl::win32
