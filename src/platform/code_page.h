// The code page of project file text: the system's ANSI code page on Windows, the bytes unchanged on POSIX.
#pragma once

#include <string>

namespace kvl::platform {

// False for a text the code page cannot hold.
bool toProjectText(const std::string& text, std::string& out);
std::string fromProjectText(const std::string& bytes);

} // namespace kvl::platform
