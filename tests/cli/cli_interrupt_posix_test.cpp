// An interrupt in the middle of an update of many files: the run stops as the stop button stops it.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/cli_process.h"
#include "faults/fault_control.h"
#include "fs/fs.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 100);
const fs::FileTime New = timeAt(1'700'000'000, 200);
constexpr int Folders = 20;
constexpr int FilesPerFolder = 100;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> relativeFiles() {
    std::vector<std::string> out;
    for (int folder = 0; folder < Folders; ++folder)
        for (int file = 0; file < FilesPerFolder; ++file)
            out.push_back("d" + std::to_string(folder) + "/f" + std::to_string(file) + ".bin");
    return out;
}

std::string newBytes(const std::string& relative) {
    return "new " + relative + std::string(16 * 1024, 'n');
}

TEST(CommandLineInterrupt, StopsAfterTheFileInHandWithTheStopLineLastAndNoHalfWrittenFile) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        TempTree tree;
        for (const std::string& relative : relativeFiles()) {
            tree.file("src/" + relative, newBytes(relative), New);
            tree.file("dst/" + relative, "old", Old);
        }
        CliCall call;
        call.arguments = {"update", "--report=" + tree.path("report.txt"), tree.path("src"),
                          tree.path("dst")};
        // The program stops itself halfway through the 600th copy of a source file.
        call.withFaultShim = true;
        call.environment = {"KVL_FAULT=copy_file_range:4:0:599:1:" + tree.path("src/")};
        CliProcess process(call);
        ASSERT_TRUE(process.waitUntilStopped());
        process.sendSignal(signal);
        process.sendSignal(SIGCONT);

        CliResult result = process.finish();

        EXPECT_EQ(result.status, 3);
        std::vector<std::string> lines = linesOf(result.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "!!用户中断!!");
        lines.pop_back();
        std::set<std::string> reported;
        for (const std::string& line : lines) {
            ASSERT_TRUE(line.starts_with("√更新正确 " + tree.path("src/"))) << line;
            reported.insert(line.substr(line.find(' ') + 1 + tree.path("src/").size()));
        }
        EXPECT_GT(reported.size(), 0u);
        EXPECT_LT(reported.size(), relativeFiles().size());
        for (const std::string& relative : relativeFiles()) {
            SCOPED_TRACE(relative);
            bool copied = reported.count(relative) != 0;
            EXPECT_EQ(tree.read("dst/" + relative), copied ? newBytes(relative) : "old");
            EXPECT_EQ(tree.facts("dst/" + relative).modified, copied ? New : Old);
        }
        for (int folder = 0; folder < Folders; ++folder) {
            auto entries = std::filesystem::directory_iterator(tree.path("dst/d" + std::to_string(folder)));
            EXPECT_EQ(std::distance(begin(entries), end(entries)), FilesPerFolder)
                << "a temporary file is left";
        }
        EXPECT_EQ(tree.read("report.txt"), result.out);
    }
}

// A large file copied while the files of the folder before it are looked at: Ctrl+C in the middle of its copy
// ends the copy within a piece, whichever thread makes it.
TEST(CommandLineInterrupt, InTheMiddleOfALargeCopyEndsItThereAndLeavesNothingOfIt) {
    TempTree tree;
    for (int file = 0; file < 200; ++file) {
        const std::string relative = "a/f" + std::to_string(file);
        tree.file("src/" + relative, relative, New);
        tree.file("dst/" + relative, relative, New);
    }
    tree.file("src/b/big", std::string(3 * fs::CopyPiece, 'b'), New);
    tree.folder("dst/b");
    const std::string pause = tree.path("paused");
    const std::string strikes = tree.path("strikes");
    CliCall call;
    call.arguments = {"update", tree.path("src"), tree.path("dst")};
    call.withFaultShim = true;
    call.environment = {"KVL_FAULT=copy_file_range:9:0:0:0:" + tree.path("src/b/big"),
                        "KVL_FAULT_PAUSE=" + pause, "KVL_FAULT_STRIKES=" + strikes};
    CliProcess process(call);
    const long held = faults::pausedThread(pause);
    ASSERT_NE(held, 0) << "the copy was not held";
    // The signal goes to the thread held, so that its handler has run before that thread goes on.
    ASSERT_EQ(::syscall(SYS_tgkill, process.pid(), held, SIGINT), 0);
    // A worker held goes on once the stop has reached the workers: the others have ended by then, and only
    // the run's thread is left beside it.
    if (held != process.pid()) {
        ASSERT_GT(faults::threadsNamedAs(process.pid(), held), 2u) << "one worker alone cannot show the stop";
        EXPECT_TRUE(faults::awaitThreadsNamedAsAtMost(process.pid(), held, 2));
    }
    faults::resume(pause);

    CliResult result = process.finish();

    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "!!用户中断!!\n");
    EXPECT_EQ(tree.read("strikes"), "1\n") << "the copy went on after the stop";
    EXPECT_TRUE(std::filesystem::is_empty(tree.path("dst/b")));
}

} // namespace
} // namespace kvl::test
