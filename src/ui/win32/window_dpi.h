// A window's DPI and the outer size of a client area at a DPI, on every Windows the program runs on. Windows
// 10 (1607 on) answers both per window; Windows 8.1 knows each monitor's DPI (shcore's GetDpiForMonitor) and
// draws frames at the system's; Windows 7 knows the system's DPI only. The newer functions are looked up at
// run time, so that none of them is in the program's import table.
#pragma once

#include <windows.h>

namespace kvl::win32 {

UINT dpiForWindow(HWND window);
// AdjustWindowRectExForDpi where Windows has it, else AdjustWindowRectEx (frames at the system DPI).
void adjustWindowRectForDpi(RECT& rect, DWORD style, bool hasMenu, DWORD extendedStyle, UINT dpi);

// The answers of the older Windows, each 0 where this Windows lacks the function it needs.
UINT monitorDpiForWindow(HWND window);
UINT systemDpi();

} // namespace kvl::win32
