// The folders of kept versions on POSIX: removed without ever following a link; a leading dot hides them.
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool isFolderEntry(int folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat facts {};
    return ::fstatat(folder, entry.d_name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(facts.st_mode);
}

NativeError removeName(int folder, const char* name, int flags) {
    return ::unlinkat(folder, name, flags) == 0 || errno == ENOENT ? 0 : errno;
}

// O_NOFOLLOW: a link put in the place of a folder since it was listed is never opened, only removed as the
// name it is. Every entry is tried; the answer is the first failure.
NativeError removeTree(int parent, const char* name) {
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return removeName(parent, name, 0);
        return errno == ENOENT ? 0 : errno;
    }
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        NativeError error = errno;
        ::close(fd);
        return error;
    }
    NativeError first = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(entries);
        if (entry == nullptr) {
            if (first == 0)
                first = errno;
            break;
        }
        if (isDotEntry(entry->d_name))
            continue;
        NativeError error =
            isFolderEntry(fd, *entry) ? removeTree(fd, entry->d_name) : removeName(fd, entry->d_name, 0);
        if (first == 0)
            first = error;
    }
    ::closedir(entries);
    NativeError removed = removeName(parent, name, AT_REMOVEDIR);
    return first != 0 ? first : removed;
}

} // namespace

NativeError removeFolderTree(const Folder& folder, std::string_view name) {
    CountedChange counted;
    if (!folder.isOpen())
        return EBADF;
    return removeTree(posix::descriptor(folder), posix::nameText(name).c_str());
}

NativeError hideFolderBelow(const std::string&, std::string_view) {
    return 0;
}

} // namespace kvl::fs
