#include <cstring>

#include <windows.h>

#include "wide_text.h"
#include "win32_desktop.h"

namespace kvl::win32 {

namespace {

// Another program may hold the clipboard open for a moment.
bool openClipboard(HWND owner) {
    constexpr int attempts = 20;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::OpenClipboard(owner))
            return true;
        ::Sleep(5);
    }
    return false;
}

HGLOBAL globalText(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return nullptr;
    std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
    ::GlobalUnlock(memory);
    return memory;
}

} // namespace

// The text comes with its CR LF line ends, which the Windows clipboard keeps.
void Win32Desktop::setClipboardText(const std::string& text) {
    HGLOBAL memory = globalText(wide(text));
    if (!memory)
        return;
    if (!openClipboard(dialogOwner())) {
        ::GlobalFree(memory);
        return;
    }
    ::EmptyClipboard();
    // Once set, the memory is the clipboard's.
    if (!::SetClipboardData(CF_UNICODETEXT, memory))
        ::GlobalFree(memory);
    ::CloseClipboard();
}

} // namespace kvl::win32
