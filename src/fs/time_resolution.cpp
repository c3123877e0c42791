#include <array>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

constexpr std::int64_t Second = 1'000'000'000;
// The years of FAT and exFAT, 1980 to 2107, as their drivers store them (local time; taken as UTC here).
constexpr std::int64_t From1980 = 315'532'800;
constexpr std::int64_t To2107 = 4'354'819'199;
constexpr TimeResolution Fat{2 * Second, From1980, To2107};
constexpr TimeResolution Exfat{10'000'000, From1980, To2107};
constexpr TimeResolution ExfatFuse{Second, From1980, To2107};

struct ResolutionRow {
    std::string_view fileSystem;
    TimeResolution resolution;
};

constexpr std::array<ResolutionRow, 8> Table{{
    // Windows' names
    {"FAT", Fat},
    {"FAT32", Fat},
    {"exFAT", Exfat},
    // The kernel's drivers (statfs: one magic number for msdos and vfat)
    {"msdos", Fat},
    {"exfat", Exfat},
    // FUSE drivers: fusefat by its mount's type; a device mounted as fuseblk is known by its boot sector.
    // exfat-fuse stores whole seconds only, though exFAT could hold hundredths.
    {"fuse.fusefat", Fat},
    {"fuseblk.vfat", Fat},
    {"fuseblk.exfat", ExfatFuse},
}};

} // namespace

TimeResolution timeResolutionOf(std::string_view fileSystemName) {
    for (const ResolutionRow& row : Table)
        if (row.fileSystem == fileSystemName)
            return row.resolution;
    return ExactTimes;
}

} // namespace kvl::fs
