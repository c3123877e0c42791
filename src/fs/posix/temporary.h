// Temporary files beside the file they are to replace, shared by the fail-safe copy and the project files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "fs/fs.h"

namespace kvl::fs::posix {

// A name of our own that starts with prefix, short enough for any folder: a 255-byte name beside it leaves no
// room for a suffix.
std::string temporaryName(std::string_view prefix);

// Creates a file of such a name exclusively, never through a link, with the given permission bits.
NativeError createTemporary(int folder, std::string_view prefix, mode_t mode, int& fd, std::string& name);

// Removes the temporary file unless it was renamed over its target.
class TemporaryFile {
public:
    TemporaryFile(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // The rename replaces a link at the target itself, never what it points to.
    NativeError replace(const std::string& target);

private:
    int folder_;
    std::string name_;
    bool kept_ = false;
};

// Writes every byte, however many calls the kernel takes for them.
NativeError writeAll(int out, const char* bytes, std::size_t length);

} // namespace kvl::fs::posix
