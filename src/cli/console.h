// Standard output and standard error as the platform has them: console_posix.cpp, console_windows.cpp.
#pragma once

#include <string_view>

namespace kvl::cli {

enum class Stream { Out, Err };

// A terminal on POSIX, a console on Windows.
bool isTerminal(Stream stream);
// The width of the terminal behind standard error in columns; 0 when it cannot be told.
int terminalColumns();
// Writes UTF-8 text whole: to a Windows console as its characters, anywhere else as the bytes themselves.
// Answers the failure that stopped it (errno, GetLastError()), 0 when all went out.
int write(Stream stream, std::string_view text);

} // namespace kvl::cli
