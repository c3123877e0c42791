#include "fs/fs.h"

namespace kvl::fs {

// The HTML Help viewer with the help file beside the program as its one argument.
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names) {
    return {std::string(names.viewer), {appPath + FolderSeparator + std::string(names.compiled)}, {}};
}

} // namespace kvl::fs
