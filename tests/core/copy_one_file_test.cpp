#include <gtest/gtest.h>

#include <string>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime SourceTime = timeAt(1'700'000'000, 123'456'789);
const fs::FileTime OldTime = timeAt(1'600'000'000, 5);

TEST(CopyOneFile, PlainAndMissingTargetsAreCopiedWithoutAsking) {
    for (bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget ? "plain target" : "missing target");
        TempTree tree;
        tree.file("source/a.txt", "new contents", SourceTime);
        if (withTarget)
            tree.file("target/a.txt", "old", OldTime);
        else
            tree.folder("target");
        fs::Folder source = openFolder(tree.path("source"));
        fs::Folder target = openFolder(tree.path("target"));
        ScriptedDesktop desktop;

        EXPECT_EQ(CopyOneFile({source, "a.txt"}, {target, "a.txt"}, tree.path("target/a.txt"), desktop),
                  Copied);
        EXPECT_TRUE(desktop.messages.empty());
        EXPECT_EQ(tree.read("target/a.txt"), "new contents");
        EXPECT_EQ(tree.facts("target/a.txt").modified, SourceTime);
        EXPECT_EQ(namesIn(tree.path("target")), std::vector<std::string>{"a.txt"});
    }
}

} // namespace
} // namespace kvl::test
