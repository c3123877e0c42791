/*
 * Recognises the number dialog among the process's top windows by its class and two of its
 * controls, then reads it into a ShownNumberDialog or types into it. Everything is fetched through
 * window messages and GetDlgItem with the ids shared from the program's own header, so a changed
 * id there needs a rebuild of both.
 */
#include "number_dialogs.h"

#include <algorithm>

#include "keys.h"
#include "top_windows.h"
#include "ui/win32/number_dialog.h"

namespace kvl::driver {

using Ids = win32::NumberDialogIds;

bool isNumberDialog(HWND window) {
    return className(window) == "#32770" && ::GetDlgItem(window, Ids::Number) &&
           ::GetDlgItem(window, Ids::Label);
}

HWND waitForNumberDialog(DWORD processId) {
    return waitForTopWindow(processId, isNumberDialog);
}

std::string numberIn(HWND dialog) {
    return windowText(::GetDlgItem(dialog, Ids::Number));
}

ShownNumberDialog readNumberDialog(HWND dialog) {
    ShownNumberDialog shown;
    shown.title = windowText(dialog);
    shown.label = windowText(::GetDlgItem(dialog, Ids::Label));
    shown.number = numberIn(dialog);
    DWORD start = 0, end = 0;
    ::SendMessageW(::GetDlgItem(dialog, Ids::Number), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    // The selection must run from 0 to the text's end: "30" needs 0 and 2. An empty box gives 0
    // and 0, which counts as not selected.
    shown.numberSelected = start == 0 && end == shown.number.size() && end > 0;
    HWND spin = ::GetDlgItem(dialog, Ids::Spin);
    shown.hasSpin = spin && ::IsWindowVisible(spin) && className(spin) == "msctls_updown32";
    std::vector<std::pair<LONG, HWND>> buttons;
    for (int id : {IDOK, IDCANCEL})
        if (HWND button = ::GetDlgItem(dialog, id); button && ::IsWindowVisible(button)) {
            RECT place;
            ::GetWindowRect(button, &place);
            // The left edge comes first in the pair, so the sort puts the captions in screen order
            // whatever the id order.
            buttons.emplace_back(place.left, button);
        }
    std::sort(buttons.begin(), buttons.end());
    for (const auto& [left, button] : buttons)
        shown.buttons.push_back(windowText(button));
    return shown;
}

bool typeIntoNumberDialog(HWND dialog, const std::string& text, const std::string& expected) {
    // Digits share their values with their virtual-key codes ('4' is 0x34), so a digit can be
    // passed on as the key itself.
    for (char key : text)
        pressKey(dialog, static_cast<WORD>(key));
    const std::string shows = expected.empty() ? text : expected;
    return waitUntil([&] { return numberIn(dialog) == shows; });
}

} // namespace kvl::driver
