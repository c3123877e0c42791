/*
 * Registers a window class under a name unless this module already has one, so it can be called
 * before each window is made.
 */
#include "window_class.h"

#include "resource_ids.h"

namespace kvl::win32 {

void registerWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A name already registered keeps its first procedure; the one passed now is ignored.
    if (::GetClassInfoExW(instance, name, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(ProgramIcon));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush only as its index plus 1.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    ::RegisterClassExW(&windowClass);
}

} // namespace kvl::win32
