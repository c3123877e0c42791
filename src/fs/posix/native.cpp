#include "fs/posix/native.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kvl::fs::posix {

std::string temporaryName(std::string_view prefix) {
    static std::atomic<unsigned> counter{0};
    char text[32];
    std::snprintf(text, sizeof text, "%.*s%05x%04x", static_cast<int>(prefix.size()), prefix.data(),
                  static_cast<unsigned>(::getpid()) & 0xfffffu, counter.fetch_add(1) & 0xffffu);
    return text;
}

NativeError createTemporary(int folder, std::string_view prefix, mode_t mode, int& fd, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(prefix);
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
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
