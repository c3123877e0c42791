#include <array>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

constexpr std::int64_t Second = 1'000'000'000;

struct ResolutionRow {
    std::string_view fileSystem;
    TimeResolution resolution;
};

constexpr std::array<ResolutionRow, 7> Table{{
    // Windows' names
    {"FAT", {2 * Second}},
    {"FAT32", {2 * Second}},
    {"exFAT", {10'000'000}},
    // The kernel's drivers (statfs: one magic number for msdos and vfat)
    {"msdos", {2 * Second}},
    {"exfat", {10'000'000}},
    // FUSE drivers: fusefat by its mount's type; exfat-fuse mounts a device as fuseblk, known by the device's
    // boot sector, and stores whole seconds only, though exFAT could hold hundredths.
    {"fuse.fusefat", {2 * Second}},
    {"fuseblk.exfat", {Second}},
}};

} // namespace

TimeResolution timeResolutionOf(std::string_view fileSystemName) {
    for (const ResolutionRow& row : Table)
        if (row.fileSystem == fileSystemName)
            return row.resolution;
    return ExactTimes;
}

} // namespace kvl::fs
