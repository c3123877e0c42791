// Controls of another process, used as a user would: clicked, read, their state seen.
#pragma once

#include <string>

#include <windows.h>

namespace kvl::driver {

// BM_CLICK, posted: a click that opens a modal box does not return until the box closes.
void click(HWND button);
// A left click with the mouse at a point of the window's client area, through the input queue.
void clickAt(HWND window, POINT client);
bool isEnabled(HWND control);
bool isVisible(HWND control);
// The control's place in screen pixels.
RECT screenRect(HWND window);
RECT clientScreenRect(HWND window);

// A menu item of a top-level window, found by its caption (without its "&"s and shortcut text).
struct MenuItem {
    HMENU menu = nullptr;
    UINT id = 0;
    std::string caption;
    bool enabled = false;
    std::string shortcutText; // what follows the tab in the caption
};
MenuItem findMenuItem(HWND window, const std::string& caption);
// Chooses the item as a click on it would (WM_COMMAND from a menu).
void chooseMenuItem(HWND window, const MenuItem& item);

} // namespace kvl::driver
