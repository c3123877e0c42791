#include "console.h"

#include <windows.h>

#include "fs/wide_text.h"

namespace kvl::cli {

namespace {

HANDLE handleOf(Stream stream) {
    return ::GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

// Calls writeSome until all of text is out; the failure that stopped it, or 0.
template <typename Text, typename WriteSome> int writeWhole(Text text, WriteSome writeSome) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!writeSome(text, written))
            return static_cast<int>(::GetLastError());
        if (written == 0)
            return ERROR_WRITE_FAULT;
        text.remove_prefix(written);
    }
    return 0;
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

int write(Stream stream, std::string_view text) {
    HANDLE handle = handleOf(stream);
    if (isConsole(handle)) {
        // Every text here is UTF-8: names come from the layer in UTF-8, and the rest from the texts.
        std::wstring wide;
        fs::windows::widen(text, wide);
        return writeWhole(std::wstring_view(wide), [handle](std::wstring_view rest, DWORD& written) {
            return ::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr);
        });
    }
    // Redirected: the UTF-8 bytes, line ends untouched.
    return writeWhole(text, [handle](std::string_view rest, DWORD& written) {
        return ::WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr);
    });
}

} // namespace kvl::cli
