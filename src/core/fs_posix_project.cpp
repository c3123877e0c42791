// The POSIX half of the small whole files the project commands read and write.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs.h"

namespace kvl::fs {

namespace {

// Owns one descriptor and closes it at the end of the scope. A negative value means none, so the
// result of a failed open can be wrapped directly and tested through get().
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failure of the last write-back is seen.
    NativeError close() {
        // The member is cleared before the call, so the destructor cannot close the same number a
        // second time, even when this close reports an error.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

struct SplitPath {
    std::string folder;
    std::string name;
};

// Cuts at the last separator: "a/b" gives "a" and "b", "/b" gives "/" and "b", a bare "b" gives
// "." and "b", and "a/" gives an empty name.
SplitPath split(const std::string& path) {
    std::size_t cut = path.rfind(FolderSeparator);
    if (cut == std::string::npos)
        return {".", path};
    return {cut == 0 ? std::string(1, FolderSeparator) : path.substr(0, cut), path.substr(cut + 1)};
}

// Short enough for any folder: a 255-byte file name leaves no room for a suffix.
std::string temporaryName() {
    // Atomic, so that threads of one process draw different numbers. Process 0x1234 starts with
    // ".kvp012340000", thirteen characters.
    static std::atomic<unsigned> counter{0};
    char text[32];
    std::snprintf(text, sizeof text, ".kvp%05x%04x", static_cast<unsigned>(::getpid()) & 0xfffffu,
                  counter.fetch_add(1) & 0xffffu);
    return text;
}

NativeError createTemporary(int folder, mode_t mode, int& fd, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName();
        // O_EXCL refuses a name that is already there, even as a link, so no existing file is ever
        // written to. Such a clash draws the next name; another error ends the attempts.
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

NativeError writeAll(int out, const std::string& bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(out, next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take fewer bytes than offered; the next round goes on behind them.
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

// What opening the file for writing in place would have answered, without touching it.
NativeError checkWritable(int folder, const std::string& name, bool& exists, mode_t& mode) {
    struct stat facts {};
    exists = ::fstatat(folder, name.c_str(), &facts, 0) == 0;
    if (!exists) {
        if (errno != ENOENT)
            return errno;
        // A new file needs write and search rights in its folder, tested for the effective user as
        // an open would be.
        return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    }
    if (S_ISDIR(facts.st_mode))
        return EISDIR;
    mode = facts.st_mode & 07777;
    // A rename asks only for rights in the folder, so without this test a write-protected file
    // would be replaced.
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

NativeError writeTemporary(int folder, const std::string& bytes, bool exists, mode_t mode,
                           std::string& name) {
    int fd = -1;
    if (NativeError error = createTemporary(folder, exists ? mode : 0666, fd, name))
        return error;
    Descriptor out(fd);
    NativeError error = writeAll(out.get(), bytes);
    // The process's umask cuts the mode given at creation: 0664 under a umask of 022 becomes 0644.
    // This restores the old file's bits.
    if (!error && exists && ::fchmod(out.get(), mode) != 0)
        error = errno;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!error && ::fsync(out.get()) != 0)
        error = errno;
    NativeError closed = out.close();
    if (!error)
        error = closed;
    if (error)
        ::unlinkat(folder, name.c_str(), 0);
    return error;
}

} // namespace

NativeError readFile(const std::string& path, const std::function<bool(std::string_view)>& consume) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the type test
    // below then turns it away.
    Descriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(in.get(), &facts) != 0)
        return errno;
    if (!S_ISREG(facts.st_mode))
        return S_ISDIR(facts.st_mode) ? EISDIR : EINVAL;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A consumer that answers false ends the reading early, which counts as success just like
        // the end of the file. An empty file never reaches the consumer.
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

// On failure, opened tells the stage: false while the path, folder or rights were at fault, true
// once writing had begun.
NativeError writeFileReplacing(const std::string& path, const std::string& bytes, bool& opened) {
    opened = false;
    SplitPath parts = split(path);
    if (parts.name.empty())
        return EISDIR;
    // The temporary file and the rename both go through this one descriptor, so they stay in the
    // same folder even if its path is renamed meanwhile.
    Descriptor folder(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return errno;
    bool exists = false;
    mode_t mode = 0;
    if (NativeError error = checkWritable(folder.get(), parts.name, exists, mode))
        return error;
    opened = true;
    std::string temporary;
    if (NativeError error = writeTemporary(folder.get(), bytes, exists, mode, temporary))
        return error;
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), parts.name.c_str()) != 0) {
        NativeError error = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return error;
    }
    return 0;
}

bool toProjectText(const std::string& text, std::string& out) {
    out = text;
    return true;
}

std::string fromProjectText(const std::string& bytes) {
    return bytes;
}

} // namespace kvl::fs
