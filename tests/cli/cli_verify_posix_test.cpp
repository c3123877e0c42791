// Verified copies through the command line: a copy that the device hands back changed fails with its prompt
// and leaves the old target, and without --verify nothing is read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_process.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// New lies 100,000,000 seconds after Old, so the source counts as the newer side and the modified
// time of a target tells which of the two files lies there.
const fs::FileTime Old = {1'600'000'000, 100};
const fs::FileTime New = {1'700'000'000, 200};
// 64 << 20 is 67,108,864 bytes, so the middle that the helpers below write at lies at 32 MiB.
constexpr off_t SparseLength = 64 << 20;

// A source of 64 MiB that is one hole but for a few bytes in its middle.
void makeSparseSource(const TempTree& tree) {
    // Created empty so that the writes below alone decide where data lies. Its New time is lost to
    // them and is set again at the end.
    tree.file("src/doc.txt", "", New);
    int fd = ::open(tree.path("src/doc.txt").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Writing at 32 MiB into an empty file leaves everything before it a hole and makes the file
    // 32 MiB and 6 bytes long.
    ASSERT_EQ(::pwrite(fd, "middle", 6, SparseLength / 2), 6);
    // Lengthening by ftruncate allocates no data, so the second half becomes a hole too. It has to
    // follow the write, which ends far short of the full length.
    ASSERT_EQ(::ftruncate(fd, SparseLength), 0);
    ::close(fd);
    // The first entry is the access time, the second the modified time. They are set last because
    // each write and the ftruncate stamp the file with the current time.
    struct timespec times[2] = {{New.seconds, New.nanoseconds}, {New.seconds, New.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.path("src/doc.txt").c_str(), times, 0), 0);
}

// Builds the expected content in memory, holes as zero bytes, rather than reading it from the
// source, so the comparison does not lean on the file the program copied.
std::string sparseBytes() {
    std::string bytes(SparseLength, '\0');
    bytes.replace(SparseLength / 2, 6, "middle");
    return bytes;
}

// Gives -1 when the file is missing or empty, since the extraction then leaves the variable alone.
// A row that expects 0 therefore passes only if a count was really written, not when the shim
// never ran.
int strikesIn(const std::string& path) {
    std::ifstream in(path);
    int strikes = -1;
    in >> strikes;
    return strikes;
}

TEST(CommandLineVerify, ACopyReadBackChangedFailsAndKeepsTheOldTarget) {
    struct Row {
        const char* name;
        bool verify;
        bool sparse;
        const char* fault; // KVL_FAULT without its path, which is the target folder's
        // The count the shim must report. It tells a read-back that happened and matched (1) from
        // one that never took place (0), which the copied result alone cannot show.
        int strikes;
        bool copied;
    };
    // The flip strikes every read of the target folder's files: a read-back is the only one.
    const Row rows[] = {
        {"verify on, the bytes come back", true, false, "pread:7:0:0:0:", 1, true},
        {"verify on, one byte comes back flipped", true, false, "pread:8:0:0:1:", 1, false},
        {"verify off, the flip armed", false, false, "pread:8:0:0:0:", 0, true},
        {"verify on, a sparse source", true, true, "pread:7:0:0:0:", 1, true},
        {"verify on, a sparse source flipped", true, true, "pread:8:0:0:1:", 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        const std::string oldBytes = "old bytes";
        tree.file("dst/doc.txt", oldBytes, Old);
        if (row.sparse)
            makeSparseSource(tree);
        else
            tree.file("src/doc.txt", "new bytes, read back", New);
        // Taken before the run, so a source altered by the update could not pass as the expected
        // content.
        const std::string newBytes = row.sparse ? sparseBytes() : tree.read("src/doc.txt");
        CliCall call;
        call.arguments = {"update"};
        if (row.verify)
            call.arguments.push_back("--verify");
        call.arguments.push_back(tree.path("src"));
        call.arguments.push_back(tree.path("dst"));
        call.withFaultShim = true;
        const std::string strikes = tree.path("strikes");
        // The fault string ends in a colon and the target folder completes it, which keeps reads
        // of the source from counting as strikes.
        call.environment = {std::string("KVL_FAULT=") + row.fault + tree.path("dst/"),
                            "KVL_FAULT_STRIKES=" + strikes};

        CliResult result = runCli(call);

        // The sparse rows expect a single strike as well: one read covers the few bytes in the
        // middle, and the 64 MiB of holes cost no further ones.
        EXPECT_EQ(strikesIn(strikes), row.strikes);
        if (row.copied) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.out, "√更新正确 " + tree.path("src/doc.txt") + "\n");
            EXPECT_EQ(result.err, "");
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a
            // mismatch, and in the sparse rows each is 64 MiB long.
            EXPECT_TRUE(tree.read("dst/doc.txt") == newBytes);
            EXPECT_EQ(tree.facts("dst/doc.txt").modified, New);
        } else {
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "×更新出错!!! " + tree.path("src/doc.txt") + "\n");
            EXPECT_EQ(result.err,
                      tree.path("dst/doc.txt") + ": 错误1001#,复制后校验不一致 请选择是否重试?\n");
            EXPECT_EQ(tree.read("dst/doc.txt"), oldBytes);
            EXPECT_EQ(tree.facts("dst/doc.txt").modified, Old);
        }
        if (row.sparse) {
            struct stat copy {};
            ASSERT_EQ(::stat(tree.path("dst/doc.txt").c_str(), &copy), 0);
            if (row.copied) {
                // st_blocks counts units of 512 bytes. The limit is 16 MiB: a copy with its holes
                // needs only the blocks around the middle, while a filled one would take about 64
                // MiB.
                EXPECT_LT(copy.st_blocks * 512, SparseLength / 4) << "the holes were filled";
            }
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(tree.path("dst")))
            left.push_back(entry.path().filename().string());
        // The target's own name must be the only one left, so neither a temporary of the copy nor
        // a lock file outlives the run, whether the copy was placed or refused.
        EXPECT_EQ(left, std::vector<std::string>{"doc.txt"});
    }
}

// A folder of many files, where copies are otherwise made ahead of their turn: each one is read back.
TEST(CommandLineVerify, EveryCopyOfABigFolderIsReadBack) {
    TempTree tree;
    // Numbering from 100 keeps every name at three digits, f100 to f139, so name order equals
    // number order and the output can be compared as one string.
    constexpr int Files = 40;
    for (int i = 0; i < Files; ++i)
        tree.file("src/f" + std::to_string(100 + i), "new bytes " + std::to_string(i), New);
    tree.folder("dst");
    CliCall call;
    call.arguments = {"update", "--verify", tree.path("src"), tree.path("dst")};
    call.withFaultShim = true;
    // With 0 as the last number the flip has no limit and strikes each read-back. A copy that
    // skipped its read-back would be placed and would show up as a success line.
    call.environment = {"KVL_FAULT=pread:8:0:0:0:" + tree.path("dst/")};

    CliResult result = runCli(call);

    EXPECT_EQ(result.status, 2);
    std::string failed;
    for (int i = 0; i < Files; ++i)
        failed += "×更新出错!!! " + tree.path("src/f" + std::to_string(100 + i)) + "\n";
    EXPECT_EQ(result.out, failed);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("dst")))
        left.push_back(entry.path().filename().string());
    // The target began empty, so a failed copy must leave neither a file nor a temporary.
    EXPECT_EQ(left, std::vector<std::string>{});
}

