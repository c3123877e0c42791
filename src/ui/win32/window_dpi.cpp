#include "window_dpi.h"

#include <shellscalingapi.h>

namespace kvl::win32 {

namespace {

// GetProcAddress's answer as the function's own type; through void(*)(), which any function pointer may
// become.
template <class Function> Function lookUp(HMODULE module, const char* name) {
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

HMODULE user32() {
    static const HMODULE module = ::GetModuleHandleW(L"user32.dll");
    return module;
}

// Only from Windows's own folder, never from beside the program. Windows 7 has no shcore.dll, and without its
// loader update it refuses the flag: either way the answer is none.
HMODULE shcore() {
    static const HMODULE module = ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module;
}

} // namespace

UINT dpiForWindow(HWND window) {
    static const auto getDpiForWindow = lookUp<decltype(&::GetDpiForWindow)>(user32(), "GetDpiForWindow");
    if (getDpiForWindow)
        return getDpiForWindow(window);
    if (const UINT dpi = monitorDpiForWindow(window))
        return dpi;
    return systemDpi();
}

void adjustWindowRectForDpi(RECT& rect, DWORD style, bool hasMenu, DWORD extendedStyle, UINT dpi) {
    static const auto adjustWindowRectExForDpi =
        lookUp<decltype(&::AdjustWindowRectExForDpi)>(user32(), "AdjustWindowRectExForDpi");
    if (adjustWindowRectExForDpi)
        adjustWindowRectExForDpi(&rect, style, hasMenu, extendedStyle, dpi);
    else
        ::AdjustWindowRectEx(&rect, style, hasMenu, extendedStyle);
}

UINT monitorDpiForWindow(HWND window) {
    static const auto getDpiForMonitor = lookUp<decltype(&::GetDpiForMonitor)>(shcore(), "GetDpiForMonitor");
    if (!getDpiForMonitor)
        return 0;
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (FAILED(getDpiForMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI,
                                &dpiX, &dpiY)))
        return 0;
    return dpiY;
}

UINT systemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

} // namespace kvl::win32
