/*
 * Checks name order, listing, opening and moving folders, file facts and whether a folder can be
 * entered, using plain files and folders and no calls of one platform. nameLess is tried on pairs
 * first, and the listing test then expects names in that order. Listings and facts mostly go
 * through listed and expectFacts, while the failing and moving cases work on fs::Folder directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/fs.h"
#include "listing_support.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

TEST(NameLess, FoldsAsciiCaseAndBreaksTiesByBytes) {
    struct Row {
        const char* name;
        std::string a, b;
        bool less;
    };
    // "_" is 0x5F, above "A" (0x41) but below "a" (0x61), so it comes first only if letters fold
    // to lower case. 0xe4 follows "z" only if bytes compare as unsigned. Equal names must give
    // false, as sorting requires.
    const std::vector<Row> rows = {
        {"case folded", "a", "B", true},
        {"case folded, reversed", "B", "a", false},
        {"tie broken by bytes", "A", "a", true},
        {"tie broken by bytes, reversed", "a", "A", false},
        {"prefix first", "ab", "abc", true},
        {"equal", "same", "same", false},
        {"underscore before letters", "_x", "Ax", true},
        {"bytes above ASCII after letters", "\xe4\xb8\xad", "z", false},
        {"invalid UTF-8 compared as bytes", "\x80", "\xff", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::nameLess(row.a, row.b), row.less);
    }
}

TEST(ListFolder, SortsFilesAndSubfoldersHiddenIncluded) {
    TempTree tree;
    for (const char* name : {"b.txt", "A.txt", ".hidden", "Z", "源文件.txt"})
        tree.file(name, "x", timeAt(1));
    for (const char* name : {"sub", ".dot", "Beta"})
        tree.folder(name);

    fs::NativeError error = -1;
    fs::Listing listing = listed(tree.root(), error);

    ASSERT_EQ(error, 0);
    EXPECT_EQ(listing.files, (Names{".hidden", "A.txt", "b.txt", "Z", "源文件.txt"}));
    EXPECT_EQ(listing.subfolders, (Names{".dot", "Beta", "sub"}));
}

TEST(ListFolder, FailsForWhatIsNoFolder) {
    TempTree tree;
    tree.file("file", "x", timeAt(1));
    struct Row {
        const char* name;
        std::string path;
        bool notFound;
    };
    // A path that exists but is a file counts as not found too, just like one that is missing.
    const std::vector<Row> rows = {
        {"missing", tree.path("missing"), true},
        {"a file", tree.path("file"), true},
        {"below a file", tree.path("file/below"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at 0, so that open itself has to report the failure.
        fs::NativeError error = 0;
        fs::Folder folder = fs::Folder::open(row.path, error);
        EXPECT_FALSE(folder.isOpen());
        EXPECT_NE(error, 0);
        EXPECT_EQ(fs::isNotFound(error), row.notFound);
        fs::Listing listing;
        // Listing through a folder that did not open must return an error, not an empty success.
        EXPECT_NE(fs::listFolder(folder, listing), 0);
    }
}

TEST(Folder, MovesItsDescriptor) {
    TempTree tree;
    fs::NativeError error = 0;
    fs::Folder first = fs::Folder::open(tree.root(), error);
    fs::Folder second = std::move(first);
    // The moved-from object is read on purpose: it must have given up its descriptor, or two
    // objects would own one.
    EXPECT_FALSE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.path(), tree.root());
    fs::Folder third;
    third = std::move(second);
    EXPECT_TRUE(third.isOpen());
    EXPECT_FALSE(second.isOpen());
}

TEST(ReadFacts, GivesTimeToTheTickAndLengthOfRegularFilesOnly) {
    TempTree tree;
    tree.file("file", "12345", timeAt(1'700'000'000, 123'456'789));
    // Nanoseconds count forwards from the second, so -1 and 999'999'999 mean one nanosecond before
    // 1970.
    tree.file("old", "", timeAt(-1, 999'999'999));
    tree.folder("folder");
    expectFacts(tree, {
                          {"file", true, timeAt(1'700'000'000, 123'456'789), 5},
                          {"old", true, timeAt(-1, 999'999'999), 0},
                          {"folder", false, {}, 0},
                          {"missing", false, {}, 0},
                      });
}

TEST(FolderEnterable, AnswersWhatChangingIntoTheFolderWould) {
    TempTree tree;
    tree.folder("open");
    tree.file("file", "x", timeAt(1));
    struct Row {
        const char* name;
        std::string path;
        bool enterable;
    };
    // An empty path is not taken for the current folder.
    const std::vector<Row> rows = {
        {"empty", "", false},
        {"folder", tree.path("open"), true},
        {"folder with separator", tree.path("open") + fs::FolderSeparator, true},
        {"file", tree.path("file"), false},
        {"missing", tree.path("missing"), false},
        {"below a missing folder", tree.path("missing/inner"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::folderEnterable(row.path), row.enterable);
    }
}

} // namespace
} // namespace kvl::test
