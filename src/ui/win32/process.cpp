/*
 * Starts programs and opens documents, and answers whether Windows took the request, not how the
 * program fared.
 */
#include <vector>

#include <windows.h>

#include <shellapi.h>

#include "command_line.h"
#include "wide_text.h"
#include "win32_desktop.h"

namespace kvl::win32 {

bool Win32Desktop::startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::wstring> wideArguments;
    for (const std::string& argument : arguments)
        wideArguments.push_back(wide(argument));
    // CreateProcessW may write into the command line it is given.
    std::wstring line = commandLine(wide(program), wideArguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag wShowWindow would be ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // With no application name given, Windows takes the program from the start of the line, so a
    // path with spaces must stand there quoted. Closing the two handles does not end the process;
    // it only gives up this program's hold on it.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return false;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return true;
}

bool Win32Desktop::openDocument(const std::string& path) {
    const std::wstring document = wide(path);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(dialogOwner(), L"open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW answers a number above 32 for success.
    return result > 32;
}

} // namespace kvl::win32
