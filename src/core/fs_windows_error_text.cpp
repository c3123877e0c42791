// The system's words for a failure on Windows.
#include "fs_windows.h"

namespace kvl::fs {

std::string systemMessage(NativeError error) {
    wchar_t buffer[512];
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), 0, buffer, sizeof buffer / sizeof buffer[0], nullptr);
    // System messages usually end in a line break, which is cut off here. If FormatMessageW fails,
    // length is 0, the loop is skipped and an empty text is converted.
    while (length > 0 &&
           (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
        --length;
    return windows::narrow(std::wstring_view(buffer, length));
}

} // namespace kvl::fs
