/*
 * Recognises a file dialog of another process, reads what it shows and answers it. Recognition,
 * reading and confirming share one search for the name box.
 */
#include "file_dialogs.h"

#include "controls.h"
#include "message_boxes.h"
#include "top_windows.h"
#include "ui/win32/wide_text.h"

namespace kvl::driver {

namespace {

// The ids of the explorer-style dialog's controls (dlgs.h): the file type box and the read-only check box.
constexpr int FileTypeBoxId = 0x470;
constexpr int ReadOnlyBoxId = 0x410;

HWND nameBox(HWND dialog) {
    return findChild(dialog, [](HWND child) {
        return className(child) == "Edit" && ::IsWindowVisible(child) && ::IsWindowEnabled(child);
    });
}

HWND fileTypeBox(HWND dialog) {
    if (HWND box = ::GetDlgItem(dialog, FileTypeBoxId))
        return box;
    // Both style bits must be set: CBS_DROPDOWNLIST is 3, so an editable CBS_DROPDOWN box, 2, does
    // not match.
    return findChild(dialog, [](HWND child) {
        return className(child) == "ComboBox" &&
               (::GetWindowLongW(child, GWL_STYLE) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
    });
}

} // namespace

// Message boxes have the dialog class #32770 too, so they are ruled out, and a usable name box is
// required.
bool isFileDialog(HWND window) {
    return className(window) == "#32770" && !isMessageBox(window) && nameBox(window);
}

HWND waitForFileDialog(DWORD processId) {
    return waitForTopWindow(processId, isFileDialog);
}

ShownFileDialog readFileDialog(HWND dialog) {
    ShownFileDialog shown;
    shown.title = windowText(dialog);
    if (HWND types = fileTypeBox(dialog))
        shown.filter = windowText(types);
    HWND readOnly = ::GetDlgItem(dialog, ReadOnlyBoxId);
    shown.readOnlyBox = readOnly && ::IsWindowVisible(readOnly);
    if (HWND ok = ::GetDlgItem(dialog, IDOK))
        shown.okCaption = windowText(ok);
    if (HWND name = nameBox(dialog))
        shown.name = windowText(name);
    return shown;
}

void confirmFileDialog(HWND dialog, const std::string& name) {
    // The text is sent, not posted, so the name is in the box before the click on OK is queued.
    const std::wstring text = win32::wide(name);
    ::SendMessageW(nameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    click(::GetDlgItem(dialog, IDOK));
}

void cancelFileDialog(HWND dialog) {
    click(::GetDlgItem(dialog, IDCANCEL));
}

} // namespace kvl::driver