// Copies made ahead are read back several at a time: one of them handed back changed fails alone, keeping its
// old target, while the others are placed.
TEST(CommandLineVerify, OneCopyReadBackChangedAmongManyFailsAlone) {
    TempTree tree;
    constexpr int Files = 60;
    auto name = [](int i) { return "f" + std::to_string(100 + i); };
    for (int i = 0; i < Files; ++i) {
        // Each file has bytes of its own, so a copy placed under another file's name would be
        // noticed.
        tree.file("src/" + name(i), "new bytes " + std::to_string(i), New);
        tree.file("dst/" + name(i), "old " + std::to_string(i), Old);
    }
    CliCall call;
    call.arguments = {"update", "--verify", tree.path("src"), tree.path("dst")};
    call.withFaultShim = true;
    const std::string strikes = tree.path("strikes");
    // Each small copy is read back once: the twentieth read-back comes back flipped.
    call.environment = {"KVL_FAULT=pread:8:0:19:1:" + tree.path("dst/"), "KVL_FAULT_STRIKES=" + strikes};

    CliResult result = runCli(call);

    EXPECT_EQ(strikesIn(strikes), 1);
    EXPECT_EQ(result.status, 2);
    std::string lines;
    std::vector<int> failed;
    // Which file meets the twentieth read-back is not fixed when several are read at a time. The
    // loop finds it by its old bytes and builds the expected output from that, still in name
    // order.
    for (int i = 0; i < Files; ++i) {
        const std::string source = tree.path("src/" + name(i));
        if (tree.read("dst/" + name(i)) == "old " + std::to_string(i)) {
            failed.push_back(i);
            lines += "×更新出错!!! " + source + "\n";
            EXPECT_EQ(tree.facts("dst/" + name(i)).modified, Old);
        } else {
            lines += "√更新正确 " + source + "\n";
            EXPECT_EQ(tree.read("dst/" + name(i)), "new bytes " + std::to_string(i));
            EXPECT_EQ(tree.facts("dst/" + name(i)).modified, New);
        }
    }
    // Must stop the test on failure, because failed[0] is used below.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(result.out, lines);
    EXPECT_EQ(result.err,
              tree.path("dst/" + name(failed[0])) + ": 错误1001#,复制后校验不一致 请选择是否重试?\n");
    std::size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("dst"))) {
        // All file names start with f, so a leftover lock file or other dotted name fails here,
        // and the count after the loop catches a missing or extra file.
        EXPECT_EQ(entry.path().filename().string().rfind('f', 0), 0u) << entry.path();
        ++left;
    }
    EXPECT_EQ(left, static_cast<std::size_t>(Files));
}

