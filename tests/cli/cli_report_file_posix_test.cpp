// --report's file is written as the run goes, not kept for its end: a process killed meanwhile leaves the
// file that was there whole, its lines so far in a temporary beside it, and never a half file under its name.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "cli/cli_process.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 100);
constexpr int Files = 1500;
constexpr int StopAtCopy = 1200;

// Long lines, so that the file's first writes are filled however far copies made ahead run before them.
std::string relative(int index) {
    return "folder-" + std::to_string(index % 10) + "/" + std::string(200, 'n') + "-" +
           std::to_string(index) + ".bin";
}

std::vector<std::filesystem::path> temporariesIn(const std::string& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".kvl-"))
            found.push_back(entry.path());
    return found;
}

TEST(CommandLineReportFile, AKillMidRunLeavesTheOldFileWholeAndTheNextRunReplacesIt) {
    struct Row {
        const char* name;
        bool fileThere;
    };
    for (const Row& row : {Row{"over an old report", true}, Row{"where there was none", false}}) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        for (int i = 0; i < Files; ++i)
            tree.file("src/" + relative(i), std::string(16 * 1024, 'n'), Old);
        tree.folder("dst");
        tree.folder("reports");
        const std::string report = tree.path("reports/report.txt");
        if (row.fileThere)
            tree.file("reports/report.txt", "the old report\n", Old);
        CliCall call{{"update", "--report=" + report, tree.path("src"), tree.path("dst")}};
        call.withFaultShim = true;
        call.environment = {"KVL_FAULT=copy_file_range:4:0:" + std::to_string(StopAtCopy - 1) +
                            ":1:" + tree.path("src/")};
        CliProcess process(call);
        ASSERT_TRUE(process.waitUntilStopped());

        const std::vector<std::filesystem::path> written = temporariesIn(tree.path("reports"));
        ASSERT_EQ(written.size(), 1u);
        const std::string soFar = tree.read("reports/" + written.front().filename().string());
        process.sendSignal(SIGKILL);
        CliResult killed = process.finish();

        EXPECT_EQ(killed.signal, SIGKILL);
        EXPECT_FALSE(soFar.empty()) << "the lines wait for the run's end";
        // Standard output and the file are the same lines, each as far as its writes had come.
        EXPECT_TRUE(killed.out.starts_with(soFar) || soFar.starts_with(killed.out));
        if (row.fileThere) {
            EXPECT_EQ(tree.read("reports/report.txt"), "the old report\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(report));
        }

        CliResult again = runCli({{"update", "--report=" + report, tree.path("src"), tree.path("dst")}});

        EXPECT_EQ(again.status, 0);
        EXPECT_NE(again.out, "");
        EXPECT_EQ(tree.read("reports/report.txt"), again.out);
    }
}

// A report file inside either tree: the temporary it is written to is no file of the tree, so the update
// neither copies it half written nor removes it as a leftover.
TEST(CommandLineReportFile, AReportInsideEitherTreeIsNeitherCopiedNorTakenForALeftover) {
    for (const char* reports : {"dst", "src"}) {
        SCOPED_TRACE(reports);
        TempTree tree;
        for (int i = 0; i < 20; ++i)
            tree.file("src/" + relative(i), "x", Old);
        tree.folder("dst");
        const std::string report = tree.path(std::string(reports) + "/report.txt");

        CliResult result = runCli({{"update", "--report=" + report, tree.path("src"), tree.path("dst")}});

        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.find(".kvl-"), std::string::npos) << result.out;
        EXPECT_EQ(tree.read(std::string(reports) + "/report.txt"), result.out);
        EXPECT_TRUE(temporariesIn(tree.path("dst")).empty());
        EXPECT_TRUE(temporariesIn(tree.path("src")).empty());
    }
}

} // namespace
} // namespace kvl::test
