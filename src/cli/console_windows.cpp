#include "console.h"

#include <windows.h>

#include "core/fs_windows.h"

namespace kvl::cli {

namespace {

HANDLE handleOf(Stream stream) {
    return ::GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace

bool isTerminal(Stream stream) {
    return isConsole(handleOf(stream));
}

int terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(handleOf(Stream::Err), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void write(Stream stream, std::string_view text) {
    HANDLE handle = handleOf(stream);
    if (isConsole(handle)) {
        // Every text here is UTF-8: names come from the layer in UTF-8, and the rest from the texts.
        std::wstring wide;
        fs::windows::widen(text, wide);
        std::wstring_view rest = wide;
        while (!rest.empty()) {
            DWORD written = 0;
            if (!::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
                written == 0)
                return;
            rest.remove_prefix(written);
        }
        return;
    }
    // Redirected: the UTF-8 bytes, line ends untouched.
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return;
        text.remove_prefix(written);
    }
}

} // namespace kvl::cli