// A project's setting verifies where the command line does not ask; --verify verifies whatever it says.
TEST(CommandLineVerify, AProjectThatVerifiesIsHonouredWithoutTheOption) {
    struct Row {
        const char* name;
        const char* settings; // the project's lines after the third
        bool option;
        bool verified;
    };
    const Row rows[] = {
        {"the project verifies", "VerifyCopies=1\r\n", false, true},
        {"the project does not", "", false, false},
        {"the option over a project that does not", "", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.file("src/doc.txt", "new bytes", New);
        tree.file("dst/doc.txt", "old bytes", Old);
        // The project's three fixed lines are its signature, the source and the target, each ended
        // by CR LF. The row's setting, if it has one, becomes the fourth.
        tree.file("pair.KVL",
                  "Korvalinde.KVL\r\n" + tree.path("src/") + "\r\n" + tree.path("dst/") + "\r\n" +
                      row.settings,
                  Old);
        CliCall call;
        call.arguments = {"update", "--project", tree.path("pair.KVL")};
        if (row.option)
            call.arguments.push_back("--verify");
        call.withFaultShim = true;
        const std::string strikes = tree.path("strikes");
        // The armed flip makes verification visible from outside: a run that reads back meets it,
        // fails and keeps the old bytes, while one that does not never touches it and copies
        // normally.
        call.environment = {"KVL_FAULT=pread:8:0:0:1:" + tree.path("dst/"), "KVL_FAULT_STRIKES=" + strikes};

        CliResult result = runCli(call);

        EXPECT_EQ(strikesIn(strikes), row.verified ? 1 : 0);
        EXPECT_EQ(result.status, row.verified ? 2 : 0) << result.err;
        EXPECT_EQ(tree.read("dst/doc.txt"), row.verified ? "old bytes" : "new bytes");
    }
}

} // namespace
} // namespace kvl::test
