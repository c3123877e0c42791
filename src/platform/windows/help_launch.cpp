#include "platform/help_launch.h"

#include "fs/fs.h"

namespace kvl::platform {

// The HTML Help viewer with the help file beside the program as its one argument.
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names) {
    std::string file = appPath + fs::FolderSeparator + std::string(names.compiled);
    return {std::string(names.viewer), {file}, {}, file};
}

} // namespace kvl::platform
