#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "faults/real_faults.h"
#include "posix_tree_support.h"
#include "random_trees.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

// Entries that only POSIX trees hold, added alike to every pair made from the seed: links to files of either
// tree, to nothing and to folders, FIFOs, names that differ only in case, and with unreadable set, folders
// that cannot be listed. Links into the target tree lead to files the update replaces before their turn.
void addPosixKinds(const RandomPair& pair, const TempTree& tree, std::uint32_t seed, bool unreadable) {
    std::mt19937 random(seed);
    std::vector<std::string> folders = pair.folders;
    folders.push_back("");
    auto pick = [&](const auto& from) -> const auto& {
        return from[random() % from.size()];
    };
    auto in = [&](const std::string& folder, const std::string& name) {
        return tree.path("src/" + (folder.empty() ? name : folder + "/" + name));
    };
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        makeLink(tree.path("src/" + pick(pair.files).path), in(pick(folders), "~source" + n));
        makeLink(tree.path("dst/" + pick(pair.files).path), in(pick(folders), "~target" + n));
        makeLink(tree.path("src/gone" + n), in(pick(folders), "~gone" + n));
        makeLink(tree.path("src/" + pick(folders)), in(pick(folders), "~folder" + n));
        makeFifo(in(pick(folders), "~fifo" + n));
        const std::string& folder = pick(folders);
        tree.file("src/" + (folder.empty() ? "" : folder + "/") + "~Case" + n, "upper",
                  timeAt(1'650'000'001));
        tree.file("src/" + (folder.empty() ? "" : folder + "/") + "~case" + n, "lower",
                  timeAt(1'650'000'002));
    }
    if (!unreadable)
        return;
    std::vector<std::string> closed;
    for (int i = 0; i < 4; ++i)
        closed.push_back(pick(pair.folders));
    // Deepest first, while the way to each is still open.
    std::sort(closed.begin(), closed.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
    for (const std::string& folder : closed)
        ASSERT_EQ(::chmod(tree.path("src/" + folder).c_str(), 0), 0) << folder;
}

TEST(ReadAheadPosix, RunsOverLinksFifosAndUnreadableFoldersShowWhatTheWalkAloneShows) {
    for (bool unreadable : {false, true}) {
        std::unique_ptr<faults::WithoutFileCapabilities> without;
        if (unreadable) {
            without = std::make_unique<faults::WithoutFileCapabilities>();
            if (!without->dropped()) {
                ADD_FAILURE() << "the capabilities could not be dropped";
                continue;
            }
        }
        for (std::uint32_t seed = 11; seed <= 13; ++seed) {
            RandomPair pair = randomPair(seed, 30, 300);
            for (RunKind kind : {RunKind::Check, RunKind::Update}) {
                SCOPED_TRACE("seed " + std::to_string(seed) +
                             (kind == RunKind::Check ? ", check" : ", update") +
                             (unreadable ? ", unreadable folders" : ""));
                TempTree alone, read;
                for (const TempTree* tree : {&alone, &read}) {
                    makePair(pair, *tree);
                    addPosixKinds(pair, *tree, seed, unreadable);
                }
                Shown serial = runOver(alone, kind, 1);
                Shown ahead = runOver(read, kind, 8);
                EXPECT_EQ(ahead.lines, serial.lines);
                EXPECT_EQ(ahead.statuses, serial.statuses);
                EXPECT_EQ(ahead.progress, serial.progress);
                EXPECT_EQ(ahead.yields, serial.yields);
                EXPECT_EQ(snapshot(read, "dst"), snapshot(alone, "dst"));
            }
        }
    }
}

std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Counts the process's threads when the run ends its display, after the walk and before its report window.
class ThreadCountingWindow : public RecordingWindow {
public:
    std::size_t threadsAtEnd = 0;
    void endRunDisplay() override {
        RecordingWindow::endRunDisplay();
        threadsAtEnd = threadsOfThisProcess();
    }
};

TEST(ReadAheadPosix, AStopAtAnyFileEndsEveryReaderBeforeTheRunEnds) {
    TempTree tree;
    makePair(randomPair(21, 25, 250), tree);
    const Roots roots{NormalizeFolder(tree.path("src")), NormalizeFolder(tree.path("dst"))};
    const std::size_t threadsBefore = threadsOfThisProcess();
    auto stoppedAt = [&](int yield, std::size_t readers) {
        ThreadCountingWindow window;
        ScriptedDesktop desktop;
        desktop.onYield = [&](int count) {
            if (count == yield)
                window.stop();
        };
        CheckTree(RunContext{.roots = roots,
                             .window = window,
                             .prompt = desktop,
                             .readers = readers,
                             .quietLimit = NeverQuiet});
        EXPECT_EQ(window.threadsAtEnd, threadsBefore) << "readers still running at the end";
        EXPECT_EQ(desktop.yields, yield);
        return std::pair{window.lines(), window.statuses};
    };
    for (int yield = 1; yield <= 250; yield += 7) {
        SCOPED_TRACE("stopped at file " + std::to_string(yield));
        EXPECT_EQ(stoppedAt(yield, 8), stoppedAt(yield, 1));
    }
}

// Gives the readers time to read all of a small tree ahead while the run is about to copy.
void holdBeforeCopying(Trees& trees, const std::string& file) {
    trees.window.onStatus = [&trees,
                             status = line("正在COPY:", trees.source(file))](const std::string& text) {
        if (text == status)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
}

TEST(ReadAheadPosix, ALinkToATargetFileTheRunCopiedIsJudgedByTheCopy) {
    const fs::FileTime before = timeAt(1'600'000'000);
    const fs::FileTime after = timeAt(1'700'000'000);
    Trees trees;
    trees.readers = 8;
    trees.tree.file("src/a", "new", after);
    trees.tree.file("dst/a", "old!", before);
    trees.tree.folder("src/z");
    makeLink(trees.target("a"), trees.source("z/link"));
    trees.tree.file("dst/z/link", "new", after);
    holdBeforeCopying(trees, "a");

    trees.update();

    // Judged by what the link led to before the copy, the link would be older than its target.
    EXPECT_EQ(trees.window.lines(), std::vector<std::string>{line("√更新正确 ", trees.source("a"))});
}

TEST(ReadAheadPosix, AFolderListedBeforeTheRunMadeWhatItsLinkLeadsToIsListedAfresh) {
    Trees trees;
    trees.readers = 8;
    trees.tree.file("src/d/x", "x", timeAt(1'700'000'000));
    trees.tree.folder("src/e");
    makeLink(trees.target("d/x"), trees.source("e/link"));
    holdBeforeCopying(trees, "d/x");

    trees.update();

    // Listed before the copy, the link led nowhere and would have been left out.
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source("d/x")),
                                                              line("√更新正确 ", trees.source("e/link"))}));
    EXPECT_EQ(trees.tree.read("dst/e/link"), "x");
}

} // namespace
} // namespace kvl::test
