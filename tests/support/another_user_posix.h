// What another user of the machine may open: the tests that need "permission denied" drop privileges in a
// child rather than trust the modes they read.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl::test {

inline constexpr uid_t Nobody = 65534;

// The errno another user meets opening path for reading (0 when it may), from a child that has become
// nobody, in the root's group, as a member of a backup's group would be.
inline int errorAsAnotherUser(const std::string& path, bool folder) {
    pid_t child = ::fork();
    if (child == 0) {
        gid_t group = 0;
        if (::setgroups(1, &group) != 0 || ::setgid(0) != 0 || ::setuid(Nobody) != 0)
            ::_exit(255);
        int fd = ::open(path.c_str(), O_RDONLY | (folder ? O_DIRECTORY : 0));
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kvl::test
