// The POSIX half of the small whole files the project commands read and write.
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

using posix::Descriptor;
using posix::TemporaryFile;

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath split(const std::string& path) {
    std::size_t cut = path.rfind(FolderSeparator);
    if (cut == std::string::npos)
        return {".", path};
    return {cut == 0 ? std::string(1, FolderSeparator) : path.substr(0, cut), path.substr(cut + 1)};
}

// What opening the file for writing in place would have answered, without touching it. The name is the
// file's own, no link: only a regular file is ever replaced.
NativeError checkWritable(int folder, const std::string& name, bool& exists, mode_t& mode) {
    struct stat facts {};
    exists = ::fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists) {
        if (errno != ENOENT)
            return errno;
        return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    }
    if (NativeError error = posix::notRegularError(facts.st_mode))
        return error;
    mode = facts.st_mode & 07777;
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Where a folder takes no new file (the user may not write to it, or it has no inode left) a file already
// there that may be written is written in place, as files were before they were replaced fail-safe: over its
// old bytes, then cut to length, so that no block need be found for it. O_NONBLOCK: a FIFO cannot hang it.
NativeError writeInPlace(int folder, const std::string& name, const std::string& bytes) {
    Descriptor out(::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(out.get(), &facts) != 0)
        return errno;
    if (!S_ISREG(facts.st_mode))
        return EINVAL;
    if (NativeError error = posix::writeAll(out.get(), bytes.data(), bytes.size()))
        return error;
    if (::ftruncate(out.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(out.get()) != 0)
        return errno;
    return out.close();
}

// Everything but the rename, so that a failure leaves the old file untouched.
NativeError writeComplete(int out, const std::string& bytes, bool exists, mode_t mode) {
    if (NativeError error = posix::writeAll(out, bytes.data(), bytes.size()))
        return error;
    if (exists && ::fchmod(out, mode) != 0)
        return errno;
    return ::fsync(out) == 0 ? 0 : errno;
}

// A terminal, /dev/null or a pipe cannot be replaced by a file: the bytes go through it. O_NONBLOCK only for
// the opening, so that a FIFO nobody reads fails (ENXIO) instead of hanging; the writes then wait as any do.
NativeError writeThrough(const std::string& path, const std::string& bytes, bool& opened) {
    Descriptor out(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(out.get(), &facts) != 0)
        return errno;
    if (!S_ISCHR(facts.st_mode) && !S_ISFIFO(facts.st_mode))
        return EINVAL;
    int flags = ::fcntl(out.get(), F_GETFL);
    if (flags < 0 || ::fcntl(out.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    opened = true;
    if (NativeError error = posix::writeAll(out.get(), bytes.data(), bytes.size()))
        return error;
    return out.close();
}

constexpr int LinkLimit = 40; // as the kernel's own

// The file a chain of links ends at, or path itself where it is none: the file that is to be replaced, in
// its own folder. A dangling link ends at the name its file is to take.
NativeError finalFile(const std::string& path, std::string& out) {
    out = path;
    for (int followed = 0; followed <= LinkLimit; ++followed) {
        struct stat facts {};
        if (::lstat(out.c_str(), &facts) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(facts.st_mode))
            return 0;
        std::string points(static_cast<std::size_t>(facts.st_size > 0 ? facts.st_size : 4096) + 1, '\0');
        ssize_t length = ::readlink(out.c_str(), points.data(), points.size());
        if (length < 0)
            return errno;
        points.resize(static_cast<std::size_t>(length));
        out = points.starts_with(FolderSeparator) ? points : split(out).folder + FolderSeparator + points;
    }
    return ELOOP;
}

// Fail-safe: a temporary file beside it renamed over it, where nothing but a regular file is at its name.
NativeError replaceRegularFile(const std::string& path, const std::string& bytes, bool& opened) {
    SplitPath parts = split(path);
    if (parts.name.empty())
        return EISDIR;
    Descriptor folder(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return errno;
    bool exists = false;
    mode_t mode = 0;
    if (NativeError error = checkWritable(folder.get(), parts.name, exists, mode))
        return error;
    opened = true;
    int fd = -1;
    std::string name;
    if (NativeError error = posix::createTemporary(folder.get(), exists ? mode : 0666, fd, name))
        return exists ? writeInPlace(folder.get(), parts.name, bytes) : error;
    Descriptor out(fd);
    TemporaryFile temporary(folder.get(), name);
    if (NativeError error = writeComplete(out.get(), bytes, exists, mode))
        return error;
    if (NativeError error = out.close())
        return error;
    return temporary.replaceRegular(parts.name);
}

} // namespace

NativeError readFile(const std::string& path, const std::function<bool(std::string_view)>& consume) {
    Descriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(in.get(), &facts) != 0)
        return errno;
    if (NativeError error = posix::notRegularError(facts.st_mode))
        return error;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0 || !consume(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return 0;
    }
}

bool ordinaryFileExists(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    std::string name = split(path).name;
    return name.empty() || name.front() != '.';
}

NativeError writeFileReplacing(const std::string& path, const std::string& bytes, bool& opened) {
    CountedChange counted;
    opened = false;
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0) {
        if (S_ISCHR(facts.st_mode) || S_ISFIFO(facts.st_mode))
            return writeThrough(path, bytes, opened);
        if (NativeError error = posix::notRegularError(facts.st_mode))
            return error;
    } else if (errno != ENOENT) {
        return errno;
    }
    std::string file;
    if (NativeError error = finalFile(path, file))
        return error;
    return replaceRegularFile(file, bytes, opened);
}

} // namespace kvl::fs
