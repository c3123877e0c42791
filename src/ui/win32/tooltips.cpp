#include "tooltips.h"

#include <algorithm>

#include <windows.h>

#include <commctrl.h>

#include "wide_text.h"

namespace kvl::win32 {

namespace {

// The tip's own border and margins, in pixels on each side, and a little room at the screen's edges.
constexpr int TipMargins = 24;

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

int workAreaWidth(HWND control) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(control, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork.right - monitor.rcWork.left;
}

// A tip breaks its lines only at blanks, and a path has none: it is broken here into lines that each fit in
// width, in the tip's font, after a separator where one lies in the line's second half.
std::wstring wrapped(HWND tips, const std::wstring& text, int width) {
    HDC dc = ::GetDC(tips);
    HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(tips, WM_GETFONT, 0, 0)));
    std::wstring out;
    std::size_t start = 0;
    while (start < text.size()) {
        const int left = static_cast<int>(text.size() - start);
        int fit = left;
        SIZE size{};
        ::GetTextExtentExPointW(dc, text.c_str() + start, left, width, &fit, nullptr, &size);
        std::size_t length = static_cast<std::size_t>(std::max(fit, 1));
        if (length < static_cast<std::size_t>(left)) {
            std::size_t cut = length;
            while (cut > length / 2 && !isSeparator(text[start + cut - 1]))
                --cut;
            if (cut > length / 2)
                length = cut;
        }
        if (!out.empty())
            out += L"\r\n";
        out.append(text, start, length);
        start += length;
    }
    ::SelectObject(dc, before);
    ::ReleaseDC(tips, dc);
    return out;
}

} // namespace

Tooltips::Tooltips(HWND window)
    : window_(window), tips_(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                               ::GetModuleHandleW(nullptr), nullptr)) {}

void Tooltips::add(HWND control, const std::string& text) {
    std::wstring tip = wide(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = tip.data();
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tooltips::setText(HWND control, const std::string& text) {
    // A tip breaks its text at "\r\n" only once it has a width.
    const int width = workAreaWidth(control) - TipMargins;
    ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, width);
    std::wstring tip = wrapped(tips_, wide(text), width);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = tip.data();
    ::SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tooltips::setFont(HFONT font) {
    ::SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

} // namespace kvl::win32
