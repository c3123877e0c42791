// A Windows command line from a program and its arguments, so that the program's own parser (the C runtime's,
// CommandLineToArgvW) hands every argument back whole: a folder with blanks stays one argument.
#pragma once

#include <string>
#include <vector>

namespace kvl::win32 {

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

} // namespace kvl::win32
