/*
 * Presses buttons and reads the state and place of windows by handle, which works across
 * processes. One click is a message posted to the button, the other is real mouse input that lands
 * on whatever window is at that point of the screen.
 */
#include "controls.h"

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
        // Dividing by width - 1 puts the last pixel at the end of the range: 1920 pixels wide, x =
        // 1919 gives 65535.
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
    // The client rectangle starts at 0,0; mapping both corners moves it to its place on the
    // screen.
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

} // namespace kvl::driver
