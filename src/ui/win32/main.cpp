#include <string>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "main_window.h"
#include "message_pump.h"
#include "wide_text.h"
#include "win32_desktop.h"

namespace {

// The folder of the program's executable, without a trailing backslash.
std::string programFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return kvl::win32::utf8(path.substr(0, path.find_last_of(L'\\')));
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The folder picker is a COM object of the shell.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    kvl::win32::MessagePump pump;
    kvl::win32::Win32Desktop desktop(pump);
    kvl::win32::Win32MainWindow window(pump, desktop, programFolder());
    window.show();
    return pump.run();
}
