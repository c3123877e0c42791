// What the command line writes besides the run (its report file, its two streams) and what it reads from a
// user (project files, folder names), where these are not what a careful user gives it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_process.h"
#include "support/save_targets_posix.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000);

// One line of report: a source file the target lacks.
struct OneMissing {
    OneMissing() {
        tree.file("src/a.txt", "a", Old);
        tree.folder("dst");
    }
    std::string line() const { return tree.path("src/a.txt") + " 无对应文件 \n"; }
    TempTree tree;
};

TEST(CommandLineReportFile, OnlyARegularFileIsReplacedAndEveryOtherKindIsWrittenThroughOrRefused) {
    for (const SaveTargetRow& row : SaveTargetRows) {
        SCOPED_TRACE(row.name);
        OneMissing trees;
        SaveTarget target(trees.tree, row.kind);

        CliResult result =
            runCli({{"check", "--report=" + target.path(), trees.tree.path("src"), trees.tree.path("dst")}});

        EXPECT_EQ(result.out, trees.line());
        if (row.refused) {
            EXPECT_EQ(result.status, 73);
            EXPECT_EQ(result.err, "无法写入报告文件:" + target.path() + "\n");
            EXPECT_EQ(target.received(), "");
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(target.received(), row.seen ? trees.line() : "");
        }
        target.expectKept();
    }
}

// A node of /dev/full's own device (1, 7), made in the test's folder.
std::string fullDevice(const TempTree& tree) {
    const std::string path = tree.path("full");
    EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 7)), 0);
    return path;
}

TEST(CommandLineStreams, AStreamThatCannotBeWrittenEndsTheRunWithStatus74AndSaysSoOnTheOther) {
    const std::string full = "No space left on device";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        bool outputFull; // else standard error
    };
    OneMissing trees;
    trees.tree.file("agree/src/a.txt", "a", Old);
    trees.tree.file("agree/dst/a.txt", "a", Old);
    const std::string src = trees.tree.path("src");
    const std::string dst = trees.tree.path("dst");
    const Row rows[] = {
        {"a report line", {"check", src, dst}, true},
        {"the help", {"--help"}, true},
        {"the trees-agree message",
         {"check", trees.tree.path("agree/src"), trees.tree.path("agree/dst")},
         false},
        {"a usage error", {"check", "--bogus"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliCall call{row.arguments};
        (row.outputFull ? call.outputTo : call.errorTo) = fullDevice(trees.tree);

        CliResult result = runCli(call);

        EXPECT_EQ(result.status, 74);
        if (row.outputFull) {
            EXPECT_EQ(result.err, "无法写入标准输出:" + full + "\n");
        } else {
            EXPECT_EQ(result.out, "无法写入标准错误:" + full + "\n");
        }
        std::filesystem::remove(trees.tree.path("full"));
    }
}

TEST(CommandLineStreams, AnUpdateWhoseReportCannotBeWrittenStopsCopying) {
    TempTree tree;
    constexpr int Files = 3000; // the report lines fill standard output's pieces many times over
    for (int i = 0; i < Files; ++i)
        tree.file("src/file-" + std::to_string(i) + ".txt", "x", Old);
    tree.folder("dst");
    CliCall call{{"update", tree.path("src"), tree.path("dst")}};
    call.outputTo = fullDevice(tree);

    CliResult result = runCli(call);

    EXPECT_EQ(result.status, 74);
    EXPECT_EQ(result.err, "无法写入标准输出:No space left on device\n");
    const auto copied = std::distance(std::filesystem::directory_iterator(tree.path("dst")), {});
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, Files);
}

// The sanitizer reserves terabytes of address space for its shadow, so no limit can be set under it; the
// peak resident set tells the same there.
#ifdef __SANITIZE_ADDRESS__
constexpr unsigned long long AddressSpaceLimit = 0;
#else
constexpr unsigned long long AddressSpaceLimit = 256ull << 20;
#endif

TEST(CommandLineProject, AHugeProjectFileIsRefusedAfterWhatAProjectCanHold) {
    struct Row {
        const char* name;
        std::string opening; // then zeros, sparse, to 1 GiB
        std::string err;
    };
    TempTree tree;
    tree.folder("src");
    tree.folder("dst");
    const std::string project = tree.path("huge.KVL");
    const Row rows[] = {
        {"no line end at all", "", "文件:" + project + "不是本程序保存的文件\n"},
        {"the signature, then a folder line without end", "Korvalinde.KVL\r\n",
         "文件:" + project + "不是本程序保存的文件\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ofstream(project, std::ios::binary | std::ios::trunc) << row.opening;
        std::filesystem::resize_file(project, 1ull << 30);
        CliCall call{{"check", "--project", project}};
        call.addressSpaceLimit = AddressSpaceLimit;

        CliResult result = runCli(call);

        EXPECT_EQ(result.status, 65);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
        EXPECT_LT(result.peakMemoryKiB, 200 * 1024);
    }
}

// On POSIX a blank is part of a name: "dst " is a folder of its own beside "dst".
TEST(CommandLineRoots, TrailingBlanksNameTheFolderThatHasThem) {
    TempTree tree;
    tree.file("src/a.txt", "a", Old);
    tree.folder("dst");
    tree.folder("dst ");
    tree.folder("src /none");

    CliResult update = runCli({{"update", tree.path("src"), tree.path("dst ")}});
    CliResult check = runCli({{"check", tree.path("src "), tree.path("dst")}});

    EXPECT_EQ(update.status, 0);
    EXPECT_EQ(update.out, "√更新正确 " + tree.path("src/a.txt") + "\n");
    EXPECT_EQ(tree.read("dst /a.txt"), "a");
    EXPECT_FALSE(tree.exists("dst/a.txt"));
    EXPECT_EQ(check.status, 0) << "src  holds only an empty folder";
    EXPECT_EQ(check.err, "目标文件与源文件相同,不用更新\n");
}

} // namespace
} // namespace kvl::test
