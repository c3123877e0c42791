// The target's lock on POSIX: flock on a file in the target root, which the kernel lets go with its holder.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

// A holder that ends between our open and our flock has removed the file we then lock; a few more tries
// find the file at the name, and beyond them someone keeps taking it: busy.
constexpr int Tries = 16;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

TargetLock::TargetLock(TargetLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

TargetLock::~TargetLock() {
    release();
}

// Removed while still held: a run that opens the name meanwhile finds it locked, or, once it is let go, a
// file no longer at the name, and tries again.
void TargetLock::release() {
    if (handle_ == -1)
        return;
    ::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));
    handle_ = -1;
}

// Never through a link, and nothing but a regular file is a lock: O_NONBLOCK keeps a FIFO at the name from
// holding the run.
TargetLock TargetLock::take(const std::string& targetRoot, Outcome& outcome) {
    std::string path = targetRoot;
    if (path.empty() || path.back() != FolderSeparator)
        path += FolderSeparator;
    path += TargetLockName;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        posix::Descriptor file(
            ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat opened {};
        if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            outcome = Outcome::Unavailable;
            return {};
        }
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            outcome = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
            return {};
        }
        struct stat atName {};
        if (::lstat(path.c_str(), &atName) == 0 && sameFile(opened, atName)) {
            outcome = Outcome::Held;
            return TargetLock(file.release(), path);
        }
    }
    outcome = Outcome::Busy;
    return {};
}

} // namespace kvl::fs
