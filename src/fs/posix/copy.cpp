// The fail-safe copy of the POSIX file-system layer: the bytes go to a file without a name, or with a
// temporary one, that takes the target's place only once it is complete.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

using posix::copyThrough;
using posix::currentUmask;
using posix::Descriptor;
using posix::descriptor;
using posix::linkInPlace;
using posix::nameText;
using posix::openSource;
using posix::openUnnamed;
using posix::TemporaryFile;

bool refusesFileRange(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

NativeError copyByReadWrite(int in, int out, std::uint64_t& copied) {
    static thread_local std::array<char, 256 * 1024> buffer;
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (NativeError error = posix::writeAll(out, buffer.data(), static_cast<std::size_t>(got)))
            return error;
        copied += static_cast<std::uint64_t>(got);
    }
}

// Copies up to length bytes; copied tells how many arrived, so that a source cut short is seen.
NativeError copyBytes(int in, int out, std::uint64_t length, std::uint64_t& copied) {
    copied = 0;
    while (copied < length) {
        std::uint64_t wanted = std::min<std::uint64_t>(length - copied, 1u << 30);
        ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(wanted), 0);
        if (moved > 0) {
            copied += static_cast<std::uint64_t>(moved);
            continue;
        }
        if (moved == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (copied == 0 && refusesFileRange(errno))
            return copyByReadWrite(in, out, copied);
        return errno;
    }
    return 0;
}

bool sameInstant(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The source must still be what it was when the copy began, or the copy's contents would not match its time.
NativeError confirmUnchanged(int in, const struct stat& before) {
    struct stat after {};
    if (::fstat(in, &after) != 0)
        return errno;
    if (after.st_size != before.st_size || !sameInstant(after.st_mtim, before.st_mtim))
        return SourceChanged;
    return 0;
}

// A file system without modes (fusefat answers ENOSYS) keeps none to give.
NativeError giveFacts(int out, const struct stat& source) {
    mode_t mode = source.st_mode & 0777;
    if ((mode & currentUmask()) != 0 && ::fchmod(out, mode) != 0 && errno != ENOSYS)
        return errno;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(out, times) != 0)
        return errno;
    return 0;
}

// Only a file system that keeps coarse times may make something else of the time set: within its resolution.
// Beyond it, or beyond the years it holds, the time cannot be carried, and the copy fails.
NativeError confirmTimeKept(const struct stat& copy, FileTime modified, TimeResolution resolution) {
    return canHold(resolution, modified) && sameTime(posix::timeOf(copy.st_mtim), modified, resolution)
               ? 0
               : EOVERFLOW;
}

// Checked on the copy before it replaces anything, so that a time that cannot be held leaves the old target.
NativeError confirmTimeKept(int fd, FileTime modified, TimeResolution resolution) {
    if (resolution == ExactTimes)
        return 0;
    if (!canHold(resolution, modified))
        return EOVERFLOW;
    struct stat copy {};
    if (::fstat(fd, &copy) != 0)
        return errno;
    return confirmTimeKept(copy, modified, resolution);
}

