// The one table of file systems that keep coarse times, by the names the platforms give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/fs.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

constexpr std::int64_t Second = 1'000'000'000;

TEST(TimeResolution, EachFileSystemNameHasItsResolution) {
    struct Row {
        const char* name;
        std::int64_t nanoseconds;
    };
    const std::vector<Row> rows = {
        // Windows: GetVolumeInformationByHandleW
        {"FAT", 2 * Second},
        {"FAT32", 2 * Second},
        {"exFAT", 10'000'000},
        {"NTFS", 1},
        {"ReFS", 1},
        // Linux: the kernel's drivers by statfs, FUSE drivers by their mount
        {"msdos", 2 * Second},
        {"exfat", 10'000'000},
        {"fuse.fusefat", 2 * Second},
        {"fuseblk.vfat", 2 * Second},
        {"fuseblk.exfat", Second},
        {"fuseblk.ntfs", 1},
        {"fuseblk", 1},
        {"ext4", 1},
        {"tmpfs", 1},
        {"", 1},
        // Names are the platforms' own spelling, not a pattern.
        {"fat", 1},
        {"FAT32 ", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::timeResolutionOf(row.name).nanoseconds, row.nanoseconds);
    }
}

// FAT and exFAT hold the years 1980 to 2107; exact file systems any time.
TEST(TimeResolution, CoarseFileSystemsHoldOnlyTheirYears) {
    struct Row {
        const char* fileSystem;
        std::int64_t seconds;
        bool held;
    };
    const std::vector<Row> rows = {
        {"FAT", 315'532'799, false},   {"FAT", 315'532'800, true},       {"FAT", 4'354'819'199, true},
        {"FAT", 4'354'819'200, false}, {"exFAT", 10'413'792'000, false}, {"fuse.fusefat", -1, false},
        {"fuseblk.exfat", 0, false},   {"NTFS", -2'147'472'000, true},   {"ext4", 10'413'792'000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fileSystem) + " " + std::to_string(row.seconds));
        EXPECT_EQ(fs::canHold(fs::timeResolutionOf(row.fileSystem), fs::FileTime{row.seconds, 0}), row.held);
    }
}

// Where tests run the temporary folder lies on a file system that keeps exact times (ext4 or tmpfs here,
// the unix file system behind wine's drive).
TEST(TimeResolution, AnOpenFolderKnowsItsFileSystem) {
    TempTree tree;
    fs::NativeError error = 0;
    fs::Folder folder = fs::Folder::open(tree.root(), error);
    ASSERT_EQ(error, 0);
    std::string name = fs::fileSystemName(folder);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(folder.timeResolution(), fs::ExactTimes) << name;
    EXPECT_EQ(fs::timeResolutionOf(name), fs::ExactTimes) << name;
}

} // namespace
} // namespace kvl::test
