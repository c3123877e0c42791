// The program's arguments and the folders they name, as the platform has them: process_arguments_posix.cpp,
// process_arguments_windows.cpp.
#pragma once

#include <string>
#include <vector>

namespace kvl::cli {

// The arguments after the program's name, in UTF-8 on Windows and as the bytes given on POSIX.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// A folder named on the command line as a full path, so that reports name files as the window does and the
// roots compare as whole paths; "." and ".." are taken by their names, not through links.
std::string absoluteFolder(const std::string& folder);

} // namespace kvl::cli
