// The main window for Win32, made from the main window's layout: the controls laid out in twips, the menus
// with their shortcuts, and the view that the MainWindow behind them drives. Every click, menu item and
// shortcut goes to the MainWindow. Its state lives in this object, reached from the window procedure through
// GWLP_USERDATA.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include <shellapi.h>

#include "forms/main_window.h"
#include "forms/main_window_layout.h"
#include "message_pump.h"
#include "run_painter.h"
#include "song_font.h"
#include "tooltips.h"

namespace kvl::win32 {

// Its controls and menu items are known by their numbers, which are the ids their messages carry.
class Win32MainWindow : public MainWindowParts {
public:
    using Id = Control;
    static constexpr const wchar_t* ClassName = L"KorvalindeMainWindow";

    // appPath: the folder of the program's executable, without a trailing separator. The window is hidden
    // until show().
    Win32MainWindow(MessagePump& pump, Desktop& desktop, std::string appPath);
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;
    ~Win32MainWindow();

    HWND handle() const { return window_; }
    MainWindow& form() { return *form_; }
    void show();

private:
    // The MainWindowView over these controls, in main_window_view.cpp.
    class View;
    std::unique_ptr<MainWindowView> makeView();

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // main_window_controls.cpp
    void createControls();
    void placeControls();
    void makeFonts();
    HFONT font(ControlFont kind) const { return fonts_[static_cast<std::size_t>(kind)].get(); }
    void paintTopRule();
    // main_window_menus.cpp
    void createMenus();
    static HACCEL createAccelerators();
    void onCommand(int id);
    void onDpiChanged(UINT dpi, const RECT& suggested);
    LRESULT focusedButton() const;
    // main_window_drop.cpp
    void onDropFiles(HDROP drop);

    HWND control(int id) const { return ::GetDlgItem(window_, id); }

    MessagePump& pump_;
    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int outerHeightTwips_ = 0;
    bool centred_ = false;
    // By ControlFont.
    std::array<Font, 3> fonts_;
    std::unique_ptr<Tooltips> tooltips_;
    std::unique_ptr<RunPainter> runPainter_;
    std::unique_ptr<MainWindowView> view_;
    HACCEL accelerators_ = nullptr;
    // Made last, when the controls it drives exist: its construction is the window's Load.
    std::unique_ptr<MainWindow> form_;
};

} // namespace kvl::win32
