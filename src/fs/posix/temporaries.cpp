// The layer's own temporary files that a killed run left in a folder, found and removed on POSIX.
#include <cerrno>
#include <fcntl.h>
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

} // namespace

// Only a name of the pattern costs a look at what it is.
NativeError listTemporaries(const Folder& folder, std::vector<std::string>& names) {
    names.clear();
    return posix::forEachEntry(folder, [&names](int fd, const dirent& entry) {
        if (isTemporaryName(entry.d_name) && isRegularFile(fd, entry.d_name))
            names.emplace_back(entry.d_name);
    });
}

// Looked at once more right before: something else may have taken the name since the listing. unlinkat
// removes a name, never what a link leads to.
NativeError removeTemporary(const Folder& folder, std::string_view name) {
    CountedChange counted;
    if (!folder.isOpen())
        return EBADF;
    std::string text = posix::nameText(name);
    if (!isTemporaryName(text) || temporaryNameHeld(text) ||
        !isRegularFile(posix::descriptor(folder), text.c_str()))
        return 0;
    return ::unlinkat(posix::descriptor(folder), text.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace kvl::fs
