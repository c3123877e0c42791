// The Win32 main window made in this process, with the scripted desktop: its menu, which can be read here
// (wine reads no menu of another process), and Enter on a focused button.
#include <gtest/gtest.h>

#include "driver/keys.h"
#include "driver/top_windows.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/wide_text.h"

namespace kvl::test {
namespace {

std::string caption(HMENU menu, int position) {
    wchar_t text[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return win32::utf8(text);
}

TEST(Win32MainWindowMenus, TheMenuBarHoldsTheItemsWithTheirShortcutsAndTheBidirectionalItemDisabled) {
    TempTree programFolder;
    win32::MessagePump pump;
    ScriptedDesktop desktop;
    win32::Win32MainWindow window(pump, desktop, programFolder.root());
    HMENU bar = ::GetMenu(window.handle());
    ASSERT_NE(bar, nullptr);

    struct Item {
        std::string caption; // with the shortcut after a tab
        bool enabled;
    };
    struct Menu {
        std::string caption;
        std::vector<Item> items;
    };
    const std::vector<Menu> menus = {
        {"文件(&F)", {{"打开项目\tCtrl+O", true}, {"保存项目\tCtrl+S", true}, {"退    出", true}}},
        {"更新与检查", {{"检查文件\tF3", true}, {"更新文件", true}, {"显示结果\tF5", true}}},
        {"选项(&O)", {{"转换源/目标\tF8", true}, {"双向同步", false}}},
        {"帮助(&H)", {{"帮助\tF1", true}, {"关于", true}}},
    };
    ASSERT_EQ(::GetMenuItemCount(bar), static_cast<int>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].caption);
        EXPECT_EQ(caption(bar, static_cast<int>(m)), menus[m].caption);
        HMENU popup = ::GetSubMenu(bar, static_cast<int>(m));
        ASSERT_EQ(::GetMenuItemCount(popup), static_cast<int>(menus[m].items.size()));
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            const Item& item = menus[m].items[i];
            SCOPED_TRACE(item.caption);
            EXPECT_EQ(caption(popup, static_cast<int>(i)), item.caption);
            const UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            EXPECT_EQ(!(state & (MF_GRAYED | MF_DISABLED)), item.enabled);
        }
    }
    EXPECT_TRUE(desktop.scriptUsed());
}

// Types the key into this process's own window through the input queue, and lets the pump hand it on.
void typeKey(win32::MessagePump& pump, HWND window, WORD virtualKey) {
    ASSERT_TRUE(driver::bringToFront(window));
    INPUT keys[2]{};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = virtualKey;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
    // SendInput has queued the key when it returns; it is handled once no input waits any more.
    driver::waitUntil([&] {
        pump.dispatchPending();
        return HIWORD(::GetQueueStatus(QS_INPUT)) == 0;
    });
}

// F3 reaches the check command through the accelerator table only while the check menu item is enabled, as
// during an update run it is not. With both folder boxes empty the check's validation answers with its box.
TEST(Win32MainWindowKeys, F3ChecksOnlyWhileTheCheckMenuItemIsEnabled) {
    TempTree programFolder;
    win32::MessagePump pump;
    ScriptedDesktop desktop;
    win32::Win32MainWindow window(pump, desktop, programFolder.root());
    window.show();
    HMENU menu = ::GetMenu(window.handle());

    ::EnableMenuItem(menu, win32::Win32MainWindow::CheckItem, MF_BYCOMMAND | MF_GRAYED);
    typeKey(pump, window.handle(), VK_F3);
    EXPECT_TRUE(desktop.messages.empty());

    ::EnableMenuItem(menu, win32::Win32MainWindow::CheckItem, MF_BYCOMMAND | MF_ENABLED);
    desktop.answer(Answer::Ok);
    typeKey(pump, window.handle(), VK_F3);
    ASSERT_TRUE(driver::waitUntil([&] {
        pump.dispatchPending();
        return !desktop.messages.empty();
    }));
    EXPECT_EQ(desktop.messages[0].text, "路径不得为空,请选择路径后再操作");
    EXPECT_TRUE(desktop.scriptUsed());
}

TEST(Win32MainWindowKeys, EnterPressesTheFocusedCommandButton) {
    TempTree programFolder;
    win32::MessagePump pump;
    ScriptedDesktop desktop;
    win32::Win32MainWindow window(pump, desktop, programFolder.root());
    window.show();
    ::SetFocus(::GetDlgItem(window.handle(), win32::Win32MainWindow::HelpButton));
    typeKey(pump, window.handle(), VK_RETURN);

    ASSERT_EQ(desktop.processes.size(), 1u);
    EXPECT_EQ(desktop.processes[0].program, "hh.exe");
    EXPECT_EQ(desktop.processes[0].arguments,
              std::vector<std::string>{programFolder.root() + "\\Korvalinde.chm"});
}

} // namespace
} // namespace kvl::test
