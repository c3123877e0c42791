// One update at a time into one target: a second update while the first is held mid-copy touches nothing and
// says so; a check may run beside it; a lock file its holder left is taken over; the lock file is no entry of
// the trees.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "cli/cli_process.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 100);
const fs::FileTime New = timeAt(1'700'000'000, 200);

// Every entry below the folder with its bytes (a folder with none), read by name.
std::map<std::string, std::string> contentsOf(const TempTree& tree, const std::string& top) {
    std::map<std::string, std::string> out;
    const std::string folder = tree.path(top);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string relative = std::filesystem::relative(entry.path(), folder).string();
        out[relative] = entry.is_regular_file() ? tree.read(top + "/" + relative) : "";
    }
    return out;
}

TEST(CommandLineTargetLock, ASecondUpdateWhileTheFirstRunsTouchesNothingAndEndsWith75) {
    TempTree tree;
    tree.file("src/a.txt", "new a", New);
    tree.file("src/b.txt", "new b", New);
    tree.file("dst/b.txt", "old b", Old);
    tree.file("other/c.txt", "new c", New);
    CliCall first;
    first.arguments = {"update", tree.path("src"), tree.path("dst")};
    // Stops itself halfway through its first copy, with its lock and a temporary in the target.
    first.withFaultShim = true;
    first.environment = {"KVL_FAULT=copy_file_range:4:0:0:1:" + tree.path("src/")};
    CliProcess running(first);
    ASSERT_TRUE(running.waitUntilStopped());
    ASSERT_TRUE(std::filesystem::is_regular_file(tree.path("dst/.korvalinde-lock")));
    const auto before = contentsOf(tree, "dst");

    CliResult second = runCli({{"update", tree.path("other"), tree.path("dst")}});
    CliResult check = runCli({{"check", tree.path("src"), tree.path("dst")}});

    EXPECT_EQ(second.status, 75);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, tree.path("dst/") + ": 另一个更新正在写入目标路径,请稍后再试\n");
    EXPECT_EQ(contentsOf(tree, "dst"), before) << "the second update touched the target";
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_EQ(check.out.find(".korvalinde-lock"), std::string::npos) << check.out;

    running.sendSignal(SIGCONT);
    CliResult ended = running.finish();
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(contentsOf(tree, "dst"),
              (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "new b"}}));
}

// A lock file whose holder is gone holds nothing; one at the source root (the source is another run's
// target) is neither compared nor copied.
TEST(CommandLineTargetLock, ALeftLockFileIsTakenOverAndNeitherRootsLockIsAnEntry) {
    TempTree tree;
    tree.file("src/a.txt", "new a", New);
    tree.file("src/.korvalinde-lock", "", New);
    tree.file("dst/.korvalinde-lock", "left by a killed run", Old);

    CliResult check = runCli({{"check", tree.path("src"), tree.path("dst")}});
    CliResult update = runCli({{"update", tree.path("src"), tree.path("dst")}});

    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, tree.path("src/a.txt") + " 无对应文件 \n");
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.out, "√更新正确 " + tree.path("src/a.txt") + "\n");
    EXPECT_EQ(contentsOf(tree, "dst"), (std::map<std::string, std::string>{{"a.txt", "new a"}}));
    EXPECT_TRUE(std::filesystem::exists(tree.path("src/.korvalinde-lock")));
}

} // namespace
} // namespace kvl::test
