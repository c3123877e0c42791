// The fail-safe copy of the POSIX file-system layer: the bytes go to a file without a name, or with a
// temporary one, that takes the target's place only once it is complete.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/content_hash.h"
#include "fs/copy_pieces.h"
#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

using posix::copyThrough;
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

using IoBuffer = std::array<char, 256 * 1024>;

IoBuffer& ioBuffer() {
    return posix::threadBuffer<IoBuffer, struct CopyBufferSite>();
}

// Up to length bytes from both files' offsets on, each added to hash where there is one.
NativeError copyByReadWrite(int in, int out, std::uint64_t length, std::uint64_t& copied, ContentHash* hash,
                            CopyPieces& pieces) {
    IoBuffer& buffer = ioBuffer();
    while (copied < length) {
        std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, buffer.size()));
        ssize_t got = ::read(in, buffer.data(), wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (hash)
            hash->add(buffer.data(), static_cast<std::size_t>(got));
        if (NativeError error = posix::writeAll(out, buffer.data(), static_cast<std::size_t>(got)))
            return error;
        copied += static_cast<std::uint64_t>(got);
        if (!pieces.passed(static_cast<std::uint64_t>(got)))
            return CopyStopped;
    }
    return 0;
}

// Copies up to length bytes from both files' offsets on; copied tells how many arrived, so that a source cut
// short is seen. The kernel's copy shows no byte to a hash: with one, the bytes pass through here. The
// kernel's copy goes a piece at a time, so that a stop need not wait for the rest of a large file.
NativeError copyRange(int in, int out, std::uint64_t length, std::uint64_t& copied, ContentHash* hash,
                      CopyPieces& pieces) {
    copied = 0;
    if (hash)
        return copyByReadWrite(in, out, length, copied, hash, pieces);
    while (copied < length) {
        std::uint64_t wanted = std::min<std::uint64_t>(length - copied, CopyPiece);
        ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(wanted), 0);
        if (moved > 0) {
            copied += static_cast<std::uint64_t>(moved);
            if (!pieces.passed(static_cast<std::uint64_t>(moved)))
                return CopyStopped;
            continue;
        }
        if (moved == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (copied == 0 && refusesFileRange(errno))
            return copyByReadWrite(in, out, length, copied, nullptr, pieces);
        return errno;
    }
    return 0;
}

// Fewer blocks than its length needs: the file has holes (a disk image, a database). Packed or inline data
// may look so too, and costs then only the look for its holes.
bool hasHoles(const struct stat& source) {
    return source.st_blocks < (source.st_size + 511) / 512;
}

// Only the data is copied, each stretch to its own place; the holes between stay holes, and the length given
// at the end keeps a hole at the end one too. A hash takes each hole as its zeros, which cost their time too.
NativeError copySparse(int in, int out, std::uint64_t length, std::uint64_t& copied, ContentHash* hash,
                       CopyPieces& pieces) {
    const off_t end = static_cast<off_t>(length);
    off_t at = 0;
    while (at < end) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;
        if (data < 0)
            return errno;
        if (data >= end)
            break;
        if (hash) {
            hash->addZeros(static_cast<std::uint64_t>(data - at));
            if (!pieces.passed(static_cast<std::uint64_t>(data - at)))
                return CopyStopped;
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return errno;
        hole = std::min(hole, end);
        if (::lseek(in, data, SEEK_SET) < 0 || ::lseek(out, data, SEEK_SET) < 0)
            return errno;
        std::uint64_t wanted = static_cast<std::uint64_t>(hole - data);
        std::uint64_t moved = 0;
        if (NativeError error = copyRange(in, out, wanted, moved, hash, pieces))
            return error;
        if (moved != wanted)
            return SourceChanged;
        at = hole;
    }
    if (hash && at < end)
        hash->addZeros(static_cast<std::uint64_t>(end - at));
    if (::ftruncate(out, end) != 0)
        return errno;
    copied = length;
    return 0;
}

NativeError copyBytes(int in, int out, const struct stat& source, std::uint64_t& copied, ContentHash* hash,
                      CopyPieces& pieces) {
    copied = 0;
    std::uint64_t length = static_cast<std::uint64_t>(source.st_size);
    return hasHoles(source) ? copySparse(in, out, length, copied, hash, pieces)
                            : copyRange(in, out, length, copied, hash, pieces);
}

