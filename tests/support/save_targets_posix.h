// The kinds of path a save may be given (a report file, a project file), each made in the test's own folder,
// never one of the machine's: a device node made here (/dev/null's device; the kernel opens a terminal's only
// through its own devpts nodes), a FIFO with its reader, links, a folder and a socket. What the save wrote is
// read back where it should have arrived, and the path is checked to be of its kind still.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace kvl::test {

enum class SaveTargetKind {
    RegularFile,
    Device,
    Fifo,
    LinkToFile,
    LinkChain,
    DanglingLink,
    LinkToFifo,
    Folder,
    Socket,
};

struct SaveTargetRow {
    const char* name;
    SaveTargetKind kind;
    bool refused;     // a folder or anything else: nothing written, the save fails
    bool seen = true; // what was written can be read back (not from /dev/null)
};

inline const SaveTargetRow SaveTargetRows[] = {
    {"a regular file is replaced", SaveTargetKind::RegularFile, false},
    {"a device is written through", SaveTargetKind::Device, false, false},
    {"a FIFO is written through", SaveTargetKind::Fifo, false},
    {"a link: its file is replaced in its own folder", SaveTargetKind::LinkToFile, false},
    {"a chain of links: the last one's file", SaveTargetKind::LinkChain, false},
    {"a dangling link: its file is made", SaveTargetKind::DanglingLink, false},
    {"a link to a FIFO: written through", SaveTargetKind::LinkToFifo, false},
    {"a folder is refused", SaveTargetKind::Folder, true},
    {"a socket is refused", SaveTargetKind::Socket, true},
};

class SaveTarget {
public:
    SaveTarget(const TempTree& tree, SaveTargetKind kind) : tree_(tree), kind_(kind) {
        tree.folder("saves/real");
        path_ = tree.path("saves/target");
        switch (kind) {
        case SaveTargetKind::RegularFile:
            tree.file("saves/target", "old bytes\n", timeAt(1'600'000'000));
            arrives_ = path_;
            break;
        case SaveTargetKind::Device:
            EXPECT_EQ(::mknod(path_.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0) << std::strerror(errno);
            break;
        case SaveTargetKind::Fifo:
            makeFifo(path_);
            break;
        case SaveTargetKind::LinkToFile:
            tree.file("saves/real/file.txt", "old bytes\n", timeAt(1'600'000'000));
            link("real/file.txt", path_);
            arrives_ = tree.path("saves/real/file.txt");
            break;
        case SaveTargetKind::LinkChain:
            tree.file("saves/real/file.txt", "old bytes\n", timeAt(1'600'000'000));
            link("file.txt", tree.path("saves/real/middle"));
            link(tree.path("saves/real/middle"), path_);
            arrives_ = tree.path("saves/real/file.txt");
            break;
        case SaveTargetKind::DanglingLink:
            link("real/new.txt", path_);
            arrives_ = tree.path("saves/real/new.txt");
            break;
        case SaveTargetKind::LinkToFifo:
            makeFifo(tree.path("saves/real/fifo"));
            link("real/fifo", path_);
            break;
        case SaveTargetKind::Folder:
            tree.folder("saves/target");
            break;
        case SaveTargetKind::Socket:
            makeSocket();
            break;
        }
        struct stat facts {};
        EXPECT_EQ(::lstat(path_.c_str(), &facts), 0);
        type_ = facts.st_mode & S_IFMT;
    }
    ~SaveTarget() {
        for (int fd : {reader_, socket_})
            if (fd >= 0)
                ::close(fd);
    }
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    const std::string& path() const { return path_; }

    // The bytes that reached the file or the FIFO's reader; after a refusal, whatever the
    // path holds now must be what it held.
    std::string received() {
        if (reader_ >= 0)
            return drain(reader_);
        if (!arrives_.empty() && std::filesystem::exists(arrives_))
            return tree_.read(arrives_.substr(tree_.root().size() + 1));
        return {};
    }

    // The path is still what it was (a device stays a device, a link stays that link), and no temporary
    // file is left beside it or beside the file it leads to.
    void expectKept() const {
        struct stat facts {};
        ASSERT_EQ(::lstat(path_.c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & S_IFMT, type_);
        if (kind_ == SaveTargetKind::Device) {
            EXPECT_EQ(facts.st_rdev, ::makedev(1, 3));
        }
        for (const char* folder : {"saves", "saves/real"})
            for (const auto& entry : std::filesystem::directory_iterator(tree_.path(folder)))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".kvl-")) << entry.path();
    }

private:
    static void link(const std::string& to, const std::string& at) {
        ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0) << std::strerror(errno);
    }

    // Opened for reading first, so that a writer finds a reader; not blocking, so that draining ends.
    void makeFifo(const std::string& at) {
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << std::strerror(errno);
        reader_ = ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader_, 0) << std::strerror(errno);
    }

    void makeSocket() {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path_.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
    }

    static std::string drain(int fd) {
        std::string out;
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(got));
        return out;
    }

    const TempTree& tree_;
    SaveTargetKind kind_;
    std::string path_;
    std::string arrives_; // the regular file the bytes go to, where they go to one
    mode_t type_ = 0;
    int reader_ = -1;
    int socket_ = -1;
};

} // namespace kvl::test
