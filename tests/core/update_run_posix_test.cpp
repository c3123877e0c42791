#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'111);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'222);

TEST(UpdateRun, IgnoreAndDeclineGiveTheNotCopiedLineAndTheRunGoesOn) {
    Trees trees;
    trees.tree.file("src/a.txt", "a", T2);
    trees.tree.file("src/b.txt", "b", T2);
    trees.tree.file("src/c.txt", "c", T2);
    trees.tree.folder("dst/a.txt/blocked");
    trees.tree.file("dst/b.txt", "old", T1);
    ASSERT_EQ(::chmod(trees.tree.path("dst/b.txt").c_str(), 0444), 0);
    trees.desktop.answer(Answer::Ignore);
    trees.desktop.answer(Answer::Cancel);

    trees.update();

    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("×更新出错!!! ", trees.source("a.txt")),
                                                              line("×更新出错!!! ", trees.source("b.txt")),
                                                              line("√更新正确 ", trees.source("c.txt"))}));
    EXPECT_EQ(trees.tree.read("dst/b.txt"), "old");
}

} // namespace
} // namespace kvl::test
