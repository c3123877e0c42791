// What the program's two window classes share: their registration, and the way each window reaches the
// object that owns it (CreateWindowExW's last argument, kept in GWLP_USERDATA).
#pragma once

#include <windows.h>

namespace kvl::win32 {

// Registers the class once, with the program's icon, the arrow cursor and the dialog colour.
void registerWindowClass(const wchar_t* name, WNDPROC procedure);

// The object that owns the window, or nullptr before WM_NCCREATE and after the object let go of it.
template <class Owner> Owner* ownerOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace kvl::win32
