// Work done ahead of a run's own thread: the walk's read-ahead (read_ahead.h) and the update run's copies
// made ahead (copy_ahead.h). Both keep the same rules.
//
// - The run's thread alone decides and makes anything visible. What was done ahead only saves it time: it
//   is used where the run, doing the work now, would come to the same; otherwise the run does it itself.
// - Bounded: a few threads, and a window of work ahead counted in entries (each may hold descriptors) and
//   in bytes, both below.
// - Ending: a stop, the end of the run, or the end of what the work was for ends the workers at once. The
//   flag is set under the lock, waiting workers wake, each tests it before every file-system call, and the
//   run's thread goes on only once all have ended; nothing is read or written ahead after that.
// - Giving up: a thread that cannot be started, or a worker that fails, leaves its work to the run. So does
//   a shortage of descriptors, memory or space that the run meets while work held ahead may be what took
//   them: the workers end, what they held is let go, and the run tries once more.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvl::ahead {

// Threads that read the trees, the run's own included; one reads nothing ahead.
inline constexpr std::size_t MostReaders = 8;
// Folders opened and listed ahead of the walk, each holding two descriptors.
inline constexpr std::size_t FoldersAhead = 64;
// Folders kept open while the folders below them wait in the queue, each side one descriptor, so that each
// folder is opened from the one it was listed in; beyond them a folder is opened from the nearest kept above.
inline constexpr std::size_t FoldersKept = 256;
// Names and facts held ahead of the walk.
inline constexpr std::size_t BytesAhead = 4 * 1024 * 1024;
// Files of one folder whose facts are held ahead of the walk.
inline constexpr std::size_t FilesAhead = 2048;
// Files a reader takes at a time, so that readers share a large folder without meeting at every file.
inline constexpr std::size_t FilesPerTurn = 32;

// Copies made ahead wait to be committed, each holding a descriptor and disk space the tree does not
// show yet.
inline constexpr std::size_t MostPrepared = 64;
inline constexpr std::uint64_t MostPreparedBytes = 16 * 1024 * 1024;
// Larger files gain nothing from being made ahead: their cost is the bytes, not the file's creation.
inline constexpr std::uint64_t LargestPrepared = 1024 * 1024;
// How far ahead of the run the copying starts, so that the two create different files at the same time rather
// than the run waiting for the very file the worker is making.
inline constexpr std::size_t CopyLead = 8;

// Readers for a run on this machine, from its processors, at most MostReaders.
std::size_t defaultReaders();

// The threads of one kind of work ahead, with the lock and the wake-up they share with the run's thread.
class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers();

    // Starts up to count threads running work; answers how many run. A worker that throws just ends.
    std::size_t start(std::size_t count, const std::function<void()>& work);
    // Ends them all as above; stopping() holds until the next start.
    void stop();
    bool running() const { return !threads_.empty(); }
    // Tested by the workers between file-system calls, with or without the lock.
    bool stopping() const { return stopping_.load(std::memory_order_acquire); }

    std::mutex& mutex() { return mutex_; }
    // What idle workers wait on; whoever gives them work notifies it under or after the lock.
    std::condition_variable& wake() { return wake_; }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

} // namespace kvl::ahead
