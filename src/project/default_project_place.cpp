#include "default_project_place.h"

#include "fs/fs.h"
#include "platform/settings_folder.h"

namespace kvl {

namespace {

// The Windows installer's uninstaller: the folder that holds it is the installer's, even where the user may
// write in it (the per-user install under %LOCALAPPDATA%\Programs).
constexpr std::string_view InstallersUninstaller = "uninstall.exe";

bool installedByInstaller(const std::string& appPath) {
    std::string uninstaller = appPath;
    if (!uninstaller.empty() && uninstaller.back() != fs::FolderSeparator)
        uninstaller += fs::FolderSeparator;
    return fs::ordinaryFileExists(uninstaller.append(InstallersUninstaller));
}

} // namespace

std::string DefaultProjectFolder(const std::string& appPath) {
    if (fs::folderWritable(appPath) && !installedByInstaller(appPath))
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
