// Keys typed as a user types them: the window is brought to the front and the keys go through the input
// queue, so the program's accelerators and key handlers see them with the real state of Ctrl.
#pragma once

#include <windows.h>

namespace kvl::driver {

enum class Modifier { None, Control, Alt };

// Makes the top-level window of window the foreground window and waits until it is.
bool bringToFront(HWND window);
// Types the key into the focused control of window's top-level window; nothing when it cannot be brought to
// the front.
void pressKey(HWND window, WORD virtualKey, Modifier modifier = Modifier::None);

} // namespace kvl::driver
