// The Win32 main window made in this process, with the scripted desktop: its menu, which can be read here
// (wine reads no menu of another process), and Enter on a focused button.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include "driver/keys.h"
#include "driver/top_windows.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/report_window.h"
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
        bool separator = false;
    };
    struct Menu {
        std::string caption;
        std::vector<Item> items;
    };
    const std::vector<Menu> menus = {
        {"文件(&F)", {{"打开项目\tCtrl+O", true}, {"保存项目\tCtrl+S", true}, {"退    出", true}}},
        {"更新与检查",
         {{"检查文件\tF3", true}, {"按内容检查", true}, {"更新文件", true}, {"显示结果\tF5", true}}},
        {"选项(&O)",
         {{"转换源/目标\tF8", true},
          {"双向同步", false},
          {"", false, true},
          {"保留被替换文件的旧版本", true},
          {"旧版本保留天数...", true},
          {"打开旧版本文件夹", true},
          {"", false, true},
          {"复制后校验", true},
          {"FAT时差(整小时)...", true}}},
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
            EXPECT_EQ((state & MF_SEPARATOR) != 0, item.separator);
            EXPECT_EQ(state & MF_CHECKED, 0u) << "nothing checked without a project";
        }
    }
    EXPECT_TRUE(desktop.scriptUsed());
}

