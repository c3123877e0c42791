// The tally a run keeps for a front end's progress display: what it looked at, what it copied, where it is.
#include <gtest/gtest.h>

#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000);
const fs::FileTime New = timeAt(1'700'000'000);

void makeTrees(Trees& trees) {
    trees.tree.file("src/a.txt", "12345", New);
    trees.tree.file("dst/a.txt", "old", Old);
    trees.tree.file("src/b.txt", "same", Old);
    trees.tree.file("dst/b.txt", "same", Old);
    trees.tree.file("src/c.txt", "older", Old);
    trees.tree.file("dst/c.txt", "newer", New);
    trees.tree.file("src/sub/d.txt", "1234567", New);
}

TEST(RunTally, CountsTheFilesLookedAtAndTheFilesAndBytesCopied) {
    Trees trees;
    makeTrees(trees);
    RunTally tally;

    UpdateTree({trees.roots, trees.window, trees.desktop, &tally});

    EXPECT_EQ(tally.filesLookedAt, 4u);
    EXPECT_EQ(tally.filesCopied, 2u);
    EXPECT_EQ(tally.bytesCopied, 5u + 7u);
    EXPECT_EQ(tally.folder, trees.source("sub/"));
}

TEST(RunTally, ACheckCopiesNothing) {
    Trees trees;
    makeTrees(trees);
    RunTally tally;

    CheckTree({trees.roots, trees.window, trees.desktop, &tally});

    EXPECT_EQ(tally.filesLookedAt, 4u);
    EXPECT_EQ(tally.filesCopied, 0u);
    EXPECT_EQ(tally.bytesCopied, 0u);
    EXPECT_EQ(tally.folder, trees.source("sub/"));
}

TEST(RunTally, TheFilesOfAFolderThatCouldNotBeMadeAreNotLookedAt) {
    Trees trees;
    trees.tree.file("src/a.txt", "new", New);
    trees.tree.file("dst/a.txt", "old", Old);
    trees.tree.file("dst/b.txt", "blocks", Old);
    trees.tree.file("src/b.txt/inner.txt", "x", New);
    RunTally tally;
    trees.desktop.answer(Answer::Cancel); // the folder b.txt cannot be made

    UpdateTree({trees.roots, trees.window, trees.desktop, &tally});

    EXPECT_EQ(tally.filesLookedAt, 1u);
    EXPECT_EQ(tally.filesCopied, 1u);
    EXPECT_EQ(tally.bytesCopied, 3u);
}

} // namespace
} // namespace kvl::test
