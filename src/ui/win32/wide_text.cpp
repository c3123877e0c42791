/*
 * Converts in two passes each way: the first call only measures the output, the second fills a
 * string of exactly that size.
 */
#include "wide_text.h"

#include <windows.h>

namespace kvl::win32 {

std::wstring wide(std::string_view text) {
    // The conversion calls treat a length of 0 as an error, so empty text returns early.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // With an explicit length no terminator is counted: the 6 bytes of "宋体" give a size of 2.
    std::wstring out(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

std::string utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::string out(static_cast<std::size_t>(
                        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                    '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()), nullptr,
                          nullptr);
    return out;
}

} // namespace kvl::win32
