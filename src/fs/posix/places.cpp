// Folders for what the program keeps: whether one may be written, and making one with its parents.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/fs.h"

namespace kvl::fs {

namespace {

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

NativeError makeFolders(const std::string& path) {
    CountedChange counted;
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