bool sameInstant(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The bytes at offset in both files, as far as the shorter length; whether they agree.
NativeError sameBytes(int in, int out, off_t offset, std::size_t length, bool& same) {
    using Bytes = std::array<char, 64 * 1024>;
    Bytes& source = posix::threadBuffer<Bytes, struct SourceBytesSite>();
    Bytes& copy = posix::threadBuffer<Bytes, struct CopyBytesSite>();
    ssize_t a = ::pread(in, source.data(), length, offset);
    if (a < 0)
        return errno;
    ssize_t b = ::pread(out, copy.data(), length, offset);
    if (b < 0)
        return errno;
    same = a == b && std::equal(source.begin(), source.begin() + a, copy.begin());
    return 0;
}

// Where the source's file system keeps no change count and whole seconds at best (exFAT, FAT), a write
// within the second of the copy leaves its time and length as they were: its first and last 64 KiB, read
// again, must still be the copy's. A change between them cannot be seen there.
NativeError confirmEndsUnchanged(int in, int out, const struct stat& source) {
    constexpr off_t Span = 64 * 1024;
    const off_t length = source.st_size;
    const off_t head = std::min(length, Span);
    bool same = true;
    if (NativeError error = sameBytes(in, out, 0, static_cast<std::size_t>(head), same))
        return error;
    if (same && length > head) {
        const off_t tail = std::max(head, length - Span);
        if (NativeError error = sameBytes(in, out, tail, static_cast<std::size_t>(length - tail), same))
            return error;
    }
    return same ? 0 : SourceChanged;
}

// The source must still be what it was when the copy began, or the copy's contents would not match its time.
// Its change time moves with every write, even one within the same tick of its modification time.
NativeError confirmUnchanged(int in, int out, const struct stat& before, bool coarseSource) {
    struct stat after {};
    if (::fstat(in, &after) != 0)
        return errno;
    if (after.st_size != before.st_size || !sameInstant(after.st_mtim, before.st_mtim) ||
        !sameInstant(after.st_ctim, before.st_ctim))
        return SourceChanged;
    return coarseSource ? confirmEndsUnchanged(in, out, before) : 0;
}

NativeError giveFacts(int in, int out, const struct stat& source) {
    if (NativeError error =
            posix::carryPermissions(posix::Reach::readable(in), source, posix::Reach::readable(out), false))
        return error;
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

// The empty path costs no lookup of /proc. Kernels before 6.10 refuse it without CAP_DAC_READ_SEARCH, later
// ones to all but the opener, and sandboxes may refuse the flag itself: the descriptor's /proc entry serves.
NativeError linkUnnamed(int fd, int folder, const std::string& name) {
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL)
        return errno;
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

// Whether a failed link says that the file system has no hard links at all (FAT and exFAT through FUSE).
bool hasNoHardLinks(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EMLINK;
}

bool nothingAt(int folder, const std::string& name) {
    struct stat facts {};
    return ::fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// Moved rather than linked, the old file is for a moment only in the versions folder; should the temporary
// then fail to take its place, the old file goes back.
NativeError moveKeeping(TemporaryFile& temporary, int folder, const std::string& target, int keepIn) {
    if (!nothingAt(keepIn, target) || ::renameat(folder, target.c_str(), keepIn, target.c_str()) != 0)
        return VersionNotKept;
    NativeError replaced = temporary.replace(target);
    if (replaced != 0)
        ::renameat(keepIn, target.c_str(), folder, target.c_str());
    return replaced;
}

// A run killed between its link and its rename left the very file kept already.
bool alreadyKept(int folder, const std::string& target, int keepIn) {
    if (errno != EEXIST)
        return false;
    struct stat old {};
    struct stat kept {};
    bool same = ::fstatat(folder, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                ::fstatat(keepIn, target.c_str(), &kept, AT_SYMLINK_NOFOLLOW) == 0 &&
                old.st_dev == kept.st_dev && old.st_ino == kept.st_ino;
    errno = EEXIST;
    return same;
}

// Puts the temporary at the target's name, the old target kept in keepIn first (when keepIn is open).
NativeError replaceKeeping(TemporaryFile& temporary, int folder, const std::string& target, int keepIn) {
    if (keepIn < 0)
        return temporary.replace(target);
    if (::linkat(folder, target.c_str(), keepIn, target.c_str(), 0) == 0 ||
        alreadyKept(folder, target, keepIn))
        return temporary.replace(target);
    const int linkError = errno;
    if (linkError == ENOENT && nothingAt(folder, target))
        return temporary.replace(target);
    if (hasNoHardLinks(linkError))
        return moveKeeping(temporary, folder, target, keepIn);
    return VersionNotKept;
}

// For file systems without unnamed files: a temporary name of our own from the start.
NativeError copyNamed(int in, const struct stat& source, bool coarseSource, int folder,
                      const std::string& target, TimeResolution resolution, int keepIn, bool verify,
                      const CopyGoOn& goOn) {
    int fd = -1;
    std::string name;
    // The source's bits from the start: a change is needed only where the umask took some away.
    if (NativeError created = posix::createTemporary(folder, source.st_mode & 0777, fd, name))
        return created;
    Descriptor out(fd);
    TemporaryFile temporary(folder, name);
    if (NativeError copied = copyThrough(in, source, out.get(), coarseSource, verify, goOn))
        return copied;
    FileTime modified = posix::timeOf(source.st_mtim);
    if (NativeError kept = confirmTimeKept(out.get(), modified, resolution))
        return kept;
    if (NativeError closed = out.close())
        return closed;
    if (NativeError replaced = replaceKeeping(temporary, folder, target, keepIn))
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

NativeError writeThrough(int in, const struct stat& source, int out, bool coarseSource, ContentHash* read,
                         CopyPieces& pieces) {
    std::uint64_t copied = 0;
    if (NativeError error = copyBytes(in, out, source, copied, read, pieces))
        return error;
    if (copied != static_cast<std::uint64_t>(source.st_size))
        return SourceChanged;
    if (NativeError error = confirmUnchanged(in, out, source, coarseSource))
        return error;
    return giveFacts(in, out, source);
}

NativeError copyThrough(int in, const struct stat& source, int out, bool coarseSource, bool verify,
                        const CopyGoOn& goOn) {
    std::unique_ptr<ContentHash> read = verify ? std::make_unique<ContentHash>() : nullptr;
    CopyPieces pieces(goOn);
    if (NativeError error = writeThrough(in, source, out, coarseSource, read.get(), pieces))
        return error;
    return read ? confirmReadBack(out, source.st_size, *read, pieces) : 0;
}

// A file without a name until it is complete: a kill leaves nothing behind, and a missing target costs one
// link.
int openUnnamed(int folder, const struct stat& source) {
    return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, source.st_mode & 0777);
}

// A link never replaces, so a target that exists is replaced through a temporary name.
NativeError linkInPlace(Descriptor& out, int folder, const std::string& target, FileTime modified,
                        TimeResolution resolution, int keepIn, bool replacing) {
    if (NativeError kept = confirmTimeKept(out.get(), modified, resolution))
        return kept;
    NativeError linked = linkUnnamed(out.get(), folder, target);
    if (linked == 0) {
        if (NativeError closed = out.close())
            return closed;
        return keepTimeAtName(folder, target, modified, resolution);
    }
    if (linked != EEXIST || !replacing)
        return linked;
    std::string name;
    if (NativeError named = linkUnderTemporaryName(out.get(), folder, name))
        return named;
    TemporaryFile temporary(folder, name);
    if (NativeError closed = out.close())
        return closed;
    if (NativeError replaced = replaceKeeping(temporary, folder, target, keepIn))
        return replaced;
    return keepTimeAtName(folder, target, modified, resolution);
}

} // namespace posix

NativeError copyReplacing(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                          std::string_view targetName, const Folder* keepIn, bool verify,
                          const CopyGoOn& goOn) {
    CountedChange counted;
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
    bool coarseSource = sourceFolder.timeResolution() != ExactTimes;
    int keep = keepIn ? descriptor(*keepIn) : -1;
    Descriptor out(openUnnamed(folder, source));
    if (out.get() < 0)
        return copyNamed(in.get(), source, coarseSource, folder, target, resolution, keep, verify, goOn);
    if (NativeError copied = copyThrough(in.get(), source, out.get(), coarseSource, verify, goOn))
        return copied;
    return linkInPlace(out, folder, target, posix::timeOf(source.st_mtim), resolution, keep);
}

} // namespace kvl::fs
