// What the tests of the writing side expect to see: the prompts' texts, and a folder's names.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "core/desktop.h"
#include "core/fs.h"

namespace kvl::test {

// Spelled out here rather than taken from the texts, so that a wrong text is caught.
inline std::string copyErrorText(std::string_view firstLine) {
    return std::string(firstLine) + "\r\r请选择是否重试?";
}

inline std::string attributeText(const std::string& TargetFile) {
    return "文件:[ " + TargetFile + " ]\r\r有'系统/隐含/只读'属性,是否更新??";
}

inline std::string folderErrorText(const std::string& path) {
    return "建立目录:[ " + path + "]出错!";
}

// Every name in a folder but . and .., sorted: a temporary file left behind shows here.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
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

inline fs::Folder openFolder(const std::string& path) {
    fs::NativeError error = 0;
    return fs::Folder::open(path, error);
}

} // namespace kvl::test
