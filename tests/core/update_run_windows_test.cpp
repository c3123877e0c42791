#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update_fixture.h"
#include "windows_test_support.h"

namespace kvl::test {
namespace {

using Lines = std::vector<std::string>;

const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'100);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'200);

TEST(WindowsUpdateRun, CopiesHiddenAndSystemFilesAsksForProtectedTargetsAndLeavesTheTreesAgreeing) {
    Trees trees;
    trees.tree.file("src/hidden.txt", "h", T2);
    setAttributes(trees.source("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    trees.tree.file("src/sub/system.txt", "s", T2);
    setAttributes(trees.source("sub\\system.txt"), FILE_ATTRIBUTE_SYSTEM);
    trees.tree.file("src/archive.txt", "new", T2);
    trees.tree.file("dst/archive.txt", "old", T1);
    setAttributes(trees.target("archive.txt"), FILE_ATTRIBUTE_ARCHIVE);
    trees.tree.file("src/protected.txt", "new", T2);
    trees.tree.file("dst/protected.txt", "old", T1);
    setAttributes(trees.target("protected.txt"), FILE_ATTRIBUTE_HIDDEN);
    trees.tree.file("src/declined.txt", "new", T2);
    trees.tree.file("dst/declined.txt", "old", T1);
    setAttributes(trees.target("declined.txt"), FILE_ATTRIBUTE_READONLY);
    trees.desktop.answer(Answer::Cancel);
    trees.desktop.answer(Answer::Ok);

    trees.update();

    EXPECT_EQ(
        trees.window.lines(),
        (Lines{"√更新正确 " + trees.source("archive.txt"), "×更新出错!!! " + trees.source("declined.txt"),
               "√更新正确 " + trees.source("hidden.txt"), "√更新正确 " + trees.source("protected.txt"),
               "√更新正确 " + trees.source("sub\\system.txt")}));
    ASSERT_EQ(trees.desktop.messages.size(), 2u);
    EXPECT_EQ(trees.desktop.messages[0].text, attributeText(trees.target("declined.txt")));
    EXPECT_EQ(trees.desktop.messages[1].text, attributeText(trees.target("protected.txt")));
    EXPECT_EQ(trees.tree.read("dst/declined.txt"), "old");
    EXPECT_EQ(attributesOf(trees.target("hidden.txt")) & 7u, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(attributesOf(trees.target("sub\\system.txt")) & 7u, DWORD{FILE_ATTRIBUTE_SYSTEM});

    // Every copy carries its source's time to the tick: only the declined file still differs.
    trees.check();
    EXPECT_EQ(trees.window.lines(),
              Lines{trees.source("declined.txt") + " 时间> " + trees.target("declined.txt")});
    setAttributes(trees.target("declined.txt"), FILE_ATTRIBUTE_NORMAL);
}

// Trees that come from other systems hold names Win32 would read as devices or as other names.
TEST(WindowsUpdateRun, NamesWin32WouldReadOtherwiseAreCopiedAsTheFilesAndFoldersTheyName) {
    Trees trees;
    LongTreeRemoval removeSource(trees.tree.path("src"));
    LongTreeRemoval removeTarget(trees.tree.path("dst"));
    const std::vector<std::string> names = {"CON", "aux.c", "nul.txt", "trailing dot.", "trailing blank "};
    const std::vector<std::string> folders = {"aux", "dot folder."};
    for (const std::string& folder : folders)
        if (!makeLiteralFolder(trees.source(folder)))
            GTEST_SKIP() << "no folder named \"" << folder << "\" could be made here";
    std::vector<std::string> files = names;
    for (const std::string& folder : folders)
        files.push_back(folder + "\\inner.txt");
    for (const std::string& name : files) {
        if (!makeLiteralFile(trees.source(name), name))
            GTEST_SKIP() << "no file named \"" << name << "\" could be made here";
        ASSERT_EQ(fs::setModifiedTime(trees.source(name), T2), 0) << name;
    }

    trees.update();

    Lines copied;
    for (const char* name : {"aux.c", "CON", "nul.txt", "trailing blank ", "trailing dot.", "aux\\inner.txt",
                             "dot folder.\\inner.txt"})
        copied.push_back("√更新正确 " + trees.source(name));
    EXPECT_EQ(trees.window.lines(), copied);
    EXPECT_EQ(namesIn(trees.tree.path("dst")), namesIn(trees.tree.path("src")));
    for (const std::string& name : files) {
        fs::FileFacts facts;
        ASSERT_EQ(fs::readFacts(trees.target(name), facts), 0) << name;
        EXPECT_EQ(facts.length, name.size()) << name;
        EXPECT_EQ(facts.modified, T2) << name;
    }
    trees.desktop.answer(Answer::Ok);
    trees.check();
    EXPECT_TRUE(trees.window.lines().empty());
}

} // namespace
} // namespace kvl::test
