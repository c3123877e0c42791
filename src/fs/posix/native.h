// Open POSIX descriptors and the names handed to the kernel; for the POSIX files of the file-system layer
// only.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <unistd.h>

#include "fs/fs.h"

namespace kvl::fs::posix {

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
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, so that a failure of the last write-back is seen.
    NativeError close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

inline int descriptor(const Folder& folder) {
    return static_cast<int>(folder.handle());
}

// The kernel wants names NUL-terminated, which a string_view does not promise.
inline std::string nameText(std::string_view name) {
    return std::string(name);
}

} // namespace kvl::fs::posix
