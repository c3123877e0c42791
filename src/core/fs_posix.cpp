/*
 * Packs a Unix time into one signed count of nanoseconds.
 */
#include "fs.h"

namespace kvl::fs {

FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    return FileTime{seconds * 1'000'000'000 + nanoseconds};
}

} // namespace kvl::fs
