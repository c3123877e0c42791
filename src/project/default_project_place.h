// Where the default project file lies, and where the project dialogs start.
#pragma once

#include <string>

namespace kvl {

// The program's own folder wherever the user may write in it (a build folder, an unpacked zip: the program
// carried about with its pair); an installed program's folder belongs to the administrator or the installer
// (whose uninstaller lies beside the program), and a save there would be lost, so then the user's settings
// folder for the program. The program's folder also when the
// environment names no settings folder.
std::string DefaultProjectFolder(const std::string& appPath);

// DefaultProjectFolder, made if it is missing, for a save that is to write the default project file there.
// Failures are silent: the save then fails as it would in any folder it cannot write.
std::string MakeDefaultProjectFolder(const std::string& appPath);

} // namespace kvl
