#include "default_project_place.h"

#include "fs/fs.h"
#include "platform/settings_folder.h"

namespace kvl {

std::string DefaultProjectFolder(const std::string& appPath) {
    if (fs::folderWritable(appPath))
        return appPath;
    std::string settings = platform::userSettingsFolder();
    return settings.empty() ? appPath : settings;
}

std::string MakeDefaultProjectFolder(const std::string& appPath) {
    std::string folder = DefaultProjectFolder(appPath);
    fs::makeFolders(folder);
    return folder;
}

} // namespace kvl
