/*
 * Checks the file-system layer against Win32: names between UTF-16 and bytes, listings, times,
 * lengths, attributes, paths past MAX_PATH and folder links. Most tests build a TempTree, prepare
 * it with Win32 calls or helpers and read it back through the fs calls; times are also written by
 * the layer and read by Win32. The tests of folder links skip themselves where the machine cannot
 * provide the links.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/roots.h"
#include "core/windows_test_support.h"
#include "fs/fs.h"
#include "fs/wide_text.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

using Names = std::vector<std::string>;

const fs::FileTime Old = timeAt(1'600'000'000, 0);

// Names are UTF-16 units: one that no UTF-8 spells, a lone surrogate, keeps its three-byte form both ways,
// so that the name that was listed is the name that opens.
TEST(WindowsNames, ALoneSurrogateGoesBothWaysAndNothingElseSpellsIt) {
    struct Row {
        const char* name;
        std::wstring wide;
        std::string bytes;
    };
    // The pair D83D DE00 is 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8. A lone
    // D800 goes through the three-byte pattern as it stands and gives ed a0 80.
    const Row rows[] = {
        {"text", L"源文件.txt", "源文件.txt"},
        {"a pair is one character", L"\xD83D\xDE00", "\xf0\x9f\x98\x80"},
        {"a lone high surrogate", L"a\xD800-", "a\xed\xa0\x80-"},
        {"a lone low surrogate at the end", L"a\xDFFF", "a\xed\xbf\xbf"},
        {"a low before a high: two lone ones", L"\xDC00\xD800", "\xed\xb0\x80\xed\xa0\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::windows::narrow(row.wide), row.bytes);
        std::wstring widened;
        ASSERT_TRUE(fs::windows::widen(row.bytes, widened));
        EXPECT_EQ(widened, row.wide);
    }
    // A pair spelled as two lone ones would be a second name for one character; stray bytes are no name.
    for (const std::string bytes : {"\xed\xa0\xbd\xed\xb8\x80", "\xff", "a\xe7\x94"}) {
        // ed a0 bd is D83D and ed b8 80 is DE00, so the first string would widen to the same units
        // as f0 9f 98 80. The last one lacks the third byte that e7 calls for.
        std::wstring widened;
        EXPECT_FALSE(fs::windows::widen(bytes, widened)) << bytes;
    }
}

TEST(WindowsListing, ListsHiddenAndSystemFilesButNoDots) {
    TempTree tree;
    for (const char* name : {"b.txt", "A.txt", "hidden", "system", "read only", ".dot", "源文件.txt"})
        tree.file(name, "x", Old);
    setAttributes(tree.path("hidden"), FILE_ATTRIBUTE_HIDDEN);
    setAttributes(tree.path("system"), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    setAttributes(tree.path("read only"), FILE_ATTRIBUTE_READONLY);
    tree.folder("sub");
    tree.folder("Sub2");
    tree.folder("hidden folder");
    setAttributes(tree.path("hidden folder"), FILE_ATTRIBUTE_HIDDEN);

    fs::Listing listing;
    // The temporary folder lives until the whole expression ends, so it is still open while
    // listFolder reads it.
    ASSERT_EQ(fs::listFolder(openFolder(tree.root()), listing), 0);

    EXPECT_EQ(listing.files,
              (Names{".dot", "A.txt", "b.txt", "hidden", "read only", "system", "源文件.txt"}));
    // "sub" comes first because case folds and a prefix precedes the longer name; by bytes alone
    // "Sub2" would lead, "S" being 0x53 and "s" 0x73.
    EXPECT_EQ(listing.subfolders, (Names{"hidden folder", "sub", "Sub2"}));
}

TEST(WindowsListing, ListsADriveRootAndAFolderPathWithOrWithoutItsSeparator) {
    fs::Listing root;
    ASSERT_EQ(fs::listFolder(openFolder("C:\\"), root), 0);
    auto isWindows = [](const std::string& name) { return _stricmp(name.c_str(), "windows") == 0; };
    EXPECT_TRUE(std::any_of(root.subfolders.begin(), root.subfolders.end(), isWindows));

    TempTree tree;
    tree.file("sub/f", "x", Old);
    for (const std::string& path : {tree.path("sub"), tree.path("sub") + "\\", tree.root() + "/sub/"}) {
        SCOPED_TRACE(path);
        fs::Listing listing;
        ASSERT_EQ(fs::listFolder(openFolder(path), listing), 0);
        EXPECT_EQ(listing.files, Names{"f"});
    }
}

// Splits the 64-bit count into the two halves Win32 wants: 116'444'736'000'000'000 is
// 0x019DB1DED53E8000, so the low half is 0xD53E8000 and the high half 0x019DB1DE.
FILETIME filetime(std::uint64_t ticks) {
    return FILETIME{static_cast<DWORD>(ticks & 0xffffffffu), static_cast<DWORD>(ticks >> 32)};
}

// FILETIME's ticks, as Win32 itself sets and reads them, against the layer's seconds and nanoseconds; wine
// keeps them on a unix file system, so the rows stay within what ext4 holds (1901 to 2446).
TEST(WindowsFacts, TimesAre100NsTicksSince1601AndLengthsAre64Bit) {
    struct Row {
        std::int64_t seconds;
        std::uint32_t nanoseconds;
        std::uint64_t ticks;
    };
    // ticks = (seconds + 11'644'473'600) * 10'000'000 + nanoseconds / 100. For -1 and 999'999'900
    // that is 116'444'735'990'000'000 + 9'999'999, one tick before 1970.
    const Row rows[] = {
        {0, 0, 116'444'736'000'000'000},
        {1, 100, 116'444'736'010'000'001},
        {-1, 999'999'900, 116'444'735'999'999'999},
        {1'700'000'000, 123'456'700, 133'444'736'001'234'567},
        {-2'147'472'000, 250'000'000, 94'970'016'002'500'000},
        {10'413'792'000, 700'000'000, 220'582'656'007'000'000},
    };
    TempTree tree;
    const std::string path = tree.file("ticks", "abc", Old);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        // Opened without sharing, and closed again before the layer turns to the file.
        HANDLE file = ::CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        FILETIME written = filetime(row.ticks);
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &written));
        ::CloseHandle(file);
        fs::FileTime read = tree.facts("ticks").modified;
        EXPECT_EQ(read.seconds, row.seconds);
        EXPECT_EQ(read.nanoseconds, row.nanoseconds);

        // The file already has the row's time from SetFileTime. Without another time in between, a
        // setModifiedTime that did nothing would pass.
        ASSERT_EQ(fs::setModifiedTime(path, Old), 0);
        ASSERT_EQ(fs::setModifiedTime(path, fs::FileTime{row.seconds, row.nanoseconds}), 0);
        // Read back by Win32 and not by the layer, so that one mistake made in both of its
        // directions cannot cancel out.
        file = ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME set{};
        EXPECT_TRUE(::GetFileTime(file, nullptr, nullptr, &set));
        ::CloseHandle(file);
        EXPECT_EQ((static_cast<std::uint64_t>(set.dwHighDateTime) << 32) | set.dwLowDateTime, row.ticks);
    }
    // The first time is one tick before 1601, a count of -1. The second gives 922'337'203'686 *
    // 10'000'000, just past the largest signed 64-bit number, 9'223'372'036'854'775'807.
    for (fs::FileTime beyond : {fs::FileTime{-11'644'473'601, 999'999'900}, fs::FileTime{910'692'730'086, 0}})
        EXPECT_NE(fs::setModifiedTime(path, beyond), 0) << beyond.seconds << " cannot be a FILETIME";

    // 789 ns does not end on a whole tick of 100 ns, so no FILETIME holds this time exactly; what
    // is read back must equal it all the same.
    const fs::FileTime odd = timeAt(1'700'000'000, 123'456'789);
    tree.file("odd tick", "abc", odd);
    EXPECT_EQ(tree.facts("odd tick").modified, odd);
    EXPECT_EQ(tree.facts("odd tick").length, 3u);

    // Sparse: the length lies past 32 bits without writing gigabytes.
    const std::string big = tree.file("big", "", Old);
    HANDLE file = ::CreateFileW(wide(big).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER length{};
    // 5 GiB is 5'368'709'120 bytes; its low 32 bits alone would read as 1 GiB.
    length.QuadPart = 5LL << 30;
    // SetEndOfFile puts the end where the file pointer stands, so the pointer has to be moved
    // first.
    EXPECT_TRUE(::SetFilePointerEx(file, length, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
    ::CloseHandle(file);
    EXPECT_EQ(tree.facts("big").length, 5ULL << 30);
}

TEST(WindowsAttributes, ReadsTheRealBitsAndClearsThemAll) {
    struct Row {
        const char* name;
        DWORD set;
    };
    const Row rows[] = {
        {"read-only", FILE_ATTRIBUTE_READONLY},
        {"hidden", FILE_ATTRIBUTE_HIDDEN},
        {"system", FILE_ATTRIBUTE_SYSTEM},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"archive only", FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new tree for each row, so that no attribute is left over from the row before.
        TempTree tree;
        tree.file("f", "x", Old);
        setAttributes(tree.path("f"), row.set);
        fs::Folder folder = openFolder(tree.root());
        std::uint32_t bits = 0;
        ASSERT_EQ(fs::readAttributes(folder, "f", bits), 0);
        // The mask 7 covers read-only (1), hidden (2) and system (4), which must match exactly.
        // Other bits need only be present if set, as Windows may add some of its own, such as
        // archive.
        EXPECT_EQ(bits & 7u, row.set & 7u);
        EXPECT_EQ(bits & row.set, row.set);
        ASSERT_EQ(fs::clearAttributes(folder, "f"), 0);
        ASSERT_EQ(fs::readAttributes(folder, "f", bits), 0);
        // Only the three masked bits have to be gone; what becomes of archive is left open.
        EXPECT_EQ(bits & 7u, 0u);
        bool found = false;
        ASSERT_EQ(fs::findFile(folder, "f", found), 0);
        EXPECT_TRUE(found);
    }
}

TEST(WindowsFindFile, FindsFilesOfAnyAttributeButNoFolders) {
    TempTree tree;
    tree.file("hidden system", "x", Old);
    setAttributes(tree.path("hidden system"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.folder("folder");
    fs::Folder folder = openFolder(tree.root());
    // A folder or a missing name is no error: the call returns 0 and says false. Since found
    // starts as the opposite of the expected answer, the call has to write it.
    for (auto [name, expected] : {std::pair{"hidden system", true}, {"folder", false}, {"missing", false}}) {
        bool found = !expected;
        EXPECT_EQ(fs::findFile(folder, name, found), 0) << name;
        EXPECT_EQ(found, expected) << name;
    }
}

// Longer than MAX_PATH: the layer reaches it through \\?\ without the caller knowing.
TEST(WindowsLongPaths, FoldersFilesAndCopiesPastMaxPath) {
    TempTree tree;
    tree.file("f", "long way down", timeAt(1'700'000'000, 700));
    const std::string level(60, 'L');
    std::string relative;
    // Each round adds 61 characters and makes one more level below those already there. With a
    // root of 40 characters the loop stops after six, at 406.
    while (tree.root().size() + relative.size() < 400) {
        relative += level + "\\";
        ASSERT_EQ(fs::makeFolderBelow(tree.root(), relative), 0) << relative.size();
    }
    const std::string deep = tree.root() + "\\" + relative;
    EXPECT_TRUE(fs::folderBelowExists(tree.root(), relative));
    EXPECT_EQ(FolderExists(deep), 1);

    fs::Folder target = openFolder(deep);
    ASSERT_TRUE(target.isOpen());
    // The source path is short and the target path long, so the copy has to cope with both at
    // once.
    ASSERT_EQ(fs::copyReplacing(openFolder(tree.root()), "f", target, "copy"), 0);
    fs::FileFacts facts;
    ASSERT_EQ(fs::readFacts(target, "copy", facts), 0);
    // 700 ns are exactly 7 ticks, so the copy can keep the time without rounding.
    EXPECT_EQ(facts.modified, timeAt(1'700'000'000, 700));
    EXPECT_EQ(facts.length, 13u);
    fs::Listing listing;
    ASSERT_EQ(fs::listFolder(target, listing), 0);
    EXPECT_EQ(listing.files, Names{"copy"});
    // The first level contains all the others, so removing it takes the whole chain away.
    removeLongTree(tree.path(level));
    EXPECT_FALSE(tree.exists(level));
}

TEST(WindowsFolderLinks, AreNotListedAndNoFolderBelowTheRootButTheRootMayBeOne) {
    TempTree tree;
    tree.folder("real/inner");
    // Not every machine or account can make such a link, so a failure here skips the test.
    if (!makeFolderLink(tree.path("real"), tree.path("link")))
        GTEST_SKIP() << NoFolderLinkReason;
    fs::Listing listing;
    ASSERT_EQ(fs::listFolder(openFolder(tree.root()), listing), 0);
    EXPECT_EQ(listing.subfolders, Names{"real"});
    EXPECT_EQ(listing.files, Names{});
    EXPECT_TRUE(fs::folderBelowExists(tree.root(), "real\\inner\\"));
    EXPECT_FALSE(fs::folderBelowExists(tree.root(), "link\\"));
    EXPECT_FALSE(fs::folderBelowExists(tree.root(), "link\\inner"));
    EXPECT_NE(fs::makeFolderBelow(tree.root(), "link\\new"), 0);
    // The refusal must come before anything is made: the link leads to real, so a folder created
    // through it would show up there.
    EXPECT_FALSE(tree.exists("real/new"));
    // The same folder that was refused as "link\\inner" is found once the link is the root,
    // because the rule binds only the parts below the root.
    EXPECT_TRUE(fs::folderBelowExists(tree.path("link"), "inner"));
}

// Wine shows the links of the Linux file system below it as reparse points without a tag; /proc/self always
// holds two links to folders, cwd and root, beside real folders such as fd and task.
TEST(WineFolderLinks, AreNotListedAndNoFolderBelowTheRoot) {
    const std::string self = "Z:\\proc\\self";
    // wine maps Z: to the root of the Linux file system by default; elsewhere, or without /proc,
    // there is nothing to test.
    if (!underWine() || !fs::folderEnterable(self))
        GTEST_SKIP() << "not wine on Linux: there is no Z:\\proc\\self";
    fs::Listing listing;
    ASSERT_EQ(fs::listFolder(openFolder(self), listing), 0);
    auto holds = [](const Names& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // These two show that the listing really holds entries, so that the absence of the links below
    // means something.
    EXPECT_TRUE(holds(listing.subfolders, "fd"));
    EXPECT_TRUE(holds(listing.subfolders, "task"));
    for (const char* link : {"cwd", "root"}) {
        // A link must not turn up among the files either, where it could land if it were merely
        // not taken for a folder.
        EXPECT_FALSE(holds(listing.subfolders, link)) << link;
        EXPECT_FALSE(holds(listing.files, link)) << link;
    }
    EXPECT_TRUE(fs::folderBelowExists(self, "fd"));
    EXPECT_FALSE(fs::folderBelowExists(self, "cwd"));
    // Not tmp: where it is a mount point of its own, wine shows it as a reparse point.
    EXPECT_FALSE(fs::folderBelowExists(self, "root\\etc"));
    // Here the link is part of the root path and may be followed: /proc/self/root leads to the
    // process's root folder, which has etc.
    EXPECT_TRUE(fs::folderBelowExists(self + "\\root", "etc"));
}

} // namespace
} // namespace kvl::test
