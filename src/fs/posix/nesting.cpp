// What tells whether one root lies within another on POSIX.
#include <fcntl.h>
#include <sys/stat.h>

#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

bool identityOf(int folder, FolderIdentity& out) {
    struct stat facts {};
    if (::fstat(folder, &facts) != 0)
        return false;
    out = {static_cast<std::uint64_t>(facts.st_dev), 0, static_cast<std::uint64_t>(facts.st_ino)};
    return true;
}

} // namespace

bool pathBeginsWith(std::string_view path, std::string_view prefix) {
    return path.starts_with(prefix);
}

// ".." of an open folder is its real parent, however the folder was reached; the root is its own parent.
std::vector<FolderIdentity> folderAndParents(const std::string& path) {
    std::vector<FolderIdentity> chain;
    NativeError error = 0;
    Folder folder = Folder::open(path, error);
    if (error != 0)
        return chain;
    int fd = ::openat(static_cast<int>(folder.handle()), ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0) {
        posix::Descriptor current(fd);
        FolderIdentity identity;
        if (!identityOf(current.get(), identity) || (!chain.empty() && chain.back() == identity))
            break;
        chain.push_back(identity);
        fd = ::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return chain;
}

} // namespace kvl::fs
