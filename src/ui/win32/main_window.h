// The main window for Win32: the controls laid out in twips from a table, the menus with their shortcuts, and
// the view that the MainWindow behind them drives. Every click, menu item and shortcut goes to the
// MainWindow. Its state lives in this object, reached from the window procedure through GWLP_USERDATA.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include <shellapi.h>

#include "forms/main_window.h"
#include "forms/main_window_view.h"
#include "message_pump.h"
#include "run_painter.h"
#include "song_font.h"
#include "tooltips.h"

namespace kvl::win32 {

class Win32MainWindow : private MainWindowView {
public:
    // The controls and menu items, by the ids their messages carry.
    enum Id : int {
        SourceLabel = 100,
        TargetLabel,
        SourceBox,
        TargetBox,
        BrowseSource,
        BrowseTarget,
        Bidirectional,
        CheckButton,
        UpdateButton,
        ExitButton,
        HelpButton,
        ProgressBar,
        StatusBox,
        OpenItem = 200,
        SaveItem,
        ExitItem,
        CheckItem,
        UpdateItem,
        ShowReportItem,
        SwapItem,
        BidirectionalItem,
        HelpItem,
        AboutItem,
    };
    static constexpr const wchar_t* ClassName = L"KorvalindeMainWindow";

    // appPath: the folder of the program's executable, without a trailing separator. The window is hidden
    // until show().
    Win32MainWindow(MessagePump& pump, Desktop& desktop, std::string appPath);
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;
    ~Win32MainWindow() override;

    HWND handle() const { return window_; }
    MainWindow& form() { return *form_; }
    void show();

    enum class FontKind { Window, Label, Button };

private:
    struct Fonts {
        Font window;
        Font label;
        Font button;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // main_window_controls.cpp
    void createControls();
    void placeControls();
    void makeFonts();
    HFONT font(FontKind kind) const;
    void paintTopRule();
    // main_window_menus.cpp
    void createMenus();
    static HACCEL createAccelerators();
    void onCommand(int id);
    void onDpiChanged(UINT dpi, const RECT& suggested);
    LRESULT focusedButton() const;
    // main_window_drop.cpp
    void onDropFiles(HDROP drop);

    // MainWindowView, main_window_view.cpp
    void setTitle(const std::string& title) override;
    void setFolderText(int side, const std::string& text) override;
    void setButtonCaption(RunControl button, std::string_view caption) override;
    void setEnabled(RunControl control, bool enabled) override;
    RunDisplay::Painter& runPainter() override;
    void setProgressVisible(bool visible) override;
    void setOuterHeight(int twips) override;
    void showWindow() override;
    void hideWindow() override;
    std::unique_ptr<ReportWindowView> createReportWindow(ReportWindow& window) override;

    HWND control(int id) const { return ::GetDlgItem(window_, id); }

    MessagePump& pump_;
    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int outerHeightTwips_ = 0;
    bool centred_ = false;
    Fonts fonts_;
    std::unique_ptr<Tooltips> tooltips_;
    std::unique_ptr<RunPainter> runPainter_;
    HACCEL accelerators_ = nullptr;
    // Made last, when the controls it drives exist: its construction is the window's Load.
    std::unique_ptr<MainWindow> form_;
};

} // namespace kvl::win32
