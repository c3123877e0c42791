// The stop button while the update copies a large file: the copy ends within a piece, nothing of it is left.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "faults/fault_control.h"
#include "fs/fs.h"
#include "support/scoped_variable_posix.h"
#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

const fs::FileTime New = timeAt(1'700'000'000);

TEST(StoppedCopyThroughTheWindow, TheStopButtonEndsALargeCopyWithinAPiece) {
    ASSERT_TRUE(faults::shimLoaded());
    TempTree pair;
    pair.file("src/big", std::string(3 * fs::CopyPiece, 'b'), New);
    pair.folder("dst");
    const std::string pause = pair.path("paused");
    ScopedVariable pauseFile("KVL_FAULT_PAUSE", pause);
    MainWindowHarness h;
    chooseFolders(h, pair.path("src") + "/", pair.path("dst") + "/");
    const long runThread = static_cast<long>(::syscall(SYS_gettid));
    const std::size_t threadsBefore = faults::threadsNamedAs(::getpid(), runThread);
    std::atomic<bool> stopWanted{false};
    std::thread stopper([&] {
        const long held = faults::pausedThread(pause);
        EXPECT_NE(held, 0);
        stopWanted = true;
        // The run's own copy goes on to its next turn, which sees the stop; a worker's once the stop has
        // reached the workers: the others have ended by then, and only this thread is left beside it.
        if (held != 0 && held != runThread) {
            EXPECT_TRUE(faults::awaitThreadsNamedAsAtMost(::getpid(), runThread, threadsBefore + 2));
        }
        faults::resume(pause);
    });
    // A turn whenever the run asks, in which the stop is clicked.
    h.desktop.runQuietLimit = std::chrono::steady_clock::duration::zero();
    bool stopped = false;
    const auto turn = h.desktop.onYield;
    h.desktop.onYield = [&](int yield) {
        if (stopWanted && !std::exchange(stopped, true))
            h.click("updateButton");
        turn(yield);
    };
    faults::arm("copy_file_range", pair.path("src/big"), kvl_fault_pause);
    h.click("updateButton");
    stopper.join();
    const int calls = faults::fired("copy_file_range");
    faults::disarm();

    EXPECT_EQ(calls, 1) << "the copy went on after the stop";
    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"!!用户中断!!"});
    EXPECT_TRUE(std::filesystem::is_empty(pair.path("dst")));
    expectIdle(h);
}

} // namespace
} // namespace kvl::test
