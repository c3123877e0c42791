#include <string_view>

#include <windows.h>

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

int wideLength(std::string_view piece) {
    return ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), nullptr, 0);
}

// The text as CF_UNICODETEXT takes it, converted a piece at a time straight into the clipboard's memory.
HGLOBAL globalText(const TextPieces& text) {
    std::size_t units = 0;
    text.forEachPiece([&units](std::string_view piece) {
        if (!piece.empty())
            units += static_cast<std::size_t>(wideLength(piece));
    });
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
    if (!memory)
        return nullptr;
    auto* out = static_cast<wchar_t*>(::GlobalLock(memory));
    wchar_t* const end = out + units;
    text.forEachPiece([&out, end](std::string_view piece) {
        if (!piece.empty())
            out += ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), out,
                                         static_cast<int>(end - out));
    });
    *out = L'\0';
    ::GlobalUnlock(memory);
    return memory;
}

} // namespace

// The text comes with its CR LF line ends, which the Windows clipboard keeps. The old text goes before the
// new one is made: two texts of a million lines need not be held side by side.
void Win32Desktop::setClipboardText(const TextPieces& text) {
    if (!openClipboard(dialogOwner()))
        return;
    ::EmptyClipboard();
    // Once set, the memory is the clipboard's.
    if (HGLOBAL memory = globalText(text); memory && !::SetClipboardData(CF_UNICODETEXT, memory))
        ::GlobalFree(memory);
    ::CloseClipboard();
}

} // namespace kvl::win32
