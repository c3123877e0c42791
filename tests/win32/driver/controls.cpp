#include "controls.h"

#include "ui/win32/wide_text.h"

namespace kvl::driver {

void click(HWND button) {
    ::PostMessageW(button, BM_CLICK, 0, 0);
}

void clickAt(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    // Absolute mouse positions run from 0 to 65535 across the primary screen.
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = ::MulDiv(client.x, 65535, width - 1);
        input.mi.dy = ::MulDiv(client.y, 65535, height - 1);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    // The pointer comes to rest before it clicks, as a hand's does.
    ::SendInput(1, &inputs[0], sizeof(INPUT));
    ::Sleep(100);
    ::SendInput(2, &inputs[1], sizeof(INPUT));
}

bool isEnabled(HWND control) {
    return ::IsWindowEnabled(control);
}

bool isVisible(HWND control) {
    return ::IsWindowVisible(control);
}

RECT screenRect(HWND window) {
    RECT place{};
    ::GetWindowRect(window, &place);
    return place;
}

RECT clientScreenRect(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

namespace {

std::wstring menuCaption(HMENU menu, UINT position) {
    wchar_t caption[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = caption;
    info.cch = 255;
    ::GetMenuItemInfoW(menu, position, TRUE, &info);
    return caption;
}

bool findIn(HMENU menu, const std::string& caption, MenuItem& out) {
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (HMENU sub = ::GetSubMenu(menu, position)) {
            if (findIn(sub, caption, out))
                return true;
            continue;
        }
        const std::wstring full = menuCaption(menu, static_cast<UINT>(position));
        const std::size_t tab = full.find(L'\t');
        if (win32::utf8(full.substr(0, tab)) != caption)
            continue;
        out.menu = menu;
        out.id = ::GetMenuItemID(menu, position);
        out.caption = caption;
        out.enabled =
            !(::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED));
        out.shortcutText = tab == std::wstring::npos ? std::string() : win32::utf8(full.substr(tab + 1));
        return true;
    }
    return false;
}

} // namespace

MenuItem findMenuItem(HWND window, const std::string& caption) {
    MenuItem item;
    findIn(::GetMenu(window), caption, item);
    return item;
}

void chooseMenuItem(HWND window, const MenuItem& item) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
}

} // namespace kvl::driver
