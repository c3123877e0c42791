#include "fs/fs.h"

#include "core/texts.h"

namespace kvl::fs {

// The HTML Help viewer with the help file beside the program as its one argument.
HelpLaunch helpLaunch(const std::string& appPath) {
    return {std::string(texts::HelpViewer), {appPath + FolderSeparator + std::string(texts::HelpFile)}, {}};
}

} // namespace kvl::fs
