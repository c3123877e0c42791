/*
 * Runs listing, fact reading and folder checks of the file-system layer on a POSIX system, against
 * links, special files, paths beyond PATH_MAX and folders that lack permissions. The tests build a
 * TempTree, add the odd entries with helpers or system calls, and compare what the fs calls then
 * report. Order matters in two places: file capabilities are dropped after the tree is complete,
 * and the private mount namespace is entered before tmpfs is mounted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/posix_tree_support.h"
#include "faults/real_faults.h"
#include "fs/fs.h"
#include "listing_support.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

TEST(ListFolder, SortsFilesAndRealSubfoldersHiddenIncludedSpecialsLeftOut) {
    TempTree tree;
    for (const char* name : {"b.txt", "A.txt", "a.txt", ".hidden", "Z"})
        tree.file(name, "x", timeAt(1));
    for (const char* name : {"sub", ".dot", "Beta"})
        tree.folder(name);
    // Of these four links the listing keeps the one to a file, among the files. The link to a
    // folder, the dangling one and the one that points to itself belong in neither list.
    makeLink(tree.path("b.txt"), tree.path("link to file"));
    makeLink(tree.path("sub"), tree.path("link to folder"));
    makeLink(tree.path("nowhere"), tree.path("dangling"));
    makeLink(tree.path("loop"), tree.path("loop"));
    makeFifo(tree.path("fifo"));
    makeSocket(tree.path("socket"));
    makeCharacterDevice(tree.path("device"));

    // Starts at -1, so that the 0 asserted below has to come from the calls.
    fs::NativeError error = -1;
    fs::Listing listing = listed(tree.root(), error);

    ASSERT_EQ(error, 0);
    EXPECT_EQ(listing.files, (Names{".hidden", "A.txt", "a.txt", "b.txt", "link to file", "Z"}));
    EXPECT_EQ(listing.subfolders, (Names{".dot", "Beta", "sub"}));
}

// A folder's listing is read 32 KiB at a time, each entry taking its name's length and 20 bytes, rounded up
// to 8, the dot entries 48 in all. Names of 236 bytes take 256: 127 of them leave 208 bytes of a read, too
// few for one more, and one of 188 after them fills the read to the byte. tmpfs lists the names in the order
// they were made, or its reverse: 115 names of 255 bytes and one of 228 among them leave 272 bytes, the most
// a read can leave that is too few for a longest name. Every name comes, on the disk's file system and on
// tmpfs, wherever a read ends.
TEST(ListFolder, EveryNameComesWhereverAReadOfTheListingEnds) {
    // Hides test::Names within this test, which is why the lists of strings below are written
    // test::Names.
    struct Names {
        int count;
        std::size_t length;
    };
    struct Row {
        const char* name;
        std::vector<Names> made;
    };
    // By the sizes above, 128 names of 236 bytes come to 128 * 256 + 48 = 32816 bytes, 48 more
    // than one read holds. 3000 names of 12 bytes take 32 each, 96048 in all, so they need three
    // reads.
    const Row rows[] = {
        {"a read with room for less than one more", {{127, 236}}},
        {"a read filled to the byte", {{127, 236}, {1, 188}}},
        {"one past a read", {{128, 236}}},
        {"a read and a half", {{200, 236}}},
        {"a few bytes too few for a longest name", {{60, 255}, {1, 228}, {60, 255}}},
        {"many reads", {{3000, 12}}},
        {"one name", {{1, 12}}},
    };
    // Runs once per file system. A failed ASSERT in here leaves the lambda alone, and the test
    // goes on after the call.
    auto expectAllListed = [&rows](const TempTree& tree, const std::string& under) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const std::string folder = under + "/" + row.name;
            test::Names names;
            for (std::size_t group = 0; group < row.made.size(); ++group)
                for (int i = 0; i < row.made[group].count; ++i) {
                    // Group and number keep the names apart before the padding: "0-1000-" is the
                    // first of group 0. The prefix takes 7 characters, so a row with a shorter
                    // length would cut it and let names collide.
                    std::string name = std::to_string(group) + "-" + std::to_string(1000 + i) + "-";
                    name.resize(row.made[group].length, 'x');
                    names.push_back(name);
                    tree.file(folder + "/" + name, "", timeAt(1));
                }
            fs::NativeError error = -1;
            fs::Folder opened = fs::Folder::open(tree.path(folder), error);
            ASSERT_EQ(error, 0);
            // A folder on a file system without this trait fails here, and the message names the
            // file system.
            EXPECT_TRUE(opened.traits().shortReadEndsListing) << fs::fileSystemName(opened);
            fs::Listing listing = listed(tree.path(folder), error);
            ASSERT_EQ(error, 0);
            // set_difference needs both sides in one order; plain byte order serves, as the
            // listing arrives in nameLess's.
            std::ranges::sort(names);
            std::ranges::sort(listing.files);
            test::Names missing;
            std::ranges::set_difference(names, listing.files, std::back_inserter(missing));
            // The count catches names listed twice or never made, which the difference above does
            // not show.
            EXPECT_EQ(listing.files.size(), names.size());
            // The message is evaluated on failure only, so front() is not called on an empty
            // vector.
            EXPECT_TRUE(missing.empty()) << missing.size() << " not listed, among them " << missing.front();
        }
    };
    // Declared before tmpfs, so it is destroyed after it: the mount point lies inside this tree.
    TempTree tree;
    {
        SCOPED_TRACE("disk");
        expectAllListed(tree, "disk");
    }
    // Has to come before the mount, which is then made in the test's own namespace and not in the
    // one it shared.
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    faults::TinyTmpfs tmpfs(tree.folder("tmpfs"), "32m");
    ASSERT_TRUE(tmpfs.mounted());
    SCOPED_TRACE("tmpfs");
    expectAllListed(tree, "tmpfs");
}

// Names that agree in their first 8 or 16 bytes but for letter case, or are prefixes of each other, or differ
// only beyond them: the listing's order is nameLess's, whatever they have in common and for how long.
TEST(ListFolder, OrdersNamesAsNameLessDoesWhereverTheyDiffer) {
    // Some pairs differ first at the last byte of a block: "abcdefgBz" and "abcdefgCa" at the 8th,
    // the two ending in "Bz" and "ca" at the 16th. The byte after it would order them the other
    // way.
    const Names names = {
        "aaaaaaaaaaaaaaaaX1",
        "aaaaaaaaaaaaaaaax2",
        "AAAAAAAAAAAAAAAAx0",
        "prefix",
        "prefi",
        "prefixes",
        "PREFIX",
        "1234567",
        "12345678",
        "123456789",
        "abcdefghijklmnop",
        "abcdefghijklmnopq",
        "ABCDEFGHIJKLMNOP",
        "0123456789abcdefB",
        "0123456789abcdefb",
        "0123456789ABCDEFa",
        "\xe4\xb8\xad",
        "z",
        "_x",
        "Ax",
        "\x80",
        "\xff",
        "file9.dat",
        "file10.dat",
        "File1.dat",
        "a",
        "A",
        "B",
        "abcdefgBz",
        "abcdefgCa",
        "abcdefghijklmnoBz",
        "abcdefghijklmnoca",
    };
    TempTree tree;
    for (const std::string& name : names)
        tree.file(name, "", timeAt(1));
    fs::NativeError error = -1;
    fs::Listing listing = listed(tree.root(), error);
    ASSERT_EQ(error, 0);
    Names expected = names;
    // The expected order is taken from nameLess itself, so this ties the listing to that function;
    // the NameLess test checks the function's own answers.
    std::ranges::sort(expected, fs::nameLess);
    EXPECT_EQ(listing.files, expected);
}

TEST(ReadFacts, FollowsALinkToAFileAndRefusesAFifo) {
    TempTree tree;
    tree.file("file", "12345", timeAt(1'700'000'000, 123'456'789));
    makeLink(tree.path("file"), tree.path("link"));
    makeFifo(tree.path("fifo"));
    // The link must give the file's time and its 5 bytes, not its own. For the fifo both reads
    // have to fail, and its time and length are not compared.
    expectFacts(tree, {
                          {"link", true, timeAt(1'700'000'000, 123'456'789), 5},
                          {"fifo", false, {}, 0},
                      });
}

TEST(LongPaths, FoldersBeyondPathMaxAreOpenedListedAndDated) {
    TempTree tree;
    // 30 levels of 200 characters and a separator make 6030, well past Linux's PATH_MAX of 4096
    // whatever the root's length.
    std::string deep = makeDeepFolder(tree.root(), std::string(200, 'd'), 30);
    ASSERT_GT(deep.size(), 6000u);
    // A plain open of the whole path would fail with ENAMETOOLONG, hence the helper.
    writeDeepFile(deep, "file", "abc");
    ASSERT_EQ(fs::setModifiedTime(deep + "/file", timeAt(1'600'000'000, 7)), 0);

    fs::NativeError error = -1;
    fs::Listing listing = listed(deep + "/", error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(listing.files, Names{"file"});
    fs::FileFacts facts;
    ASSERT_EQ(fs::readFacts(deep + "/file", facts), 0);
    EXPECT_EQ(facts.modified, timeAt(1'600'000'000, 7));
    EXPECT_EQ(facts.length, 3u);
    EXPECT_TRUE(fs::folderEnterable(deep));
    EXPECT_FALSE(fs::folderEnterable(deep + "/file"));
}

TEST(FolderEnterable, LinksAndPermissionsAnswerWhatChangingIntoTheFolderWould) {
    TempTree tree;
    tree.folder("open");
    makeLink(tree.path("open"), tree.path("link"));
    ::mkdir(tree.path("locked").c_str(), 0);
    ::mkdir(tree.path("searchOnly").c_str(), 0100);
    // Making a folder inside one of mode 0 takes the capability to override permissions, so this
    // must come before the drop below.
    tree.folder("locked/inner");
    struct Row {
        const char* name;
        std::string path;
        bool enterable;
    };
    // Mode 0100 gives the owner search permission alone. That is enough to change into a folder,
    // though not to read its entries.
    const std::vector<Row> rows = {
        {"link to a folder", tree.path("link"), true},
        {"no permissions", tree.path("locked"), false},
        {"below a folder without search permission", tree.path("locked/inner"), false},
        {"search permission only", tree.path("searchOnly"), true},
    };
    // With the capabilities still in place, root would pass the permission checks and the two
    // false rows would fail.
    faults::WithoutFileCapabilities dropped;
    ASSERT_TRUE(dropped.dropped());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::folderEnterable(row.path), row.enterable);
    }
}

TEST(Folder, SearchOnlyFolderReachesFilesButCannotBeListed) {
    TempTree tree;
    tree.file("searchOnly/file", "abc", timeAt(5));
    ::chmod(tree.path("searchOnly").c_str(), 0100);
    faults::WithoutFileCapabilities dropped;
    ASSERT_TRUE(dropped.dropped());

    fs::NativeError error = -1;
    // Opening must succeed although the folder's entries may not be read, since files in it can
    // still be reached by name.
    fs::Folder folder = fs::Folder::open(tree.path("searchOnly"), error);
    ASSERT_TRUE(folder.isOpen());
    fs::FileFacts facts;
    EXPECT_EQ(fs::readFacts(folder, "file", facts), 0);
    EXPECT_EQ(facts.length, 3u);
    fs::Listing listing;
    fs::NativeError listError = fs::listFolder(folder, listing);
    EXPECT_NE(listError, 0);
    // A refusal must not look like a missing folder, or a caller would take the folder for absent.
    EXPECT_FALSE(fs::isNotFound(listError));
}

} // namespace
} // namespace kvl::test
