// A picture of a window as it is on the screen, for the README and for a person to look at the layout.
#pragma once

#include <string>

#include <windows.h>

namespace kvl::driver {

// Saves the window's outer rectangle from the screen as a 24-bit BMP; false when that failed.
bool saveScreenshot(HWND window, const std::string& path);
// The same of a rectangle of the screen, as a window and its open menu.
bool saveScreenshot(const RECT& place, const std::string& path);

} // namespace kvl::driver
