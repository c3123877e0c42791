// The main window's controls, made once from the layout's table and placed again whenever the window's DPI
// changes.
#include <string_view>

#include <windows.h>

#include <commctrl.h>

#include "main_window.h"
#include "twips.h"
#include "wide_text.h"

namespace kvl::win32 {

namespace {

// The rule across the top of the client area is red.
constexpr COLORREF RuleColour = RGB(255, 0, 0);

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

struct WindowClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

// The progress bar is hidden while idle; the status box takes input but no Tab stop, since nothing reads it.
WindowClass windowClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return {WC_STATICW, Child | SS_NOPREFIX, 0};
    case ControlKind::FolderBox:
        return {WC_EDITW, Child | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::PushButton:
        return {WC_BUTTONW, Child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox:
        return {WC_BUTTONW, Child | BS_AUTOCHECKBOX | BS_MULTILINE, 0};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, WS_CHILD, 0};
    case ControlKind::StatusBox:
        return {WC_EDITW, Child | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE};
    }
    // For a kind that none of the cases names: a bare static control, so that the function still
    // returns a class that can be created.
    return {WC_STATICW, Child, 0};
}

// Measures a control's own text, as one line, in the given font. A fresh DC does not hold the
// control's font, so the font is selected for the measuring and the old one put back before the DC
// is released. The length leaves out the terminating null, hence the buffer of one more.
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

// Needs dpi_ set first. After a DPI change placeControls must follow, for the controls hold the
// earlier fonts' handles until it sends them the new ones.
void Win32MainWindow::makeFonts() {
    for (ControlFont kind : {ControlFont::Window, ControlFont::Label, ControlFont::Button})
        fonts_[static_cast<std::size_t>(kind)] = Font(pointsOf(kind), dpi_);
}

// Makes each control at 0 by 0 and leaves font, size and place to placeControls, so makeFonts must
// have run. The table's order becomes the Tab order, and row.control, passed as the child id, is
// what WM_COMMAND brings back for onCommand to look up.
void Win32MainWindow::createControls() {
    tooltips_ = std::make_unique<Tooltips>(window_);
    for (const ControlLayout& row : MainControls) {
        const WindowClass made = windowClassOf(row.kind);
        HWND control = ::CreateWindowExW(made.extendedStyle, made.name, wide(row.caption).c_str(),
                                         made.style | (row.enabled ? 0 : WS_DISABLED), 0, 0, 0, 0, window_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.control)),
                                         ::GetModuleHandleW(nullptr), nullptr);
        // The folder boxes' tips are their paths, set with their texts.
        if (!row.tip.empty() || row.kind == ControlKind::FolderBox)
            tooltips_->add(control, std::string(row.tip));
    }
    placeControls();
}

void Win32MainWindow::placeControls() {
    tooltips_->setFont(font(ControlFont::Window));
    for (const ControlLayout& row : MainControls) {
        HWND placed = control(row.control);
        const HFONT shown = font(row.font);
        ::SendMessageW(placed, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
        const TwipsRect& place = row.place;
        int width = twipsToPixels(place.width, dpi_);
        int height = twipsToPixels(place.height, dpi_);
        // A label's size is measured, not taken from the table, so that its caption fits whatever
        // the font comes to at this DPI.
        if (row.kind == ControlKind::Label) {
            const SIZE caption = captionSize(placed, shown);
            width = caption.cx;
            height = caption.cy;
        }
        ::SetWindowPos(placed, nullptr, twipsToPixels(place.left, dpi_), twipsToPixels(place.top, dpi_),
                       width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
}

void Win32MainWindow::paintTopRule() {
    // BeginPaint marks the area as painted; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window_, &paint);
    // Two pixels thick at any DPI. FillRect leaves out the bottom edge, so a TopRuleTop of 10
    // pixels fills rows 9 and 10.
    const int top = twipsToPixels(TopRuleTop, dpi_) - 1;
    const RECT rule{0, top, twipsToPixels(TopRuleWidth, dpi_), top + 2};
    HBRUSH red = ::CreateSolidBrush(RuleColour);
    ::FillRect(dc, &rule, red);
    ::DeleteObject(red);
    ::EndPaint(window_, &paint);
}

} // namespace kvl::win32
