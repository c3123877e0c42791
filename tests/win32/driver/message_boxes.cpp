#include "message_boxes.h"

#include <algorithm>

#include "controls.h"
#include "top_windows.h"

namespace kvl::driver {

namespace {

// The control ids of a Windows message box, which wine's boxes share.
constexpr int TextId = 0xFFFF;
constexpr int IconId = 0x440;
constexpr int FirstButtonId = IDOK;
constexpr int LastButtonId = IDCONTINUE;

} // namespace

bool isMessageBox(HWND window) {
    return className(window) == "#32770" && ::GetDlgItem(window, TextId);
}

HWND waitForMessageBox(DWORD processId) {
    return waitForTopWindow(processId, isMessageBox);
}

ShownBox readMessageBox(HWND box) {
    ShownBox shown;
    shown.title = windowText(box);
    shown.text = windowText(::GetDlgItem(box, TextId));
    HWND icon = ::GetDlgItem(box, IconId);
    shown.hasIcon = icon && ::IsWindowVisible(icon) && ::SendMessageW(icon, STM_GETICON, 0, 0);
    // The buttons in the order the box places them, left to right.
    std::vector<std::pair<LONG, HWND>> buttons;
    for (int id = FirstButtonId; id <= LastButtonId; ++id)
        if (HWND button = ::GetDlgItem(box, id); button && ::IsWindowVisible(button)) {
            RECT place;
            ::GetWindowRect(button, &place);
            buttons.emplace_back(place.left, button);
        }
    std::sort(buttons.begin(), buttons.end());
    for (const auto& [left, button] : buttons) {
        shown.buttons.push_back(windowText(button));
        // DM_GETDEFID of wine's boxes names the first button whatever the default; the style does not lie.
        if ((::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            shown.defaultButton = shown.buttons.back();
    }
    return shown;
}

bool answerMessageBox(HWND box, const std::string& caption) {
    HWND button = childWithText(box, caption);
    if (!button)
        return false;
    click(button);
    return waitUntil([box] { return !::IsWindow(box); });
}

HWND waitForBoxOwnedBy(DWORD processId, HWND owner) {
    return waitForTopWindow(processId, [owner](HWND window) {
        return isMessageBox(window) && ::GetWindow(window, GW_OWNER) == owner;
    });
}

bool pressBoxButton(HWND box, int id) {
    HWND button = ::GetDlgItem(box, id);
    if (!button)
        return false;
    click(button);
    return waitUntil([box] { return !::IsWindow(box); });
}

} // namespace kvl::driver
