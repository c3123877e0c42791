// How the program's help is shown on this platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl::platform {

// A viewer program started with its arguments (Windows: the HTML Help viewer with the help file as one
// argument, so a program folder with blanks works), or, when program is empty, a document opened with the
// desktop's default viewer. Neither is checked for existence, but for the choice on POSIX of the page beside
// the program or, where none lies there, the one installed under PREFIX/share/korvalinde.
struct HelpLaunch {
    std::string program;
    std::vector<std::string> arguments;
    std::string document;
    std::string helpFile; // the help file either shows: the one to look for before starting anything
};
// The names of the help's files and viewer, which belong to the program's texts.
struct HelpNames {
    std::string_view viewer;   // the HTML Help viewer (Windows)
    std::string_view compiled; // the compiled help file beside the program (Windows)
    std::string_view page;     // the help page (elsewhere)
};
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names);

} // namespace kvl::platform
