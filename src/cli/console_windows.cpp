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

// Calls writeSome until all of text is out, or it fails or takes nothing.
template <typename Text, typename WriteSome> void writeWhole(Text text, WriteSome writeSome) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!writeSome(text, written) || written == 0)
            return;
        text.remove_prefix(written);
    }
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
        writeWhole(std::wstring_view(wide), [handle](std::wstring_view rest, DWORD& written) {
            return ::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr);
        });
        return;
    }
    // Redirected: the UTF-8 bytes, line ends untouched.
    writeWhole(text, [handle](std::string_view rest, DWORD& written) {
        return ::WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr);
    });
}

} // namespace kvl::cli
