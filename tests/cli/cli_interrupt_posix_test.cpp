// An interrupt in the middle of an update of many files: the run stops as the stop button stops it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/cli_process.h"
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

} // namespace
} // namespace kvl::test
