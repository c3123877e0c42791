// A real folder tree in a temporary folder, made from short descriptions and removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fs/fs.h"

namespace kvl::test {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The temporary folder, without a trailing separator.
    const std::string& root() const { return root_; }
    // root & separator & relative; relative uses '/' and is turned into the platform's separator.
    std::string path(std::string_view relative) const;

    // Makes the folder and its parents.
    std::string folder(std::string_view relative) const;
    // Writes the file (making its folders) and gives it the time, in the platform's ticks.
    std::string file(std::string_view relative, std::string_view bytes, fs::FileTime modified) const;
    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const;
    fs::FileFacts facts(std::string_view relative) const;

private:
    std::string root_;
};

// A time from seconds and nanoseconds since 1970, for fixtures.
inline fs::FileTime timeAt(std::int64_t seconds, std::int64_t nanoseconds = 0) {
    return fs::fileTimeFromUnix(seconds, nanoseconds);
}

} // namespace kvl::test
