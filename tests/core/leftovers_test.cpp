// Temporary files a killed update left behind: the next update removes them, and only them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

// Spelled out rather than made by the layer, so that a change of the pattern is caught.
const std::string Leftover = ".kvl-0123456789abcdef.tmp";

TEST(Leftovers, OnlyTheLayersOwnNamesThatTheSourceLacksAreRemoved) {
    const std::vector<std::string> lookAlikes = {
        ".kvl-0123456789abcde.tmp",      ".kvl-0123456789abcdef0.tmp", ".kvl-0123456789abcdeg.tmp",
        ".kvl-0123456789abcdef.tmp~",    "kvl-0123456789abcdef.tmp",   ".kvl_0123456789abcdef.tmp",
        ".kvl-0123456789abcdef.tmp.tmp",
    };
    Trees trees;
    trees.tree.file("src/f", "new", New);
    trees.tree.file("dst/f", "old", Old);
    trees.tree.file("dst/" + Leftover, "a copy cut short", New);
    trees.tree.file("dst/sub/" + Leftover, "another", New);
    trees.tree.file("src/sub/g", "g", New);
    for (const std::string& name : lookAlikes)
        trees.tree.file("dst/" + name, "the user's", Old);
    // A name the source has is the user's, whatever it looks like: compared and copied like any other.
    const std::string held = ".kvl-fedcba9876543210.tmp";
    trees.tree.file("src/" + held, "held", New);
    trees.tree.file("dst/" + held, "held", New);
    trees.tree.folder("dst/.kvl-00000000000000aa.tmp");
    trees.tree.file("dst/only-target/" + Leftover, "not visited", New);

    trees.update();

    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source("f")),
                                                              line("√更新正确 ", trees.source("sub/g"))}));
    EXPECT_FALSE(trees.tree.exists("dst/" + Leftover));
    EXPECT_FALSE(trees.tree.exists("dst/sub/" + Leftover));
    for (const std::string& name : lookAlikes) {
        SCOPED_TRACE(name);
        EXPECT_EQ(trees.tree.read("dst/" + name), "the user's");
    }
    EXPECT_EQ(trees.tree.read("dst/" + held), "held");
    EXPECT_TRUE(trees.tree.exists("dst/.kvl-00000000000000aa.tmp")) << "a folder is never ours";
    EXPECT_TRUE(trees.tree.exists("dst/only-target/" + Leftover)) << "only folders the update visits";
}

TEST(Leftovers, ACheckLeavesThemAlone) {
    Trees trees;
    trees.tree.file("src/f", "same", Old);
    trees.tree.file("dst/f", "same", Old);
    trees.tree.file("dst/" + Leftover, "a copy cut short", New);
    trees.desktop.answer(Answer::Ok);

    trees.check();

    EXPECT_TRUE(trees.window.lines().empty());
    EXPECT_TRUE(trees.tree.exists("dst/" + Leftover));
}

} // namespace
} // namespace kvl::test
