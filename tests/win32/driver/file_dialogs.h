// The common file dialogs and the folder picker of another process, answered as a user answers them: a name
// typed into the dialog's name box and its OK button pressed, or Cancel.
#pragma once

#include <string>

#include <windows.h>

namespace kvl::driver {

bool isFileDialog(HWND window);
HWND waitForFileDialog(DWORD processId);

struct ShownFileDialog {
    std::string title;
    std::string filter;       // the chosen entry of the file type box
    bool readOnlyBox = false; // whether the read-only check box is shown
    std::string okCaption;
    std::string name; // what the name box holds
};
ShownFileDialog readFileDialog(HWND dialog);

// Types name into the name box and presses OK. Does not wait: OK may open a box of the dialog's own.
void confirmFileDialog(HWND dialog, const std::string& name);
void cancelFileDialog(HWND dialog);

} // namespace kvl::driver
