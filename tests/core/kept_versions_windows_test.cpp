// Kept versions on Windows: a hidden folder of runs below the target root, removed past its days without
// going through a reparse point, and put back by a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/version_restore.h"
#include "update_fixture.h"
#include "windows_test_support.h"

namespace kvl::test {
namespace {

using Lines = std::vector<std::string>;

// The nanoseconds are whole multiples of 100 because NTFS stores file times in 100 ns steps; a
// finer value would come back rounded, and the exact comparisons with T1 below would fail.
const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'100);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'200);

// Builds a run folder name for a moment `days` × 86,400 seconds ago, so 40 gives 3,456,000 seconds
// back, written in local time. The time part has no colons, since Windows allows none in a file
// name.
std::string stampDaysAgo(int days) {
    std::time_t start = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60;
    std::tm local{};
    localtime_s(&local, &start);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H%M%S", &local);
    return text.data();
}

// Thirty days is the limit the ages below are chosen around: runs stamped 40 and 50 days ago are
// past it, one stamped 10 days ago is not.
void updateKeeping(Trees& trees) {
    UpdateTree({.roots = trees.roots,
                .window = trees.window,
                .prompt = trees.desktop,
                .readers = trees.readers,
                .keepVersionsDays = 30});
}

// Directory iteration has no promised order, so the names are sorted; with year first and fixed
// widths, stamps sort oldest to newest. Every entry is returned, stamped or not, and a missing
// versions folder throws.
std::vector<std::string> runNames(const Trees& trees) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(trees.tree.path("dst/.korvalinde-versions")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The target is older and differs in content, so an update has to replace it and has something to
// keep.
void makePair(Trees& trees) {
    trees.tree.file("src/sub/doc.txt", "new", T2);
    trees.tree.file("dst/sub/doc.txt", "old", T1);
}

TEST(WindowsKeptVersions, AReplacedTargetIsKeptInAHiddenFolderThatNoWalkSees) {
    Trees trees;
    makePair(trees);

    updateKeeping(trees);

    EXPECT_EQ(trees.window.lines(), Lines{"√更新正确 " + trees.source("sub\\doc.txt")});
    EXPECT_EQ(trees.tree.read("dst/sub/doc.txt"), "new");
    EXPECT_TRUE(attributesOf(trees.target(".korvalinde-versions")) & FILE_ATTRIBUTE_HIDDEN);
    const std::vector<std::string> runs = runNames(trees);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(trees.tree.read("dst/.korvalinde-versions/" + runs[0] + "/sub/doc.txt"), "old");
    EXPECT_EQ(trees.tree.facts("dst/.korvalinde-versions/" + runs[0] + "/sub/doc.txt").modified, T1);

    trees.desktop.answer(Answer::Ok);
    trees.check();
    EXPECT_TRUE(trees.window.lines().empty());
    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
}

TEST(WindowsKeptVersions, RunFoldersPastTheirDaysAreRemovedWithoutGoingThroughAReparsePoint) {
    Trees trees;
    makePair(trees);
    trees.tree.file("outside/keep.txt", "not ours", T1);
    const std::string old = stampDaysAgo(40);
    const std::string held = stampDaysAgo(50);
    const std::string young = stampDaysAgo(10);
    const std::string V = "dst/.korvalinde-versions/";
    // Two obstacles in the expired run: Windows refuses to delete a file while it is read-only,
    // and a removal that followed the link would empty `outside`.
    trees.tree.file(V + old + "/sub/read-only.txt", "kept", T1);
    setAttributes(trees.tree.path(V + old + "/sub/read-only.txt"), FILE_ATTRIBUTE_READONLY);
    const bool linked = makeFolderLink(trees.tree.path("outside"), trees.tree.path(V + old + "/sub/out"));
    trees.tree.file(V + held + "/open.txt", "held", T1);
    trees.tree.file(V + young + "/a.txt", "young", T1);
    trees.tree.file(V + "no stamp/a.txt", "not a run", T1);
    // Held until the test ends, so this expired run can't be removed. Being declared after
    // `trees`, the handle is closed before `trees` is destroyed.
    HeldOpen open(trees.tree.path(V + held + "/open.txt"));

    updateKeeping(trees);

    EXPECT_EQ(trees.window.lines(),
              (Lines{"√更新正确 " + trees.source("sub\\doc.txt"),
                     "×旧版本文件夹无法删除!!! " + trees.target(".korvalinde-versions\\" + held)}));
    std::set<std::string> left;
    for (const std::string& name : runNames(trees))
        left.insert(name);
    EXPECT_EQ(left.count(old), 0u);
    EXPECT_EQ(left.count(held), 1u);
    EXPECT_EQ(left.count(young), 1u);
    EXPECT_EQ(left.count("no stamp"), 1u);
    // The four are `held`, `young`, "no stamp" and the run this update made for the old doc.txt.
    EXPECT_EQ(left.size(), 4u) << "the run's own folder besides them";
    EXPECT_EQ(trees.tree.read("outside/keep.txt"), "not ours");
    // Without the link the other checks still count, but the one on keep.txt proves nothing, hence
    // the note in the output.
    if (!linked)
        std::cout << NoFolderLinkReason << ": the link inside was not planted\n";
}

TEST(WindowsKeptVersions, ARestorePutsTheVersionBackAndKeepsTheFileItReplaces) {
    Trees trees;
    makePair(trees);
    trees.tree.file("src/other.txt", "other new", T2);
    trees.tree.file("dst/other.txt", "other old", T1);
    updateKeeping(trees);
    const std::string run = runNames(trees).at(0);
    EXPECT_EQ(ListKeptRuns(trees.roots.TargetRoot).at(0).files, 2u);

    // The source root stays empty, as a restore works within the target root. Only doc.txt is
    // named, so other.txt, kept in the same run, must stay at its new content.
    RestoreRun({.roots = {{}, trees.roots.TargetRoot}, .window = trees.window, .prompt = trees.desktop}, run,
               {"sub/doc.txt"});

    EXPECT_EQ(trees.window.lines(), Lines{"√已恢复旧版本 " + trees.target("sub\\doc.txt")});
    EXPECT_EQ(trees.tree.read("dst/sub/doc.txt"), "old");
    EXPECT_EQ(trees.tree.facts("dst/sub/doc.txt").modified, T1);
    EXPECT_EQ(trees.tree.read("dst/other.txt"), "other new");
    const std::vector<std::string> runs = runNames(trees);
    ASSERT_EQ(runs.size(), 2u);
    // The restore's own run must sort after the update's, even when both start within one second,
    // for `runs[1]` to hold the replaced "new".
    EXPECT_EQ(trees.tree.read("dst/.korvalinde-versions/" + runs[1] + "/sub/doc.txt"), "new");
}

} // namespace
} // namespace kvl::test
