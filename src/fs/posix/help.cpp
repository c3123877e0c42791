#include "fs/fs.h"

#include "core/texts.h"

namespace kvl::fs {

// No HTML Help viewer exists here: the page beside the program opens in the desktop's default viewer.
HelpLaunch helpLaunch(const std::string& appPath) {
    return {{}, {}, appPath + FolderSeparator + std::string(texts::HelpPage)};
}

} // namespace kvl::fs
