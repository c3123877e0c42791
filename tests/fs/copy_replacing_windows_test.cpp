/*
 * Tests replacing a target file with a copy of a source on Windows, with and without reading the
 * copy back, and the numbers that Win32 errors are turned into for the prompts. The tests copy
 * over an older file, then look at its contents, time and attributes and at the names left in its
 * folder. The rule behind the failing cases is that a copy happens whole or not at all: the old
 * target stays as it was, with no temporary beside it. Locks and missing folders are brought about
 * for real, not simulated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/windows_test_support.h"
#include "fs/fs.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

using Names = std::vector<std::string>;

// The fraction of a second makes a copy that kept only whole seconds fail.
const fs::FileTime SourceTime = timeAt(1'700'000'000, 987'654'321);
const fs::FileTime OldTime = timeAt(1'600'000'000, 0);

// source\f (new) and target\f (old), with both folders open.
struct Pair {
    // Declared first, so it is destroyed last, after the two folders open inside it have been let
    // go.
    TempTree tree;
    fs::Folder source;
    fs::Folder target;

    Pair() {
        tree.file("source/f", "new contents", SourceTime);
        tree.file("target/f", "old", OldTime);
        source = openFolder(tree.path("source"));
        target = openFolder(tree.path("target"));
    }
    fs::NativeError copy(std::string_view sourceName = "f", std::string_view targetName = "f") const {
        return fs::copyReplacing(source, sourceName, target, targetName);
    }
    // The same copy, but read back from the target before it counts as done.
    fs::NativeError copyVerified() const {
        return fs::copyReplacing(source, "f", target, "f", nullptr, true);
    }
    // What a failed or stopped copy must leave: the old bytes, the old time, and f as the only
    // name, so no temporary either.
    void expectOldTargetAlone() const {
        EXPECT_EQ(tree.read("target/f"), "old");
        EXPECT_EQ(tree.facts("target/f").modified, OldTime);
        EXPECT_EQ(namesIn(tree.path("target")), Names{"f"});
    }
};

// Verified or not, the copy is the same file.
TEST(WindowsCopy, CarriesContentsTimeToTheTickAndHiddenOrSystemSources) {
    const DWORD kinds[] = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_READONLY};
    for (bool verify : {false, true})
        for (DWORD attributes : kinds) {
            SCOPED_TRACE(std::to_string(attributes) + (verify ? " verified" : ""));
            Pair pair;
            setAttributes(pair.tree.path("source/f"), attributes);
            ASSERT_EQ(verify ? pair.copyVerified() : pair.copy(), 0);
            EXPECT_EQ(pair.tree.read("target/f"), "new contents");
            EXPECT_EQ(pair.tree.facts("target/f").modified, SourceTime);
            // The length of "new contents".
            EXPECT_EQ(pair.tree.facts("target/f").length, 12u);
            // The mask keeps the read-only, hidden and system bits, 1, 2 and 4.
            // FILE_ATTRIBUTE_NORMAL is none of them, so it compares as 0, and an archive bit set
            // on the new file does not matter.
            EXPECT_EQ(attributesOf(pair.tree.path("target/f")) & 7u, attributes & 7u);
            EXPECT_EQ(namesIn(pair.tree.path("target")), Names{"f"});
            // Windows does not delete a read-only file, so both are made normal before the tree is
            // removed.
            setAttributes(pair.tree.path("target/f"), FILE_ATTRIBUTE_NORMAL);
            setAttributes(pair.tree.path("source/f"), FILE_ATTRIBUTE_NORMAL);
        }
}

// Larger than the read-back's buffer and no whole number of sectors: the last part of the read that bypasses
// the cache is short.
TEST(WindowsCopy, AVerifiedCopyOfABigFileIsTheSourceByteForByte) {
    Pair pair;
    // 5,243,201 bytes, which is 321 past a multiple of the 512-byte sector.
    std::string bytes(5 * 1024 * 1024 + 321, '\0');
    // Bytes that vary with their position show up parts that are swapped or left out, which a file
    // of one repeated byte would hide.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    pair.tree.file("source/f", bytes, SourceTime);
    ASSERT_EQ(pair.copyVerified(), 0);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of both strings.
    EXPECT_TRUE(pair.tree.read("target/f") == bytes);
    EXPECT_EQ(pair.tree.facts("target/f").modified, SourceTime);
    EXPECT_EQ(namesIn(pair.tree.path("target")), Names{"f"});
}

// A stop asked for between the pieces of a copy of one piece and a byte: once as the bytes are copied, once
// as a verified copy reads them back.
struct StopRow {
    const char* name;
    bool verify;
    int stopAt; // the ask that answers stop; 0: none does
    int asks;
};

// Runs one row and checks both the result and how often the copy asked. The file is one byte
// longer than a piece, so there is one gap between pieces for each pass over it: one ask for the
// copying and a second for the read-back.
void expectStoppedAsAsked(const StopRow& row) {
    const std::string bytes(fs::CopyPiece + 1, 'n');
    Pair pair;
    pair.tree.file("source/f", bytes, SourceTime);
    int asked = 0;
    // Counts from 1, so a stopAt of 0 is never met. With stopAt 2 the first ask gives 1 and goes
    // on, the second gives 2 and stops.
    const fs::CopyGoOn goOn = [&] { return ++asked != row.stopAt; };
    const fs::NativeError error =
        fs::copyReplacing(pair.source, "f", pair.target, "f", nullptr, row.verify, goOn);
    // Also shows that after a stop the copy does not ask again.
    EXPECT_EQ(asked, row.asks);
    if (row.stopAt == 0) {
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(pair.tree.read("target/f") == bytes);
        return;
    }
    EXPECT_EQ(error, fs::CopyStopped);
    pair.expectOldTargetAlone();
}

TEST(WindowsCopy, AStopEndsAVerifiedCopyWithinThePieceItWasInAndLeavesTheOldTarget) {
    // The stop at the second ask falls when all the bytes have been written but not yet checked;
    // even then the old target must still be in place.
    const StopRow rows[] = {
        {"as it copies", true, 1, 1},
        {"in the read-back", true, 2, 2},
        {"let go on", true, 0, 2},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        expectStoppedAsAsked(row);
    }
}

// The platform's own copy asks from CopyFileExW's progress routine, which wine never calls.
TEST(WindowsCopy, AStopEndsThePlatformsCopyWithinThePieceItWasInAndLeavesTheOldTarget) {
    if (underWine())
        GTEST_SKIP() << "wine's CopyFileExW calls no progress routine";
    const StopRow rows[] = {
        {"as it copies", false, 1, 1},
        {"let go on", false, 0, 1},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        expectStoppedAsAsked(row);
    }
}

// Each failure caused for real, then the number of its prompt; the old target stays and no temporary is left.
TEST(WindowsCopy, RealFailuresGiveTheirFileErrorNumbersAndLeaveTheOldTarget) {
    struct Row {
        const char* name;
        int number;
        std::function<fs::NativeError(Pair&)> cause;
    };
    const Row rows[] = {
        {"target folder gone", 76,
         [](Pair& pair) {
             // The folder is removed while it is open, so the copy starts out with a folder that
             // no longer exists.
             pair.tree.folder("gone");
             fs::Folder gone = openFolder(pair.tree.path("gone"));
             EXPECT_TRUE(::RemoveDirectoryW(wide(pair.tree.path("gone")).c_str()));
             return fs::copyReplacing(pair.source, "f", gone, "f");
         }},
        {"source held open without sharing", 70,
         [](Pair& pair) {
             HeldOpen held(pair.tree.path("source/f"));
             EXPECT_TRUE(held.held());
             return pair.copy();
         }},
        {"target held open without sharing", 70,
         [](Pair& pair) {
             // The hold lasts until the copy has returned and ends with the lambda, so the old
             // target can be read by the checks that follow.
             HeldOpen held(pair.tree.path("target/f"));
             EXPECT_TRUE(held.held());
             return pair.copy();
         }},
        {"name Windows does not allow", 75, [](Pair& pair) { return pair.copy("f", "a?b"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        fs::NativeError error = row.cause(pair);
        ASSERT_NE(error, 0);
        // The parent is said to exist, so a plain file-not-found would give 53. The 76 of the
        // removed folder has to come from the error itself.
        EXPECT_EQ(fs::fileErrorNumber(error, true), row.number) << "GetLastError " << error;
        pair.expectOldTargetAlone();
    }
}

TEST(WindowsCopy, SucceedsOnceTheFileHeldOpenIsReleased) {
    Pair pair;
    HeldOpen held(pair.tree.path("target/f"));
    ASSERT_TRUE(held.held());
    ASSERT_NE(pair.copy(), 0);
    held.release();
    // The same open folders serve again: the failed try has not spoilt them, nor left a temporary
    // in the way.
    ASSERT_EQ(pair.copy(), 0);
    EXPECT_EQ(pair.tree.read("target/f"), "new contents");
    EXPECT_EQ(namesIn(pair.tree.path("target")), Names{"f"});
}

TEST(WindowsCopy, AReadOnlyTargetIsNotReplacedUntilItsAttributesAreCleared) {
    if (underWine())
        GTEST_SKIP() << "wine lets MoveFileExW replace a read-only file, where Windows refuses with error 5";
    Pair pair;
    setAttributes(pair.tree.path("target/f"), FILE_ATTRIBUTE_READONLY);
    fs::NativeError error = pair.copy();
    EXPECT_EQ(fs::fileErrorNumber(error, true), 70) << error;
    // Cleared so that the file can be deleted with its tree.
    setAttributes(pair.tree.path("target/f"), FILE_ATTRIBUTE_NORMAL);
    pair.expectOldTargetAlone();
}

TEST(WindowsErrorNumbers, MapsTheWin32CodesOfTheSixNumbers) {
    struct Row {
        DWORD error;
        bool parentExists;
        int number;
    };
    // ERROR_FILE_NOT_FOUND alone is listed with both answers about the parent: 53 if the folder is
    // there and only the file is missing, 76 if the folder is missing too.
    const Row rows[] = {
        {ERROR_FILE_NOT_FOUND, true, 53}, {ERROR_FILE_NOT_FOUND, false, 76},
        {ERROR_PATH_NOT_FOUND, true, 76}, {ERROR_TOO_MANY_OPEN_FILES, true, 67},
        {ERROR_ACCESS_DENIED, true, 70},  {ERROR_SHARING_VIOLATION, true, 70},
        {ERROR_LOCK_VIOLATION, true, 70}, {ERROR_WRITE_PROTECT, true, 70},
        {ERROR_NOT_READY, true, 71},      {ERROR_INVALID_NAME, true, 75},
        {ERROR_BAD_PATHNAME, true, 75},   {ERROR_FILENAME_EXCED_RANGE, true, 75},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fs::fileErrorNumber(static_cast<fs::NativeError>(row.error), row.parentExists), row.number)
            << row.error;
    // Nor the numbers of the layer's own findings (1000 to 1002), which ERROR_INVALID_FUNCTION, 1, is near.
    for (DWORD outside :
         {ERROR_DISK_FULL, ERROR_INVALID_PARAMETER, ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION}) {
        // What these codes do give is left open; it just must not be one of the six numbers or of
        // the layer's own, which would bring up the wrong prompt.
        int number = fs::fileErrorNumber(static_cast<fs::NativeError>(outside), true);
        EXPECT_TRUE(number != 53 && number != 67 && number != 70 && number != 71 && number != 75 &&
                    number != 76 && (number < 1000 || number > 1002))
            << outside << " gave " << number;
    }
}

TEST(WindowsErrorNumbers, MissingFolderAndDriveAreCausedForReal) {
    TempTree tree;
    fs::NativeError error = 0;
    fs::Folder::open(tree.path("missing/below"), error);
    EXPECT_EQ(fs::fileErrorNumber(error, false), 76) << error;
    // Relies on the machine having no drive Q.
    fs::Folder::open("Q:\\nowhere", error);
    EXPECT_EQ(fs::fileErrorNumber(error, false), 76) << error;
    EXPECT_TRUE(fs::isNotFound(error));
}

} // namespace
} // namespace kvl::test
