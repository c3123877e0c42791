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

// What opening the file for writing in place would have answered, without touching it.
NativeError checkWritable(int folder, const std::string& name, bool& exists, mode_t& mode) {
    struct stat facts {};
    exists = ::fstatat(folder, name.c_str(), &facts, 0) == 0;
    if (!exists) {
        if (errno != ENOENT)
            return errno;
        return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    }
    if (S_ISDIR(facts.st_mode))
        return EISDIR;
    mode = facts.st_mode & 07777;
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Where a folder takes no new file (the user may not write to it, or it has no inode left) a file already
// there that may be written is written in place, as files were before they were replaced fail-safe: over its
// old bytes, then cut to length, so that no block need be found for it. O_NONBLOCK: a FIFO cannot hang it.
NativeError writeInPlace(int folder, const std::string& name, const std::string& bytes) {
    Descriptor out(::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
    return temporary.replace(parts.name);
}

} // namespace kvl::fs
