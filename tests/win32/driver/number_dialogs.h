// The program's number dialog read and answered from outside, as the user sees it and types into it.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace kvl::driver {

struct ShownNumberDialog {
    std::string title;
    std::string label;
    std::string number;               // what the edit box holds
    std::vector<std::string> buttons; // captions, left to right
    bool numberSelected = false;      // all of it, so that what is typed replaces it
    bool hasSpin = false;             // spin buttons beside the edit box
};

bool isNumberDialog(HWND window);
HWND waitForNumberDialog(DWORD processId);
ShownNumberDialog readNumberDialog(HWND dialog);
// Types the text into the dialog's focused control through the input queue; waits until its edit box holds
// expected (the text typed when empty), and answers whether it did.
bool typeIntoNumberDialog(HWND dialog, const std::string& text, const std::string& expected = {});
// The edit box's text.
std::string numberIn(HWND dialog);

} // namespace kvl::driver
