// A stop while a large file is being copied, by the run's own thread or by a worker ahead of it: the copy
// ends within the piece it was in, and nothing of it is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "faults/fault_control.h"
#include "support/scoped_variable_posix.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

// The lengths of the files without a name that this process writes below folder.
std::vector<long long> unnamedLengthsBelow(const std::string& folder) {
    std::vector<long long> lengths;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(it->path(), unreadable).string();
        struct stat facts {};
        if (!unreadable && target.starts_with(folder + "/") && target.ends_with(" (deleted)") &&
            ::stat(it->path().c_str(), &facts) == 0)
            lengths.push_back(facts.st_size);
    }
    return lengths;
}

// The length of the one such file, or -1.
long long unnamedLengthBelow(const std::string& folder) {
    const std::vector<long long> lengths = unnamedLengthsBelow(folder);
    return lengths.empty() ? -1 : lengths.front();
}

TEST(StoppedCopy, AStopWhileALargeFileIsCopiedEndsItsCopyWithinAPiece) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        std::size_t readers;
    };
    // With one reader the run copies it itself; with more a worker has begun it before the run comes to it,
    // held back by the prompt of the file before it.
    for (const Case row : {Case{"the run's own copy", 1}, Case{"a worker's copy", 4}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        trees.readers = row.readers;
        trees.tree.file("src/a", "a", New);
        trees.tree.file("dst/a/inside", "blocks the name", Old);
        const std::string big(3 * fs::CopyPiece, 'b');
        trees.tree.file("src/sub/big", big, New);
        const std::string pause = trees.tree.path("paused");
        ScopedVariable pauseFile("KVL_FAULT_PAUSE", pause);
        faults::arm("copy_file_range", trees.tree.path("src/sub/big"), kvl_fault_pause);

        const long runThread = static_cast<long>(::syscall(SYS_gettid));
        const std::size_t threadsBefore = faults::threadsNamedAs(::getpid(), runThread);
        std::atomic<bool> stopWanted{false};
        std::atomic<long long> copiedWhenHeld{-1};
        std::thread stopper([&] {
            const long held = faults::pausedThread(pause);
            copiedWhenHeld = unnamedLengthBelow(trees.tree.path("dst"));
            stopWanted = true;
            // A worker held goes on once the stop has reached the workers: the others have ended by then.
            // Beside it only the run's thread and this one are left.
            if (held != 0 && held != runThread) {
                EXPECT_TRUE(faults::awaitThreadsNamedAsAtMost(::getpid(), runThread, threadsBefore + 2));
            }
            faults::resume(pause);
        });
        trees.desktop.answer(Answer::Ignore, [&] {
            if (row.readers > 1) {
                EXPECT_NE(faults::pausedThread(pause), 0);
            }
        });
        // The stop is clicked while the run copies the large file, or waits for its copy, in a turn it gives
        // whenever it asks.
        trees.desktop.runQuietLimit = std::chrono::steady_clock::duration::zero();
        bool atBig = false;
        trees.window.onStatus = [&](const std::string& text) { atBig = text.ends_with("big"); };
        trees.desktop.onYield = [&](int) {
            if (atBig && stopWanted && trees.window.runState() == RunState::Running)
                trees.window.stop();
        };

        trees.update();
        stopper.join();

        EXPECT_EQ(faults::fired("copy_file_range"), 1) << "the copy went on after the stop";
        faults::disarm();
        EXPECT_EQ(copiedWhenHeld, static_cast<long long>(fs::CopyPiece));
        EXPECT_EQ(trees.window.lines(),
                  (std::vector<std::string>{line("×更新出错!!! ", trees.source("a")), "!!用户中断!!"}));
        EXPECT_EQ(namesIn(trees.tree.path("dst")), (std::vector<std::string>{"a", "sub"}));
        EXPECT_TRUE(namesIn(trees.tree.path("dst/sub")).empty());
        EXPECT_EQ(unnamedLengthBelow(trees.tree.path("dst")), -1);
    }
}

// A stop while one large file is copied and the large files after it are copied beside it: every one of
// those copies ends, and nothing of any is left.
TEST(StoppedCopy, AStopEndsTheLargeCopiesMadeBesideTheOneHeld) {
    ASSERT_TRUE(faults::shimLoaded());
    Trees trees;
    const std::string big(3 * fs::CopyPiece, 'b');
    for (const char* name : {"src/big0", "src/big1", "src/big2"})
        trees.tree.file(name, big, New);
    const std::string pause = trees.tree.path("paused");
    ScopedVariable pauseFile("KVL_FAULT_PAUSE", pause);
    faults::arm("copy_file_range", trees.source("big0"), kvl_fault_pause);

    std::atomic<bool> stopWanted{false};
    std::atomic<bool> copiedBeside{false};
    std::thread stopper([&] {
        EXPECT_NE(faults::pausedThread(pause), 0);
        // Waits for the state, not for a time: a copy beside the one held has begun.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             !copiedBeside && std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(std::chrono::milliseconds(1)))
            copiedBeside = unnamedLengthsBelow(trees.tree.path("dst")).size() >= 2;
        stopWanted = true;
        faults::resume(pause);
    });
    trees.desktop.runQuietLimit = std::chrono::steady_clock::duration::zero();
    trees.desktop.onYield = [&](int) {
        if (stopWanted && trees.window.runState() == RunState::Running)
            trees.window.stop();
    };

    trees.update();
    stopper.join();
    faults::disarm();

    EXPECT_TRUE(copiedBeside) << "no large file was copied beside the one held";
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{"!!用户中断!!"}));
    EXPECT_TRUE(namesIn(trees.tree.path("dst")).empty());
    EXPECT_TRUE(unnamedLengthsBelow(trees.tree.path("dst")).empty());
}

} // namespace
} // namespace kvl::test
