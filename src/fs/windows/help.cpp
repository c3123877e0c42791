#include "fs/fs.h"

namespace kvl::fs {

// The HTML Help viewer with the help file beside the program as its one argument.
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names) {
    std::string file = appPath + FolderSeparator + std::string(names.compiled);
    return {std::string(names.viewer), {file}, {}, file};
}

} // namespace kvl::fs
