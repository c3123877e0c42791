// A window's DPI as Windows 7 and 8.1 tell it (the system's, the monitor's) against Windows 10's own
// function, in a window made here: at the DPI this process runs at, every way gives the same answer.
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/win32/window_dpi.h"

namespace kvl::test {
namespace {

TEST(WindowDpi, TheOlderWindowsWaysAgreeWithWindows10s) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400,
                                    300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const UINT dpi = ::GetDpiForWindow(window);
    EXPECT_EQ(win32::dpiForWindow(window), dpi);
    EXPECT_EQ(win32::monitorDpiForWindow(window), dpi);
    EXPECT_EQ(win32::systemDpi(), dpi);

    // The outer size of a client area: the frame that AdjustWindowRectEx gives where Windows lacks the DPI's.
    RECT expected{0, 0, 400, 300};
    ::AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_CONTROLPARENT);
    RECT outer{0, 0, 400, 300};
    win32::adjustWindowRectForDpi(outer, WS_OVERLAPPEDWINDOW, true, WS_EX_CONTROLPARENT, dpi);
    EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
    EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
    ::DestroyWindow(window);
}

} // namespace
} // namespace kvl::test
