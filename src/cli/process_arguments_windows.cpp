/*
 * Takes the arguments from the system's UTF-16 command line and makes folders full paths, turning
 * text to UTF-8 on the way out.
 */
#include "process_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "fs/wide_text.h"

namespace kvl::cli {

std::vector<std::string> commandLineArguments(int, char**) {
    // The narrow argv holds the ANSI code page, which cannot hold every name.
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(fs::windows::narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::string absoluteFolder(const std::string& folder) {
    std::wstring wide;
    if (!fs::windows::widen(folder, wide))
        return folder;
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return folder;
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // The first call counts the closing null and the second does not: for C:\a they answer 5 and
    // 4, so the resize cuts the null off.
    full.resize(size);
    return fs::windows::narrow(full);
}

} // namespace kvl::cli
