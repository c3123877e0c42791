#include <array>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

constexpr std::int64_t Second = 1'000'000'000;
// The years of FAT and exFAT, 1980 to 2107, as their drivers store them (local time; taken as UTC here).
constexpr std::int64_t From1980 = 315'532'800;
constexpr std::int64_t To2107 = 4'354'819'199;
constexpr TimeResolution FatTimes{2 * Second, From1980, To2107};
constexpr TimeResolution ExfatTimes{10'000'000, From1980, To2107};
constexpr TimeResolution ExfatFuseTimes{Second, From1980, To2107};

constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();
constexpr FileSystemTraits Fat{FatTimes, true, FatLargestFile, NameRule::Windows};
constexpr FileSystemTraits Exfat{ExfatTimes, true, NoLimit, NameRule::Windows};
constexpr FileSystemTraits Ntfs{ExactTimes, true, NoLimit, NameRule::Any};

struct TraitsRow {
    std::string_view fileSystem;
    FileSystemTraits traits;
};

constexpr FileSystemTraits LocalLinux{ExactTimes, false, NoLimit, NameRule::Any, true};

constexpr std::array<TraitsRow, 15> Table{{
    // Windows' names
    {"FAT", Fat},
    {"FAT32", Fat},
    {"exFAT", Exfat},
    {"NTFS", Ntfs},
    // The kernel's drivers (statfs: one magic number for msdos and vfat)
    {"msdos", Fat},
    {"exfat", Exfat},
    // FUSE drivers: fusefat by its mount's type; a device mounted as fuseblk is known by its boot sector.
    // exfat-fuse stores whole seconds only, though exFAT could hold hundredths; fusefat refuses every name
    // that is not ASCII.
    {"fuse.fusefat", {FatTimes, true, FatLargestFile, NameRule::WindowsAscii}},
    {"fuseblk.vfat", Fat},
    {"fuseblk.exfat", {ExfatFuseTimes, true, NoLimit, NameRule::Windows}},
    // ntfs-3g keeps letter case as written, but a stick is for Windows too, which takes such names for one.
    {"fuseblk.ntfs", Ntfs},
    {"ntfs3", Ntfs},
    // Linux's local drivers by their statfs magic: ext2, ext3 and ext4 share one; xfs, btrfs, tmpfs.
    {"0xef53", LocalLinux},
    {"0x58465342", LocalLinux},
    {"0x9123683e", LocalLinux},
    {"0x1021994", LocalLinux},
}};

} // namespace

FileSystemTraits fileSystemTraitsOf(std::string_view fileSystemName) {
    for (const TraitsRow& row : Table)
        if (row.fileSystem == fileSystemName)
            return row.traits;
    return {};
}

TimeResolution timeResolutionOf(std::string_view fileSystemName) {
    return fileSystemTraitsOf(fileSystemName).resolution;
}

} // namespace kvl::fs
