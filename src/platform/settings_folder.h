// Where the program keeps what it keeps for a user when its own folder may not be written.
#pragma once

#include <string>

namespace kvl::platform {

// This program's folder among the user's settings: $XDG_CONFIG_HOME/korvalinde (by default
// ~/.config/korvalinde) on POSIX, %APPDATA%\Korvalinde on Windows; empty when the environment names no such
// place. It may not exist yet.
std::string userSettingsFolder();

} // namespace kvl::platform
