#include "platform/code_page.h"

#include <string_view>

#include <windows.h>

namespace kvl::platform {

namespace {

// The system locale's ANSI code page, which the format's other readers write in, also where a manifest makes
// UTF-8 this process's own (the command line's does, so that the C runtime takes every character).
UINT projectCodePage() {
    DWORD codePage = 0;
    if (!::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                          reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t)))
        return CP_ACP;
    return codePage;
}

bool isUtf8(UINT codePage) {
    return codePage == CP_UTF8 || (codePage == CP_ACP && ::GetACP() == CP_UTF8);
}

// code page to UTF-16 to code page, refusing what the target cannot hold rather than putting a '?' in its
// place.
bool convert(UINT from, UINT to, std::string_view text, std::string& out) {
    out.clear();
    if (text.empty())
        return true;
    DWORD strict = isUtf8(from) ? MB_ERR_INVALID_CHARS : 0;
    int wideSize =
        ::MultiByteToWideChar(from, strict, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wideSize <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    ::MultiByteToWideChar(from, strict, text.data(), static_cast<int>(text.size()), wide.data(), wideSize);
    BOOL usedDefault = FALSE;
    // UTF-8 takes neither flag nor default-character report.
    DWORD flags = isUtf8(to) ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* defaultReport = isUtf8(to) ? nullptr : &usedDefault;
    int size = ::WideCharToMultiByte(to, flags, wide.data(), wideSize, nullptr, 0, nullptr, defaultReport);
    if (size <= 0 || usedDefault)
        return false;
    out.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(to, flags, wide.data(), wideSize, out.data(), size, nullptr, defaultReport);
    return !usedDefault;
}

} // namespace

bool toProjectText(const std::string& text, std::string& out) {
    return convert(CP_UTF8, projectCodePage(), text, out);
}

std::string fromProjectText(const std::string& bytes) {
    std::string out;
    convert(projectCodePage(), CP_UTF8, bytes, out);
    return out;
}

} // namespace kvl::platform
