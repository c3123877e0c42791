// The POSIX half of the places kept for a user: the XDG base directory rule.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

// The folder name of this program among the user's settings, lower case as the others there are.
constexpr std::string_view SettingsName = "korvalinde";

// Only an absolute path counts: the rule says to ignore a relative one.
const char* absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == FolderSeparator)
        path.pop_back();
    return path;
}

std::string configHome() {
    if (const char* config = absoluteVariable("XDG_CONFIG_HOME"))
        return withoutTrailingSeparators(config);
    if (const char* home = absoluteVariable("HOME"))
        return withoutTrailingSeparators(home) + "/.config";
    return {};
}

bool isFolder(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

} // namespace

bool folderWritable(const std::string& path) {
    // The effective identity and capabilities decide, as they do for the write itself; a read-only mount
    // answers EROFS.
    return !path.empty() && ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string userSettingsFolder() {
    std::string base = configHome();
    if (base.empty())
        return base;
    if (base.back() != FolderSeparator)
        base += FolderSeparator;
    return base + std::string(SettingsName);
}

NativeError makeFolders(const std::string& path) {
    NativeError last = 0;
    // Every parent is tried; one already there, or one we may not write in, fails harmlessly.
    for (std::size_t at = path.find(FolderSeparator, 1);; at = path.find(FolderSeparator, at + 1)) {
        const std::string prefix = path.substr(0, at);
        last = ::mkdir(prefix.c_str(), 0777) == 0 ? 0 : errno;
        if (at == std::string::npos)
            break;
    }
    return isFolder(path) ? 0 : (last ? last : ENOTDIR);
}

} // namespace kvl::fs
