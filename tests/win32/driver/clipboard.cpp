/*
 * Moves Unicode text between the clipboard and UTF-8 strings. Reading and writing both open the
 * clipboard through one retrying helper and close it before they return.
 */
#include "clipboard.h"

#include <cstring>

#include <windows.h>

#include "top_windows.h"
#include "ui/win32/wide_text.h"

namespace kvl::driver {

namespace {

// Only one program can have the clipboard open at a time, so a refused open is retried for up to
// two seconds.
bool openClipboard() {
    return waitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 2s);
}

} // namespace

std::optional<std::string> clipboardText() {
    if (!openClipboard())
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        text = win32::utf8(static_cast<const wchar_t*>(::GlobalLock(data)));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

bool putOnClipboard(const std::string& text) {
    const std::wstring wide = win32::wide(text);
    // The terminating null is counted: "ab" takes (2 + 1) * 2 = 6 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    if (!openClipboard()) {
        ::GlobalFree(memory);
        return false;
    }
    // Once set, the memory is the clipboard's.
    const bool put = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put)
        ::GlobalFree(memory);
    ::CloseClipboard();
    return put;
}

} // namespace kvl::driver
