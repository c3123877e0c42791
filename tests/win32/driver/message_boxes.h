// Message boxes read from outside, as the user sees them. Wine's boxes put nothing on the clipboard with
// Ctrl+C, so the text is read from the box's own static control.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace kvl::driver {

struct ShownBox {
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // captions, in the order of the box
    std::string defaultButton;
    bool hasIcon = false; // the program shows no icon but the exclamation mark
};

bool isMessageBox(HWND window);
HWND waitForMessageBox(DWORD processId);
ShownBox readMessageBox(HWND box);
// Presses the button with that caption and waits until the box is gone; false when it has no such button.
bool answerMessageBox(HWND box, const std::string& caption);
// A box of the dialog that owns it (such as a file dialog's question before overwriting), by the process.
HWND waitForBoxOwnedBy(DWORD processId, HWND owner);
// Presses the box's button of that id (IDYES, IDNO...) and waits until the box is gone.
bool pressBoxButton(HWND box, int id);

} // namespace kvl::driver
