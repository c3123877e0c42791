// Kept versions through the command line: the replaced target is always found, under its place or in the
// run's versions folder, whatever call the program is killed at; the walks never see the versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <vector>

#include "cli/cli_process.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = {1'600'000'000, 100};
const fs::FileTime New = {1'700'000'000, 200};

// The kept copies of sub/doc.txt, one per run folder.
std::vector<std::string> keptCopies(const TempTree& tree) {
    std::vector<std::string> kept;
    std::filesystem::path versions = tree.path("dst/.korvalinde-versions");
    if (!std::filesystem::is_directory(versions))
        return kept;
    for (const auto& run : std::filesystem::directory_iterator(versions)) {
        std::filesystem::path file = run.path() / "sub" / "doc.txt";
        if (std::filesystem::exists(file))
            kept.push_back(
                tree.read("dst/.korvalinde-versions/" + run.path().filename().string() + "/sub/doc.txt"));
    }
    return kept;
}

void makePair(const TempTree& tree) {
    tree.file("src/sub/doc.txt", "new bytes", New);
    tree.file("dst/sub/doc.txt", "old bytes", Old);
}

CliCall update(const TempTree& tree, std::vector<std::string> more = {}) {
    CliCall call;
    call.arguments = {"update", "--keep-versions=30"};
    call.arguments.insert(call.arguments.end(), more.begin(), more.end());
    call.arguments.push_back(tree.path("src"));
    call.arguments.push_back(tree.path("dst"));
    return call;
}

TEST(CommandLineVersions, ReplacedTargetIsKeptInTheRunsFolderAndNoWalkSeesIt) {
    TempTree tree;
    makePair(tree);
    CliResult result = runCli(update(tree));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "√更新正确 " + tree.path("src/sub/doc.txt") + "\n");
    EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new bytes");
    EXPECT_EQ(keptCopies(tree), std::vector<std::string>{"old bytes"});
    auto run = std::filesystem::directory_iterator(tree.path("dst/.korvalinde-versions"))->path();
    EXPECT_EQ(tree.facts("dst/.korvalinde-versions/" + run.filename().string() + "/sub/doc.txt").modified,
              Old);
    EXPECT_TRUE(std::regex_match(run.filename().string(), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}")))
        << run;

    // A check finds the trees the same; a swap copies no version back into the source.
    CliResult check = runCli({.arguments = {"check", tree.path("src"), tree.path("dst")}});
    EXPECT_EQ(check.status, 0) << check.out;
    tree.file("dst/only.txt", "x", New);
    CliCall back;
    back.arguments = {"update", "--keep-versions=30", tree.path("dst"), tree.path("src")};
    CliResult swap = runCli(back);
    EXPECT_EQ(swap.status, 0) << swap.err;
    EXPECT_EQ(swap.out, "√更新正确 " + tree.path("dst/only.txt") + "\n");
    EXPECT_FALSE(std::filesystem::exists(tree.path("src/.korvalinde-versions")));
}

TEST(CommandLineVersions, AKillAtAnyStepLeavesTheOldBytesFound) {
    struct Row {
        const char* fault;
        bool replaced;
    };
    // Before the old file is linked into the versions folder; between that link and the rename.
    const Row rows[] = {{"linkat:6:0:0:1:doc.txt", false}, {"renameat:6:0:0:1:doc.txt", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempTree tree;
        makePair(tree);
        CliCall call = update(tree);
        call.withFaultShim = true;
        call.environment = {std::string("KVL_FAULT=") + row.fault};
        CliResult result = runCli(call);
        ASSERT_EQ(result.signal, SIGKILL) << result.err;
        std::vector<std::string> found = keptCopies(tree);
        found.push_back(tree.read("dst/sub/doc.txt"));
        EXPECT_NE(std::find(found.begin(), found.end(), "old bytes"), found.end());

        // The next update heals what the kill left, and keeps the old file still.
        CliResult healed = runCli(update(tree));
        EXPECT_EQ(healed.status, 0) << healed.err;
        EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new bytes");
        std::vector<std::string> kept = keptCopies(tree);
        EXPECT_NE(std::find(kept.begin(), kept.end(), "old bytes"), kept.end());
    }
}

TEST(CommandLineVersions, AVersionsFolderThatCannotBeMadeLeavesTheTargetWithItsPrompt) {
    TempTree tree;
    makePair(tree);
    tree.file("dst/.korvalinde-versions", "a name in the way", Old);
    CliResult result = runCli(update(tree));
    EXPECT_EQ(result.out, "×更新出错!!! " + tree.path("src/sub/doc.txt") + "\n");
    EXPECT_NE(result.err.find("错误1002#,旧版本无法保留"), std::string::npos) << result.err;
    EXPECT_EQ(tree.read("dst/sub/doc.txt"), "old bytes");
    EXPECT_EQ(tree.facts("dst/sub/doc.txt").modified, Old);
}

} // namespace
} // namespace kvl::test