// The check items show the settings of the project loaded at the start, and change as they are clicked.
TEST(Win32MainWindowMenus, TheCheckItemsShowTheProjectsSettingsAndTurnWhenClicked) {
    TempTree programFolder;
    programFolder.file("Korvalinde.KVL", "Korvalinde.KVL\r\nC:\\a\\\r\nC:\\b\\\r\nKeepVersionsDays=7\r\n",
                       timeAt(1'600'000'000));
    win32::MessagePump pump;
    ScriptedDesktop desktop;
    win32::Win32MainWindow window(pump, desktop, programFolder.root());
    HMENU menu = ::GetMenu(window.handle());
    auto checked = [menu](int item) { return (::GetMenuState(menu, item, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    EXPECT_TRUE(checked(win32::Win32MainWindow::KeepVersionsItem));
    EXPECT_FALSE(checked(win32::Win32MainWindow::VerifyCopiesItem));

    ::SendMessageW(window.handle(), WM_COMMAND, win32::Win32MainWindow::KeepVersionsItem, 0);
    ::SendMessageW(window.handle(), WM_COMMAND, win32::Win32MainWindow::VerifyCopiesItem, 0);
    EXPECT_FALSE(checked(win32::Win32MainWindow::KeepVersionsItem));
    EXPECT_TRUE(checked(win32::Win32MainWindow::VerifyCopiesItem));
    EXPECT_EQ(window.form().settings().lines(), std::vector<std::string>{"VerifyCopies=1"});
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
    programFolder.file("Korvalinde.chm", "help", timeAt(1'600'000'000));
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

// A drop as a file manager makes it: the dropped paths in a DROPFILES block, the point in the window's client
// coordinates.
HGLOBAL dropOf(const std::string& path, POINT at) {
    const std::wstring name = win32::wide(path);
    // The names, each ended by a NUL, and one more NUL; GHND zeroes the block.
    const std::size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name.c_str(),
                name.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return memory;
}

POINT middleOf(HWND window, HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

// The tip the window's tooltips give the control.
std::string tooltipOf(HWND window, HWND control) {
    struct Search {
        HWND window;
        HWND control;
        std::string text;
    } search{window, control, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND tips, LPARAM parameter) {
            auto& search = *reinterpret_cast<Search*>(parameter);
            if (driver::className(tips) != "tooltips_class32")
                return TRUE;
            wchar_t text[1024] = {};
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = search.window;
            tool.uId = reinterpret_cast<UINT_PTR>(search.control);
            tool.lpszText = text;
            ::SendMessageW(tips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
            search.text = win32::utf8(text);
            return search.text.empty() ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.text;
}

TEST(Win32MainWindowDrop, AFolderDroppedOnAFolderBoxFillsItAndItsTooltipAnythingElseFallsAway) {
    TempTree tree;
    const std::string folder = tree.folder("backup disk");
    const std::string file = tree.file("notes.txt", "n", timeAt(1));
    win32::MessagePump pump;
    ScriptedDesktop desktop;
    win32::Win32MainWindow window(pump, desktop, tree.root());
    const HWND main = window.handle();
    const HWND sourceBox = ::GetDlgItem(main, win32::Win32MainWindow::SourceBox);
    const HWND targetBox = ::GetDlgItem(main, win32::Win32MainWindow::TargetBox);

    ::SendMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(folder, middleOf(main, targetBox))),
                   0);
    EXPECT_EQ(driver::windowText(targetBox), folder + "\\");
    EXPECT_EQ(tooltipOf(main, targetBox), folder + "\\");

    struct Row {
        const char* name;
        std::string path;
        POINT at;
    };
    const Row fallingAway[] = {
        {"a file onto the source box", file, middleOf(main, sourceBox)},
        {"a folder beside the boxes", folder,
         middleOf(main, ::GetDlgItem(main, win32::Win32MainWindow::HelpButton))},
    };
    for (const Row& row : fallingAway) {
        SCOPED_TRACE(row.name);
        ::SendMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(row.path, row.at)), 0);
        EXPECT_EQ(driver::windowText(sourceBox), "");
    }
    EXPECT_EQ(driver::windowText(targetBox), folder + "\\");
}

// The popup menu the thread shows, once it is there.
HWND waitForPopupMenu() {
    HWND menu = nullptr;
    driver::waitUntil([&] {
        menu = ::FindWindowW(L"#32768", nullptr);
        return menu != nullptr && ::IsWindowVisible(menu);
    });
    return menu;
}

// The report list's context menu, opened from the keyboard (the menu key) and an item chosen with the arrow
// keys and Enter, as its own process sees it: each item does what its key does.
TEST(Win32ReportMenu, TheContextMenuDoesWhatTheKeysDo) {
    struct Row {
        const char* caption;
        int downs;
        std::size_t selected;
        bool saveDialog;
    };
    for (const Row& row : {Row{"全选", 1, 3, false}, Row{"保存为文本...", 4, 0, true}}) {
        SCOPED_TRACE(row.caption);
        TempTree tree;
        win32::MessagePump pump;
        ScriptedDesktop desktop;
        win32::Win32MainWindow window(pump, desktop, tree.root());
        ReportWindow& report = window.form().reportWindow().get();
        for (const char* line : {"l1", "l2", "l3"})
            report.list().AddReportLine(line);
        report.show();
        const HWND shown = ::FindWindowW(win32::Win32ReportWindow::ClassName, nullptr);
        ASSERT_NE(shown, nullptr);
        const HWND list = ::GetDlgItem(shown, win32::Win32ReportWindow::List);
        if (row.saveDialog)
            desktop.answerDialog(std::nullopt);
        std::vector<std::string> items;
        std::thread user([&] {
            HWND menu = waitForPopupMenu();
            if (!menu)
                return;
            HMENU items_ = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
            for (int place = 0; place < ::GetMenuItemCount(items_); ++place)
                items.push_back(caption(items_, place));
            for (int down = 0; down < row.downs; ++down)
                ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        });
        ::SendMessageW(shown, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
        user.join();
        EXPECT_EQ(items, (std::vector<std::string>{"全选", "取反", "复制", "保存为文本..."}));
        std::size_t selected = 0;
        for (std::size_t line = 0; line < report.list().size(); ++line)
            selected += report.list().selected(line) ? 1 : 0;
        EXPECT_EQ(selected, row.selected);
        ASSERT_EQ(desktop.dialogs.size(), row.saveDialog ? 1u : 0u);
        if (row.saveDialog) {
            EXPECT_EQ(desktop.dialogs[0].kind, FileDialogKind::Save);
        }
    }
}

// A plain tip breaks its lines only at blanks: a 390-character path is broken into lines that each fit the
// screen, so that it is read whole.
TEST(Win32MainWindowTips, AFolderBoxsTipIsItsWholePathInLinesThatFitTheScreen) {
    TempTree tree;
    win32::MessagePump pump;
    ScriptedDesktop desktop;
    win32::Win32MainWindow window(pump, desktop, tree.root());
    const HWND main = window.handle();
    const HWND targetBox = ::GetDlgItem(main, win32::Win32MainWindow::TargetBox);
    std::string longPath = "E:\\备份盘 2024\\";
    while (longPath.size() < 390)
        longPath += "项目资料-" + std::to_string(longPath.size()) + "\\";

    window.form().setFolderText(TargetSide, longPath);
    const std::string tip = tooltipOf(main, targetBox);
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = tip.find("\r\n", start);
        lines.push_back(tip.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    EXPECT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined, longPath);
    EXPECT_TRUE(lines.front().ends_with("\\")) << "broken after a separator";
    EXPECT_LT(lines.front().size(), longPath.size());

    window.form().setFolderText(TargetSide, "E:\\备份盘\\");
    EXPECT_EQ(tooltipOf(main, targetBox), "E:\\备份盘\\");
}

} // namespace
} // namespace kvl::test
