/*
 * Saves a project to a chosen file and to the default file while the file system refuses part of
 * the work, then looks at both files and at the folder's names for leftovers. The save reports
 * whether the chosen file was written. A chosen file refused by permissions leaves the default
 * file untouched, but one that fails for lack of space does not stop the default file from being
 * written. The last tests read: files that cannot be read as projects, and folder names that are
 * not UTF-8.
 */
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

#include "core/copy_test_support.h"
#include "faults/real_faults.h"
#include "fs/fs.h"
#include "project/project_store.h"
#include "save_project_fixture.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

namespace faults = test::faults;

using test::OldChosen;
using test::OldDefault;
using test::Saved;
using test::SaveProjectFilesTest;

TEST_F(SaveProjectFilesTest, AReadOnlyChosenFileStopsBeforeTheDefaultFile) {
    tree.file("projects/locked.KVL", OldChosen, test::timeAt(1'600'000'000));
    ASSERT_EQ(::chmod(tree.path("projects/locked.KVL").c_str(), 0444), 0);
    // Root's file capabilities override permission bits, so without this step mode 0444 would stop
    // nothing when the tests run as root.
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());

    EXPECT_FALSE(SaveProjectFiles(tree.path("projects/locked.KVL"), defaultFile(), Saved));

    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldDefault);
    EXPECT_EQ(tree.read("projects/locked.KVL"), OldChosen);
    // The whole list of names is compared, so a temporary file left behind would show up as an
    // extra name.
    EXPECT_EQ(test::namesIn(tree.path("projects")), (std::vector<std::string>{"locked.KVL", "mine.KVL"}));
}

TEST_F(SaveProjectFilesTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    // No temporary file can be made beside it; the file itself may be written, so it is, as before saves
    // were fail-safe, and keeps its permission bits.
    ASSERT_EQ(::chmod(tree.path("projects/mine.KVL").c_str(), 0640), 0);
    // Mode 0555 still lets files in the folder be opened by name, but no entry can be added,
    // renamed or removed. Writing into the existing file is the one way left.
    ASSERT_EQ(::chmod(tree.path("projects").c_str(), 0555), 0);
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());

    EXPECT_TRUE(SaveProjectFiles(tree.path("projects/mine.KVL"), defaultFile(), Saved));

    EXPECT_EQ(tree.read("projects/mine.KVL"), Saved);
    EXPECT_EQ(test::namesIn(tree.path("projects")), std::vector<std::string>{"mine.KVL"});
    struct stat facts {};
    ASSERT_EQ(::stat(tree.path("projects/mine.KVL").c_str(), &facts), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with the set-id and
    // sticky bits.
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
}

// Unlike the case above there is no file to write in place, so the save fails before it touches
// the default file.
TEST_F(SaveProjectFilesTest, AFileThatCannotBeMadeInAFolderThatTakesNoNewFileIsNotSaved) {
    ASSERT_EQ(::chmod(tree.path("projects").c_str(), 0555), 0);
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());

    EXPECT_FALSE(SaveProjectFiles(tree.path("projects/new.KVL"), defaultFile(), Saved));

    EXPECT_EQ(test::namesIn(tree.path("projects")), std::vector<std::string>{"mine.KVL"});
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldDefault);
}

TEST_F(SaveProjectFilesTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    const std::string small = tree.folder("small");
    faults::TinyTmpfs tmpfs(small, "64k");
    ASSERT_TRUE(tmpfs.mounted());
    // Made after the mount, since a file put there earlier would be hidden beneath it, and before
    // the disk is filled, while there is still room.
    tree.file("small/mine.KVL", OldChosen, test::timeAt(1'600'000'000));
    {
        std::ofstream filler(tree.path("small/filler"), std::ios::binary);
        const std::string block(4096, 'x');
        // Up to 64 blocks of 4096 bytes are 256 KiB, four times what the tmpfs holds, so the loop
        // ends by a failed write.
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        // The stream buffers, so a lack of space may show only when the rest is pushed out. The
        // check has to come after this.
        filler.flush();
        ASSERT_FALSE(filler) << "the tmpfs did not fill up";
    }

    EXPECT_FALSE(SaveProjectFiles(tree.path("small/mine.KVL"), defaultFile(), Saved));

    EXPECT_EQ(tree.read("small/mine.KVL"), OldChosen);
    EXPECT_EQ(test::namesIn(small), (std::vector<std::string>{"filler", "mine.KVL"}));
    // The default file lies outside the full tmpfs and is saved although the chosen one failed.
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
}

// Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so the
// test also shows that reading does not hang. The failed flag tells these cases from an empty
// file, which has no lines either.
TEST(ReadProjectFile, AFifoOrAnUnreadableFileReadsAsNoLines) {
    test::TempTree tree;
    const std::string fifo = tree.path("pipe.KVL");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    tree.file("unreadable.KVL", "Korvalinde.KVL\r\n", test::timeAt(1'600'000'000));
    ASSERT_EQ(::chmod(tree.path("unreadable.KVL").c_str(), 0), 0);
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());
    for (const char* name : {"pipe.KVL", "unreadable.KVL"}) {
        SCOPED_TRACE(name);
        bool failed = false;
        EXPECT_EQ(ReadProjectFile(tree.path(name), "Korvalinde.KVL", failed).count, 0);
        EXPECT_TRUE(failed);
    }
}

TEST(ProjectText, FoldersThatAreNotUtf8RoundTripAsTheirBytes) {
    test::TempTree tree;
    // The bytes ff, fe and c0 occur in no valid UTF-8, while the target is valid. Both must come
    // back byte for byte, so nothing may be converted or replaced on the way.
    const std::string source = "/data/\xff\xfe \xc0/";
    const std::string target = "/\xe6\xba\x90/";
    std::optional<std::string> bytes = ProjectFileBytes("Korvalinde.KVL", source, target);
    ASSERT_TRUE(bytes);
    SaveProjectFiles(tree.path("p.KVL"), tree.path("Korvalinde.KVL"), *bytes);
    EXPECT_EQ(tree.read("p.KVL"), "Korvalinde.KVL\r\n" + source + "\r\n" + target + "\r\n");
    OpenedProject opened = OpenProjectFile(tree.path("p.KVL"), "Korvalinde.KVL");
    EXPECT_EQ(opened.verdict, OpenVerdict::Folders);
    EXPECT_EQ(opened.folders.source, source);
    EXPECT_EQ(opened.folders.target, target);
}

} // namespace
} // namespace kvl
