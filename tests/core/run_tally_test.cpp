// The tally a run keeps for a front end's progress display: what it looked at, what it copied, where it is.
#include <gtest/gtest.h>

#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000);
const fs::FileTime New = timeAt(1'700'000'000);

// One file for each outcome: a is newer in the source, b is the same on both sides, c is newer in
// the target and d is missing there. An update therefore copies a and d.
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
    struct Row {
        const char* name;
        void (*run)(const RunContext&);
        std::uint64_t copied;
        std::uint64_t bytes;
    };
    // The update copies 5 bytes of a.txt and 7 of d.txt. The check looks at the same four files
    // but copies none.
    for (const Row& row : {Row{"update", UpdateTree, 2, 5 + 7}, Row{"check", CheckTree, 0, 0}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        makeTrees(trees);
        RunTally tally;

        row.run({trees.roots, trees.window, trees.desktop, &tally});

        EXPECT_EQ(tally.filesLookedAt, 4u);
        EXPECT_EQ(tally.filesCopied, row.copied);
        EXPECT_EQ(tally.bytesCopied, row.bytes);
        // The folder is not cleared at the end; it stays at the last one walked.
        EXPECT_EQ(tally.folder, trees.source("sub/"));
    }
}

// In the source b.txt is a folder, in the target a file of that name blocks it. So inner.txt is
// never counted, and only a.txt with its 3 bytes remains.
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
