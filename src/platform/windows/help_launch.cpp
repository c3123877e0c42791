#include "platform/help_launch.h"

#include "fs/fs.h"

namespace kvl::platform {

// The HTML Help viewer with the help file beside the program as its one argument.
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names) {
    return {std::string(names.viewer), {appPath + fs::FolderSeparator + std::string(names.compiled)}, {}};
}

} // namespace kvl::platform