// Some FAT drivers (fusefat among them) stamp a renamed file with the current time: the time is set again on
// the final name. Both times are given, as fusefat ignores a change of the modification time alone.
NativeError keepTimeAtName(int folder, const std::string& name, FileTime modified,
                           TimeResolution resolution) {
    if (resolution == ExactTimes)
        return 0;
    struct stat copy {};
    if (::fstatat(folder, name.c_str(), &copy, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (confirmTimeKept(copy, modified, resolution) == 0)
        return 0;
    const struct timespec times[2] = {copy.st_atim, posix::timespecOf(modified)};
    if (::utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (::fstatat(folder, name.c_str(), &copy, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return confirmTimeKept(copy, modified, resolution);
}

NativeError linkUnnamed(int fd, int folder, const std::string& name) {
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // Without CAP_DAC_READ_SEARCH the kernel refuses an empty path; the descriptor's /proc entry serves.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

NativeError linkUnderTemporaryName(int fd, int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = posix::temporaryName();
        NativeError error = linkUnnamed(fd, folder, name);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

// For file systems without unnamed files: a temporary name of our own from the start.
NativeError copyNamed(int in, const struct stat& source, int folder, const std::string& target,
                      TimeResolution resolution) {
    int fd = -1;
    std::string name;
    // The source's bits from the start: a change is needed only where the umask took some away.
    if (NativeError created = posix::createTemporary(folder, source.st_mode & 0777, fd, name))
        return created;
    Descriptor out(fd);
    TemporaryFile temporary(folder, name);
    if (NativeError copied = copyThrough(in, source, out.get()))
        return copied;
    FileTime modified = posix::timeOf(source.st_mtim);
    if (NativeError kept = confirmTimeKept(out.get(), modified, resolution))
        return kept;
    if (NativeError closed = out.close())
        return closed;
    if (NativeError replaced = temporary.replace(target))
        return replaced;
    return keepTimeAtName(folder, target, modified, resolution);
}

} // namespace

namespace posix {

mode_t currentUmask() {
    static const mode_t mask = [] {
        mode_t value = ::umask(022);
        ::umask(value);
        return value;
    }();
    return mask;
}

// O_NONBLOCK so that a FIFO put in place of the file cannot hang the run; on a regular file it changes
// nothing.
NativeError openSource(int folder, std::string_view name, int& fd, struct stat& facts) {
    fd = ::openat(folder, nameText(name).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (::fstat(fd, &facts) != 0)
        return errno;
    if (NativeError error = notRegularError(facts.st_mode))
        return error;
    return 0;
}

NativeError copyThrough(int in, const struct stat& source, int out) {
    std::uint64_t length = static_cast<std::uint64_t>(source.st_size);
    std::uint64_t copied = 0;
    if (NativeError error = copyBytes(in, out, length, copied))
        return error;
    if (copied != length)
        return SourceChanged;
    if (NativeError error = confirmUnchanged(in, source))
        return error;
    return giveFacts(out, source);
}

// A file without a name until it is complete: a kill leaves nothing behind, and a missing target costs one
// link.
int openUnnamed(int folder, const struct stat& source) {
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, source.st_mode & 0777);
}

// A link never replaces, so a target that exists is replaced through a temporary name.
NativeError linkInPlace(Descriptor& out, int folder, const std::string& target, FileTime modified,
                        TimeResolution resolution) {
    if (NativeError kept = confirmTimeKept(out.get(), modified, resolution))
        return kept;
    NativeError linked = linkUnnamed(out.get(), folder, target);
    if (linked == 0) {
        if (NativeError closed = out.close())
            return closed;
        return keepTimeAtName(folder, target, modified, resolution);
    }
    if (linked != EEXIST)
        return linked;
    std::string name;
    if (NativeError named = linkUnderTemporaryName(out.get(), folder, name))
        return named;
    TemporaryFile temporary(folder, name);
    if (NativeError closed = out.close())
        return closed;
    if (NativeError replaced = temporary.replace(target))
        return replaced;
    return keepTimeAtName(folder, target, modified, resolution);
}

} // namespace posix

NativeError copyReplacing(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                          std::string_view targetName) {
    if (!sourceFolder.isOpen() || !targetFolder.isOpen())
        return ENOENT;
    int sourceFd = -1;
    struct stat source {};
    NativeError error = openSource(descriptor(sourceFolder), sourceName, sourceFd, source);
    Descriptor in(sourceFd);
    if (error)
        return error;
    int folder = descriptor(targetFolder);
    std::string target = nameText(targetName);
    TimeResolution resolution = targetFolder.timeResolution();
    Descriptor out(openUnnamed(folder, source));
    if (out.get() < 0)
        return copyNamed(in.get(), source, folder, target, resolution);
    if (NativeError copied = copyThrough(in.get(), source, out.get()))
        return copied;
    return linkInPlace(out, folder, target, posix::timeOf(source.st_mtim), resolution);
}

} // namespace kvl::fs
