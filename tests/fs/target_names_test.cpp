// What the file systems of sticks and of Windows cannot hold: names that differ only in letter case, names
// they refuse, files too large; by the names the platforms give the file systems.
#include <gtest/gtest.h>

#include <string>

#include "fs/fs.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

TEST(TargetNames, EachFileSystemNameHasItsTraits) {
    struct Row {
        const char* name;
        bool ignoresCase;
        std::uint64_t largestFile;
        fs::NameRule names;
        bool shortReadEndsListing;
    };
    constexpr std::uint64_t None = UINT64_MAX;
    const Row rows[] = {
        {"FAT", true, 0xFFFFFFFF, fs::NameRule::Windows, false},
        {"FAT32", true, 0xFFFFFFFF, fs::NameRule::Windows, false},
        {"exFAT", true, None, fs::NameRule::Windows, false},
        {"NTFS", true, None, fs::NameRule::Any, false},
        {"msdos", true, 0xFFFFFFFF, fs::NameRule::Windows, false},
        {"exfat", true, None, fs::NameRule::Windows, false},
        {"fuse.fusefat", true, 0xFFFFFFFF, fs::NameRule::WindowsAscii, false},
        {"fuseblk.vfat", true, 0xFFFFFFFF, fs::NameRule::Windows, false},
        {"fuseblk.exfat", true, None, fs::NameRule::Windows, false},
        {"fuseblk.ntfs", true, None, fs::NameRule::Any, false},
        {"ntfs3", true, None, fs::NameRule::Any, false},
        {"ext4", false, None, fs::NameRule::Any, false},
        {"0x1021994", false, None, fs::NameRule::Any, true},
        {"fat", false, None, fs::NameRule::Any, false},
        {"0xef53", false, None, fs::NameRule::Any, true},
        {"0x58465342", false, None, fs::NameRule::Any, true},
        {"0x9123683e", false, None, fs::NameRule::Any, true},
        {"0x6969", false, None, fs::NameRule::Any, false},
        {"fuse.sshfs", false, None, fs::NameRule::Any, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::FileSystemTraits traits = fs::fileSystemTraitsOf(row.name);
        EXPECT_EQ(traits.ignoresCase, row.ignoresCase);
        EXPECT_EQ(traits.largestFile, row.largestFile);
        EXPECT_EQ(traits.names, row.names);
        EXPECT_EQ(traits.shortReadEndsListing, row.shortReadEndsListing);
        EXPECT_EQ(traits.resolution, fs::timeResolutionOf(row.name));
    }
}

// Where the tests run: Windows (wine) ignores letter case on every volume; Linux's ext4 or tmpfs holds what
// it is given. Either takes every name a listing there can give.
TEST(TargetNames, AnOpenFolderKnowsWhatItsFileSystemHolds) {
    TempTree tree;
    fs::NativeError error = 0;
    fs::Folder folder = fs::Folder::open(tree.root(), error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(folder.traits().ignoresCase, OnWindows) << fs::fileSystemName(folder);
    EXPECT_EQ(folder.traits().names, fs::NameRule::Any);
}

TEST(TargetNames, WindowsNamesAreRefusedAsWindowsRefusesThem) {
    struct Row {
        std::string name;
        bool windows;
        bool ascii;
    };
    const Row rows[] = {
        {"plain.txt", false, false},
        {"with blank.txt", false, false},
        {".hidden", false, false},
        {"a:b", true, true},
        {"a\\b", true, true},
        {"what?", true, true},
        {"star*", true, true},
        {"\"quoted\"", true, true},
        {"<less", true, true},
        {"more>", true, true},
        {"pipe|", true, true},
        {"tab\there", true, true},
        {"bell\x07", true, true},
        {"trailing.", true, true},
        {"trailing ", true, true},
        {"Ü.txt", false, true},
        {"中文名.txt", false, true},
        {"\xff\xfe", true, true},
        {std::string(255, 'x'), false, false},
        {std::string(256, 'x'), true, true},
        // 85 characters of three bytes each: 255 bytes, 85 UTF-16 units
        {[] {
             std::string s;
             for (int i = 0; i < 85; ++i)
                 s += "中";
             return s;
         }(),
         false, true},
        // A character beyond the BMP takes two units: 128 of them are 256
        {[] {
             std::string s;
             for (int i = 0; i < 128; ++i)
                 s += "\xF0\x9F\x98\x80";
             return s;
         }(),
         true, true},
        // Device names, with any extension and letter case: Windows's own rule
        {"CON", OnWindows, OnWindows},
        {"nul.txt", OnWindows, OnWindows},
        {"Com1", OnWindows, OnWindows},
        {"LPT9.tar.gz", OnWindows, OnWindows},
        {"aux .txt", OnWindows, OnWindows},
        {"COM0", false, false},
        {"CONSOLE", false, false},
        {"LPT10", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(fs::nameRefused(fs::NameRule::Any, row.name));
        EXPECT_EQ(fs::nameRefused(fs::NameRule::Windows, row.name), row.windows);
        EXPECT_EQ(fs::nameRefused(fs::NameRule::WindowsAscii, row.name), row.ascii);
    }
}

TEST(TargetNames, NamesThatDifferOnlyInLetterCaseHaveOneKey) {
    struct Row {
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        {"A.txt", "a.txt", true},
        {"Dir", "dir", true},
        {"Ü", "ü", true},
        {"ÀÉÎÕÜÝÞ", "àéîõüýþ", true},
        {"Ÿ", "ÿ", true},
        {"ĀĞŁŇŽ", "āğłňž", true},
        {"ΣΑΣ", "σας", true},
        {"Ά", "ά", true},
        {"ЯБЛОКО Ё", "яблоко ё", true},
        {"ԱԲ", "աբ", true},
        {"ẠẾ", "ạế", true},
        {"ＡＢＣ", "ａｂｃ", true},
        {"a.txt", "b.txt", false},
        {"ß", "SS", false}, // no one-to-one upper case
        {"×", "÷", false},  // between the Latin-1 letters, not letters
        {"中文", "中文", true},
        {"é", "e\xCC\x81", false}, // no normalisation: FAT, exFAT and NTFS compare units
        {"\xff"
         "a",
         "\xff"
         "A",
         true},
        {"\xff", "\xfe", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(fs::caseKey(row.a) == fs::caseKey(row.b), row.same);
    }
    EXPECT_EQ(fs::caseKey("aÜü中ß"), "AÜÜ中ß");
}

} // namespace
} // namespace kvl::test
