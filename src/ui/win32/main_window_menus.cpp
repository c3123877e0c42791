// The main window's menu bar and its shortcut keys, made from the layout's table, and where each command of a
// control or a menu item goes.
#include <vector>

#include "main_window.h"
#include "wide_text.h"

namespace kvl::win32 {

namespace {

// The shortcut is shown after a tab; the accelerator table does the work.
std::wstring itemCaption(const MenuItemLayout& item) {
    std::wstring caption = wide(item.caption);
    if (!item.shortcut.text.empty())
        caption += L"\t" + wide(item.shortcut.text);
    return caption;
}

ACCEL acceleratorOf(const MenuItemLayout& item) {
    const Shortcut& key = item.shortcut;
    const WORD virtualKey =
        key.letter() ? static_cast<WORD>(key.letter()) : static_cast<WORD>(VK_F1 + key.functionKey() - 1);
    return {static_cast<BYTE>(FVIRTKEY | (key.withControl() ? FCONTROL : 0)), virtualKey,
            static_cast<WORD>(item.item)};
}

} // namespace

void Win32MainWindow::createMenus() {
    HMENU bar = ::CreateMenu();
    for (int index = 0; index < static_cast<int>(std::size(MainMenus)); ++index) {
        HMENU popup = ::CreatePopupMenu();
        for (const MenuItemLayout& item : MainMenuItems) {
            if (item.menu != index)
                continue;
            if (item.separatorBefore)
                ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(popup, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                          static_cast<UINT_PTR>(item.item), itemCaption(item).c_str());
        }
        ::AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                      wide(MainMenus[index].caption).c_str());
    }
    ::SetMenu(window_, bar);
}

// TranslateAcceleratorW sends nothing for a shortcut whose menu item is disabled: F3 does nothing while the
// check item is.
HACCEL Win32MainWindow::createAccelerators() {
    std::vector<ACCEL> shortcuts;
    for (const MenuItemLayout& item : MainMenuItems)
        if (!item.shortcut.text.empty())
            shortcuts.push_back(acceleratorOf(item));
    return ::CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
}

void Win32MainWindow::onCommand(int id) {
    for (const ControlLayout& row : MainControls)
        if (row.control == id)
            return form_->perform(row.command);
    for (const MenuItemLayout& row : MainMenuItems)
        if (row.item == id)
            return form_->perform(row.command);
}

} // namespace kvl::win32
