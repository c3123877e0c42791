// Things a temporary tree needs beyond files and folders on POSIX: links, special files, very deep folders,
// and proof of a full disk.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fs/fs.h"

namespace kvl::test {

inline void makeLink(const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at << ": " << std::strerror(errno);
}

inline void makeFifo(const std::string& at) {
    ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << at << ": " << std::strerror(errno);
}

// A bound Unix socket leaves its node behind when closed.
inline void makeSocket(const std::string& at) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(at.size(), sizeof address.sun_path) << at;
    std::memcpy(address.sun_path, at.c_str(), at.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    ::close(fd);
}

inline void makeCharacterDevice(const std::string& at) {
    ASSERT_EQ(::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0) << at << ": " << std::strerror(errno);
}

// Makes levels nested folders of the given name below base through descriptors, so the whole path may be
// longer than the kernel takes in one piece, and answers that path.
inline std::string makeDeepFolder(const std::string& base, const std::string& name, int levels) {
    std::string path = base;
    int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(folder, 0) << base;
    for (int level = 0; level < levels && folder >= 0; ++level) {
        EXPECT_EQ(::mkdirat(folder, name.c_str(), 0755), 0) << std::strerror(errno);
        int below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = below;
        path += "/" + name;
    }
    if (folder >= 0)
        ::close(folder);
    return path;
}

// Writes a file below a folder given by a path of any length.
inline void writeDeepFile(const std::string& folderPath, const std::string& name, const std::string& bytes) {
    fs::NativeError error = 0;
    fs::Folder folder = fs::Folder::open(folderPath, error);
    ASSERT_EQ(error, 0);
    int fd = ::openat(static_cast<int>(folder.handle()), name.c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Removes everything below a folder through descriptors, for trees deeper than a path can name.
inline void removeContents(int folder) {
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing)
        return;
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            continue;
        int below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (below >= 0) {
            removeContents(below);
            ::close(below);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
    ::closedir(listing);
}

// Whether writing length bytes into a new file in the folder fails with expected: proof of a full disk.
inline bool writingFailsWith(const std::string& folder, std::size_t length, int expected) {
    std::string probe = folder + "/probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    std::string bytes(length, 'p');
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size() && error == 0) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0)
            error = errno;
        else
            done += static_cast<std::size_t>(written);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return error == expected;
}

} // namespace kvl::test
