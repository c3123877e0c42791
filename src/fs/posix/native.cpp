#include "fs/posix/native.h"

#include "fs/temporary_names.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kvl::fs::posix {

std::string temporaryName() {
    static std::atomic<std::uint32_t> counter{0};
    return fs::temporaryName(static_cast<std::uint32_t>(::getpid()), counter.fetch_add(1));
}

NativeError createTemporary(int folder, mode_t mode, int& fd, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName();
        fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

TemporaryFile::~TemporaryFile() {
    if (!kept_)
        ::unlinkat(folder_, name_.c_str(), 0);
}

NativeError TemporaryFile::replace(const std::string& target) {
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
        return errno;
    kept_ = true;
    return 0;
}

NativeError TemporaryFile::replaceRegular(const std::string& target) {
    struct stat facts {};
    if (::fstatat(folder_, target.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0) {
        if (NativeError error = notRegularError(facts.st_mode))
            return error;
        return replace(target);
    }
    if (errno != ENOENT)
        return errno;
    // Nothing there: nothing may be replaced that comes meanwhile. Some file systems (FUSE drivers) know no
    // such rename; there the name was free a moment ago.
    if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) == 0) {
        kept_ = true;
        return 0;
    }
    return errno == EINVAL || errno == ENOSYS ? replace(target) : errno;
}

std::uint64_t deviceOf(int fd) {
    struct stat facts {};
    return ::fstat(fd, &facts) == 0 ? static_cast<std::uint64_t>(facts.st_dev) : 0;
}

namespace {

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The room the kernel takes for an entry with the longest name a folder holds.
constexpr std::size_t LargestEntry = (offsetof(dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;

} // namespace

// getdents64 straight into a buffer on the stack: a DIR would cost a look at the descriptor and two fcntl
// calls a folder. A folder opened for reading is read itself the first time, from its start.
NativeError forEachEntry(const Folder& folder,
                         const std::function<void(int fd, const dirent& entry)>& visit) {
    if (!folder.isOpen())
        return EBADF;
    const bool own = folder.takeFirstListing();
    const int listed =
        own ? descriptor(folder) : ::openat(descriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return errno;
    // The folder's own descriptor stays open with it.
    const Descriptor opened(own ? -1 : listed);
    // The entries are the kernel's, each as long as its name; visit reads no more of one than that.
    static_assert(sizeof(dirent) == sizeof(dirent64) &&
                  offsetof(dirent, d_name) == offsetof(dirent64, d_name));
    alignas(dirent64) char buffer[32 * 1024];
    // Most folders fit one read, so the read that would come back empty is a second call for each.
    const bool shortReadEnds = folder.traits().shortReadEndsListing;
    for (;;) {
        const ssize_t got = ::getdents64(listed, buffer, sizeof buffer);
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent*>(buffer + at);
            at += entry->d_reclen;
            if (!isDotEntry(entry->d_name))
                visit(listed, *entry);
        }
        if (shortReadEnds && static_cast<std::size_t>(got) + LargestEntry <= sizeof buffer)
            return 0;
    }
}

NativeError writeAll(int out, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(out, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace kvl::fs::posix
