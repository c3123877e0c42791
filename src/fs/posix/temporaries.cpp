// The layer's own temporary files that a killed run left in a folder, found and removed on POSIX.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/fs.h"
#include "fs/posix/native.h"
#include "fs/temporary_names.h"

namespace kvl::fs {

namespace {

// Never follows a link: a link of that name is not ours.
bool isRegularFile(int folder, const char* name) {
    struct stat facts {};
    return ::fstatat(folder, name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(facts.st_mode);
}

// A run of another process still going (one into a folder inside this target, say) writes under it; a killed
// run's process is gone. 0 (the caller's group to kill) and ids beyond pid_t name no process.
bool anotherRunWrites(std::string_view name) {
    const std::uint32_t process = temporaryNameProcess(name);
    if (process == 0 || process > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max()) ||
        process == static_cast<std::uint32_t>(::getpid()))
        return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

} // namespace

// Only a name of the pattern costs a look at what it is.
NativeError listTemporaries(const Folder& folder, std::vector<std::string>& names, NamesSeen* seen) {
    names.clear();
    return posix::forEachEntry(folder, [&names, seen](int fd, const dirent& entry) {
        const std::string_view name(entry.d_name);
        if (seen != nullptr)
            seen->add(name);
        if (isTemporaryName(name) && isRegularFile(fd, entry.d_name))
            names.emplace_back(name);
    });
}

// The folder's own flags say whether its lookups fold letter case (ext4, f2fs, tmpfs can); a file system that
// keeps no such flags cannot say.
bool namesExact(const Folder& folder) {
    if (!folder.isOpen() || folder.traits().ignoresCase)
        return false;
    int flags = 0;
    return ::ioctl(posix::descriptor(folder), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) == 0;
}

// Looked at once more right before: something else may have taken the name since the listing. unlinkat
// removes a name, never what a link leads to.
NativeError removeTemporary(const Folder& folder, std::string_view name) {
    CountedChange counted;
    if (!folder.isOpen())
        return EBADF;
    std::string text = posix::nameText(name);
    if (!isTemporaryName(text) || temporaryNameHeld(text) || anotherRunWrites(text) ||
        !isRegularFile(posix::descriptor(folder), text.c_str()))
        return 0;
    return ::unlinkat(posix::descriptor(folder), text.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace kvl::fs
