/*
 * Exercises saving and reading project files on a real temporary folder tree. Before each save
 * test the fixture lays down a chosen file and a default file with different old contents, so
 * comparing bytes tells which of the two was written. The folder listings after a save would also
 * show any extra file left beside the target.
 */
#include <gtest/gtest.h>

#include "core/copy_test_support.h"
#include "fs/fs.h"
#include "project/project_store.h"
#include "save_project_fixture.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

using test::OldChosen;
using test::OldDefault;
using test::Saved;
using test::SaveProjectFilesTest;

TEST_F(SaveProjectFilesTest, ReplacesTheChosenFileAndTheDefaultFileLeavingNothingElse) {
    SaveProjectFiles(tree.path("projects/mine.KVL"), defaultFile(), Saved);
    EXPECT_EQ(tree.read("projects/mine.KVL"), Saved);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
    EXPECT_EQ(test::namesIn(tree.path("projects")), std::vector<std::string>{"mine.KVL"});
    EXPECT_EQ(test::namesIn(tree.path("app")), std::vector<std::string>{"Korvalinde.KVL"});

    // This target does not exist yet, so the save has to create it. OldChosen is saved this time
    // because the default file already holds Saved, and a second save that skipped it would
    // otherwise go unnoticed.
    SaveProjectFiles(tree.path("projects/new.KVL"), defaultFile(), OldChosen);
    EXPECT_EQ(tree.read("projects/new.KVL"), OldChosen);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldChosen);
}

TEST_F(SaveProjectFilesTest, SavingUnderTheDefaultFilesOwnNameWritesItWhole) {
    // Chosen and default are the same path here, so writing one must not spoil or remove the
    // other.
    SaveProjectFiles(defaultFile(), defaultFile(), Saved);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
    EXPECT_EQ(test::namesIn(tree.path("app")), std::vector<std::string>{"Korvalinde.KVL"});
}

TEST_F(SaveProjectFilesTest, AChosenFileThatCannotBeOpenedStopsBeforeTheDefaultFile) {
    tree.folder("projects/a folder.KVL");
    struct Row {
        const char* name;
        std::string chosen;
    };
    // The last row ends in a separator, which leaves an existing folder and an empty file name.
    const Row rows[] = {
        {"its folder is missing", tree.path("missing/mine.KVL")},
        {"it is a folder", tree.path("projects/a folder.KVL")},
        {"it names no file", tree.path("projects") + fs::FolderSeparator},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SaveProjectFiles(row.chosen, defaultFile(), Saved);
        EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldDefault);
        // A failed save must not create the missing folder on its way.
        EXPECT_FALSE(tree.exists("missing"));
        EXPECT_EQ(test::namesIn(tree.path("projects")),
                  (std::vector<std::string>{"a folder.KVL", "mine.KVL"}));
    }
}

TEST(ReadProjectFile, AFolderOrAMissingFileReadsAsNoLines) {
    test::TempTree tree;
    tree.folder("folder.KVL");
    for (const char* name : {"folder.KVL", "missing.KVL"}) {
        SCOPED_TRACE(name);
        // Starts false, so a true afterwards can only have come from the call.
        bool failed = false;
        EXPECT_EQ(ReadProjectFile(tree.path(name), "Korvalinde.KVL", failed).count, 0);
        EXPECT_TRUE(failed);
    }
}

} // namespace
} // namespace kvl
