// An update run into a FAT file system (through fusefat), then a check run and a second update: FAT keeps
// times in two-second steps and fusefat stamps a renamed file with the current time, so the check finds
// differences the update cannot remove. The test measures how many; the contents must be right regardless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/check_run.h"
#include "core/update_run.h"
#include "support/recording_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// Goes through the shell with all output thrown away, so the exit status is the one thing a caller
// learns. A tool that is not installed counts as a failure like any other.
bool runs(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Answers 0 when the path cannot be looked at, so a caller compares two answers rather than
// trusting one.
dev_t deviceOf(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 ? facts.st_dev : 0;
}

// A small FAT image mounted through FUSE for as long as this lives.
class FatMount {
public:
    // Each early return leaves mounted_ false, which the test turns into a skip: a machine without
    // FUSE or the FAT tools does not fail the test.
    explicit FatMount(const TempTree& tree) : folder_(tree.folder("fat")) {
        std::string image = tree.path("fat.img");
        // The sbin folders are added to the path because mkfs.fat often lives there and an
        // ordinary user's path may leave them out.
        if (::access("/dev/fuse", R_OK | W_OK) != 0 || !runs("command -v fusefat") ||
            !runs("PATH=$PATH:/usr/sbin:/sbin command -v mkfs.fat"))
            return;
        if (!runs("truncate -s 16M " + image) || !runs("PATH=$PATH:/usr/sbin:/sbin mkfs.fat -F 16 " + image))
            return;
        dev_t before = deviceOf(folder_);
        // The exit status alone is not enough. A mounted file system has a device number of its
        // own, so the folder's number must also have changed; otherwise the test would measure the
        // file system underneath.
        mounted_ = runs("fusefat -o rw+ " + image + " " + folder_) && deviceOf(folder_) != before;
    }
    // Unmounts only what the constructor saw mounted.
    ~FatMount() {
        if (mounted_)
            runs("fusermount -u " + folder_);
    }
    // A copy would unmount the same folder a second time.
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

TEST(FatTarget, WhatASecondCheckAndUpdateReportIsMeasured) {
    TempTree tree;
    // Declared after the tree, so it is destroyed first and the image is unmounted before the tree
    // goes.
    FatMount fat(tree);
    if (!fat.mounted())
        GTEST_SKIP() << "FUSE, fusefat or mkfs.fat is not available here";
    struct Source {
        const char* path;
        fs::FileTime time;
    };
    // Times on and off the two-second grid: 1,700,000,000 and 1,700,000,002 can be kept as they
    // are, 1,700,000,001 lies between two steps, and the 5 ns and 999,999,999 ns fractions are
    // finer than a step.
    const Source sources[] = {
        {"even.txt", timeAt(1'700'000'000)},
        {"odd.txt", timeAt(1'700'000'001)},
        {"fraction.txt", timeAt(1'700'000'000, 5)},
        {"sub/even.txt", timeAt(1'700'000'002)},
        {"sub/odd.txt", timeAt(1'700'000'003, 999'999'999)},
    };
    for (const Source& source : sources)
        tree.file(std::string("src/") + source.path, source.path, source.time);
    Roots roots{tree.path("src") + "/", fat.folder() + "/"};
    RecordingWindow window;
    ScriptedDesktop desktop;

    UpdateTree({roots, window, desktop});
    // The first update meets an empty target, so it must report each source once, as updated.
    ASSERT_EQ(window.lines().size(), std::size(sources));
    for (const std::string& line : window.lines())
        EXPECT_EQ(line.rfind("√更新正确 ", 0), 0u) << line;
    for (const Source& source : sources)
        EXPECT_EQ(tree.read(std::string("fat/") + source.path), source.path);

    // The same window serves all three runs, and its state is set back to Running before each
    // further one.
    window.state = RunState::Running;
    CheckTree({roots, window, desktop});
    std::vector<std::string> lines = window.lines();
    int newer = 0;
    for (const std::string& line : lines) {
        bool sourceNewer = line.find(" 时间> ") != std::string::npos;
        bool sourceOlder = line.find(" 时间< ") != std::string::npos;
        // The contents were just shown to be equal, so a line about a missing file or another size
        // would be a real failure.
        EXPECT_TRUE(sourceNewer || sourceOlder) << "only times can differ: " << line;
        newer += sourceNewer ? 1 : 0;
    }
    std::cout << "FAT target: a check after the update reports " << lines.size() << " of "
              << std::size(sources) << " files (" << newer << " as source newer)\n";
    // Puts the number in the test report as well. It is not compared with anything, since it
    // depends on how the mount stamps its files.
    RecordProperty("reported", static_cast<int>(lines.size()));

    window.state = RunState::Running;
    UpdateTree({roots, window, desktop});
    int older = 0;
    for (const std::string& line : window.lines())
        older += line.rfind("×旧文件,未更新 ", 0) == 0 ? 1 : 0;
    std::cout << "FAT target: a second update reports " << window.lines().size() << " lines (" << older
              << " as older, not updated)\n";
    // Whatever the second update chose to copy or leave, the contents must still be those of the
    // sources.
    for (const Source& source : sources)
        EXPECT_EQ(tree.read(std::string("fat/") + source.path), source.path);
}

} // namespace
} // namespace kvl::test
