// What tells whether one root lies within another on POSIX.
#include "fs/fs.h"

namespace kvl::fs {

bool pathBeginsWith(std::string_view path, std::string_view prefix) {
    return path.starts_with(prefix);
}

} // namespace kvl::fs
