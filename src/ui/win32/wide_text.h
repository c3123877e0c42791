// Texts between the core, which holds UTF-8, and the wide Win32 API.
#pragma once

#include <string>
#include <string_view>

namespace kvl::win32 {

// Bytes that are not UTF-8 show as U+FFFD; the core's texts and Windows paths always are.
std::wstring wide(std::string_view text);
std::string utf8(std::wstring_view text);

} // namespace kvl::win32
