#include "win32_desktop.h"

#include <windows.h>

namespace kvl::win32 {

void Win32Desktop::yield() {
    if (!messagePass_.due())
        return;
    if (!pump_.dispatchPending())
        endProgram();
    messagePass_.restart();
}

void Win32Desktop::endProgram() {
    // At once, from wherever the call comes: no message is handled any more, nothing is saved. Every
    // temporary file of ours lives only inside one call that never yields, so none can be left behind.
    ::ExitProcess(0);
}

HWND dialogOwner() {
    if (HWND active = ::GetActiveWindow())
        return active;
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            if (!::IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace kvl::win32
