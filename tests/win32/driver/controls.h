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

} // namespace kvl::driver
