/*
 * Types a key, alone or with a modifier, into the system input queue. That input goes to the
 * foreground window, so the target is brought there first and nothing is typed if that fails.
 */
#include "keys.h"

#include <vector>

#include "top_windows.h"

namespace kvl::driver {

namespace {

INPUT keyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

WORD modifierKey(Modifier modifier) {
    switch (modifier) {
    case Modifier::Control:
        return VK_CONTROL;
    case Modifier::Alt:
        return VK_MENU;
    case Modifier::None:
        break;
    }
    return 0;
}

} // namespace

bool bringToFront(HWND window) {
    HWND top = ::GetAncestor(window, GA_ROOT);
    ::SetForegroundWindow(top);
    return waitUntil([top] { return ::GetForegroundWindow() == top; });
}

void pressKey(HWND window, WORD virtualKey, Modifier modifier) {
    if (!bringToFront(window))
        return;
    std::vector<INPUT> inputs;
    // Zero stands for no modifier. Otherwise the modifier goes down first and up last, as with
    // Ctrl+C: Ctrl down, C down, C up, Ctrl up.
    const WORD held = modifierKey(modifier);
    if (held)
        inputs.push_back(keyInput(held, false));
    inputs.push_back(keyInput(virtualKey, false));
    inputs.push_back(keyInput(virtualKey, true));
    if (held)
        inputs.push_back(keyInput(held, true));
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace kvl::driver
