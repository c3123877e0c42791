// Updates onto the file systems of USB sticks and SD cards, FAT and exFAT, mounted for real through FUSE:
// their times are coarse, so the comparison takes them within their resolution, and the copy carries the
// source's time however the driver treats a renamed file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "stick_trees.h"

namespace kvl::test {
namespace {

fs::FileTime keptTime(const std::string& path) {
    fs::FileFacts facts;
    EXPECT_EQ(fs::readFacts(path, facts), 0) << path;
    return facts.modified;
}

// What the driver does to the time of a file renamed, found with a file of its own: where it stamps it anew,
// the copy's own rename meets that fault.
bool stampsRenamedFiles(const TempTree& tree) {
    const fs::FileTime set = timeAt(1'600'000'000);
    tree.file("stick/probe", "probe", set);
    std::filesystem::rename(tree.path("stick/probe"), tree.path("stick/probe renamed"));
    bool stamped = keptTime(tree.path("stick/probe renamed")) != set;
    std::filesystem::remove(tree.path("stick/probe renamed"));
    return stamped;
}

struct Source {
    const char* path;
    fs::FileTime time;
};

// Odd seconds and fractions, which FAT's two-second steps cannot hold as they are; in the order of a run.
const std::vector<Source> Sources = {
    {"even.txt", timeAt(1'700'000'000)},
    {"fraction.txt", timeAt(1'700'000'000, 500'000'000)},
    {"odd.txt", timeAt(1'700'000'001)},
    {"sub/group writable.txt", timeAt(1'700'000'005, 10'000'000)},
    {"sub/odd fraction.txt", timeAt(1'700'000'003, 999'999'999)},
};

std::vector<std::string> copiedLines(const StickTrees& trees, const std::vector<Source>& sources) {
    std::vector<std::string> lines;
    for (const Source& source : sources)
        lines.push_back(line("√更新正确 ", trees.source(source.path)));
    return lines;
}

TEST(CoarseTimes, AnUpdateOntoAStickIsFollowedByAgreement) {
    for (const Stick& stick : Sticks) {
        SCOPED_TRACE(stick.name);
        StickTrees trees(stick);
        ASSERT_FALSE(trees.image.toolMissing()) << trees.image.refusal();
        if (!mountedOrSaid(stick, trees.image))
            continue;
        fs::NativeError error = 0;
        fs::Folder stickFolder = fs::Folder::open(trees.roots.TargetRoot, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(fs::fileSystemName(stickFolder), stick.fileSystem);
        EXPECT_EQ(stickFolder.timeResolution().nanoseconds, stick.resolution);
        EXPECT_EQ(stampsRenamedFiles(trees.tree), stick.stampsRenamedFiles);
        for (const Source& source : Sources)
            trees.tree.file(std::string("src/") + source.path, source.path, source.time);
        // A mode the umask would not give: the stick keeps no modes, and the copy must not fail on that.
        ASSERT_EQ(::chmod(trees.tree.path("src/sub/group writable.txt").c_str(), 0664), 0);

        trees.update();
        EXPECT_EQ(trees.window.lines(), copiedLines(trees, Sources));
        for (const Source& source : Sources) {
            SCOPED_TRACE(source.path);
            EXPECT_EQ(trees.tree.read(std::string("stick/") + source.path), source.path);
            fs::FileTime kept = keptTime(trees.tree.path(std::string("stick/") + source.path));
            EXPECT_TRUE(fs::sameTime(kept, source.time, stickFolder.timeResolution()))
                << "kept " << kept.seconds << " s " << kept.nanoseconds << " ns";
            std::cout << stick.name << ": " << source.path << " " << source.time.seconds << "."
                      << source.time.nanoseconds << " kept as " << kept.seconds << "." << kept.nanoseconds
                      << "\n";
        }

        trees.expectAgreement();
        trees.check();
        EXPECT_TRUE(trees.window.lines().empty()) << "a check finds the trees agree";
        trees.expectAgreement();
        trees.update();
        EXPECT_TRUE(trees.window.lines().empty()) << "a second update copies nothing";

        const fs::FileTime later = timeAt(1'700'000'011);
        trees.tree.file("src/odd.txt", "changed 10 s later", later);
        trees.check();
        EXPECT_EQ(trees.window.lines(), std::vector<std::string>{trees.source("odd.txt") + " 时间> " +
                                                                 trees.roots.TargetRoot + "odd.txt"});
        trees.update();
        EXPECT_EQ(trees.window.lines(),
                  std::vector<std::string>{line("√更新正确 ", trees.source("odd.txt"))});
        EXPECT_EQ(trees.tree.read("stick/odd.txt"), "changed 10 s later");
        EXPECT_TRUE(trees.desktop.scriptUsed());
    }
}

} // namespace
} // namespace kvl::test
