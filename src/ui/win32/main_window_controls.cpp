// The main window's controls: one table of (class, id, twips rectangle, caption, tooltip, font), made once
// and placed again whenever the window's DPI changes.
#include <string_view>

#include <windows.h>

#include <commctrl.h>

#include "main_window.h"
#include "texts/texts.h"
#include "twips.h"
#include "wide_text.h"

namespace kvl::win32 {

namespace {

constexpr double WindowFontPoints = 9;
constexpr double LabelFontPoints = 12;
constexpr double ButtonFontPoints = 10.5;

// The red rule across the top of the client area, from (0, 20) to (7000, 20) in twips, 2 pixels thick.
constexpr int RuleTop = 20;
constexpr int RuleWidth = 7000;
constexpr COLORREF RuleColour = RGB(255, 0, 0);

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD PushButton = Child | WS_TABSTOP | BS_PUSHBUTTON;

struct ControlLayout {
    int id;
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
    int left, top, width, height;
    std::string_view caption;
    std::string_view tip;
    Win32MainWindow::FontKind font;
    bool sizedToCaption;
};

using Id = Win32MainWindow::Id;
using enum Win32MainWindow::FontKind;

// Labels size themselves to their caption from their place; the progress bar is hidden while idle; the status
// box takes input but no Tab stop, since nothing reads it.
constexpr ControlLayout Controls[] = {
    {Id::SourceLabel,
     WC_STATICW,
     Child | SS_NOPREFIX,
     0,
     45,
     90,
     1080,
     240,
     texts::SourceLabel,
     {},
     Label,
     true},
    {Id::SourceBox,
     WC_EDITW,
     Child | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE,
     1170,
     90,
     4110,
     285,
     {},
     {},
     Window,
     false},
    {Id::BrowseSource, WC_BUTTONW, PushButton, 0, 5310, 90, 555, 285, texts::Browse, texts::BrowseSourceTip,
     Window, false},
    {Id::TargetLabel,
     WC_STATICW,
     Child | SS_NOPREFIX,
     0,
     45,
     450,
     1080,
     240,
     texts::TargetLabel,
     {},
     Label,
     true},
    {Id::TargetBox,
     WC_EDITW,
     Child | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE,
     1170,
     450,
     4110,
     285,
     {},
     {},
     Window,
     false},
    {Id::BrowseTarget, WC_BUTTONW, PushButton, 0, 5310, 450, 555, 285, texts::Browse, texts::BrowseTargetTip,
     Window, false},
    {Id::Bidirectional, WC_BUTTONW, Child | WS_DISABLED | BS_AUTOCHECKBOX | BS_MULTILINE, 0, 6000, 180, 735,
     465, texts::Bidirectional, texts::BidirectionalTip, Window, false},
    {Id::CheckButton, WC_BUTTONW, PushButton, 0, 450, 810, 1230, 510, texts::StartCheck, texts::CheckTip,
     Button, false},
    {Id::UpdateButton, WC_BUTTONW, PushButton, 0, 1980, 810, 1230, 510, texts::StartUpdate, texts::UpdateTip,
     Button, false},
    {Id::ExitButton, WC_BUTTONW, PushButton, 0, 3510, 810, 1230, 510, texts::ExitProgram, {}, Button, false},
    {Id::HelpButton, WC_BUTTONW, PushButton, 0, 5040, 810, 1230, 510, texts::Help, {}, Button, false},
    {Id::ProgressBar, PROGRESS_CLASSW, WS_CHILD, 0, 5, 1350, 6660, 285, {}, {}, Window, false},
    {Id::StatusBox,
     WC_EDITW,
     Child | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
     WS_EX_CLIENTEDGE,
     5,
     1665,
     6660,
     780,
     {},
     {},
     Window,
     false},
};

SIZE captionSize(HWND control, HFONT font) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(control, caption.data(), length + 1);
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), length, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size;
}

} // namespace

void Win32MainWindow::makeFonts() {
    fonts_.window = Font(WindowFontPoints, dpi_);
    fonts_.label = Font(LabelFontPoints, dpi_);
    fonts_.button = Font(ButtonFontPoints, dpi_);
}

HFONT Win32MainWindow::font(FontKind kind) const {
    switch (kind) {
    case FontKind::Label:
        return fonts_.label.get();
    case FontKind::Button:
        return fonts_.button.get();
    case FontKind::Window:
        break;
    }
    return fonts_.window.get();
}

void Win32MainWindow::createControls() {
    tooltips_ = std::make_unique<Tooltips>(window_);
    for (const ControlLayout& layout : Controls) {
        HWND made = ::CreateWindowExW(layout.extendedStyle, layout.windowClass, wide(layout.caption).c_str(),
                                      layout.style, 0, 0, 0, 0, window_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)),
                                      ::GetModuleHandleW(nullptr), nullptr);
        // The folder boxes' tips are their paths, set with their texts.
        if (!layout.tip.empty() || layout.id == Id::SourceBox || layout.id == Id::TargetBox)
            tooltips_->add(made, std::string(layout.tip));
    }
    placeControls();
}

void Win32MainWindow::placeControls() {
    tooltips_->setFont(fonts_.window.get());
    for (const ControlLayout& layout : Controls) {
        HWND placed = control(layout.id);
        const HFONT shown = font(layout.font);
        ::SendMessageW(placed, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
        int width = twipsToPixels(layout.width, dpi_);
        int height = twipsToPixels(layout.height, dpi_);
        if (layout.sizedToCaption) {
            const SIZE caption = captionSize(placed, shown);
            width = caption.cx;
            height = caption.cy;
        }
        ::SetWindowPos(placed, nullptr, twipsToPixels(layout.left, dpi_), twipsToPixels(layout.top, dpi_),
                       width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
}

void Win32MainWindow::paintTopRule() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window_, &paint);
    const int top = twipsToPixels(RuleTop, dpi_) - 1;
    const RECT rule{0, top, twipsToPixels(RuleWidth, dpi_), top + 2};
    HBRUSH red = ::CreateSolidBrush(RuleColour);
    ::FillRect(dc, &rule, red);
    ::DeleteObject(red);
    ::EndPaint(window_, &paint);
}

} // namespace kvl::win32
