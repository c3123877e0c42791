// The content check's comparisons, made on threads of their own ahead of the walk, within the folder in the
// walk's hands: each takes the next pair in the folder's order, opens both files, and compares their bytes
// where their time and length agree. The walk takes each pair's outcome in its turn, or compares the pair
// itself where no thread has taken it (or none runs), so the report is the same with any number of threads.
// The rules are those of all work ahead (work_ahead.h); the folder's end ends every comparison at its next
// piece, before the folder's descriptors close.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contents.h"
#include "thread_annotations.h"
#include "time_shift.h"
#include "walk.h"
#include "work_ahead.h"

namespace kvl {

namespace ahead {
// Threads that compare contents: a few, each reading two files at a time; a disk gains little from more.
inline constexpr std::size_t MostComparers = 4;
// Pairs of a folder taken ahead of the walk's own.
inline constexpr std::size_t PairsAhead = 256;
// The longest the run's thread waits for a pair's outcome before it gives the user a turn.
inline constexpr std::chrono::milliseconds TurnWhileWaiting{20};
// How often the run's thread looks for a finished pair before it sleeps.
inline constexpr int SpinsWhileWaiting = 200;
} // namespace ahead

class ContentsAhead : public FolderWatch {
public:
    // threads: the comparing threads besides the run's own; with none the run compares every pair itself.
    ContentsAhead(std::size_t threads, TimeShift shift);
    ContentsAhead(const ContentsAhead&) = delete;
    ContentsAhead& operator=(const ContentsAhead&) = delete;
    ~ContentsAhead() override;

    void enter(const VisitedFolder& folder) override EXCLUDES(workers_);
    void leave() override EXCLUDES(workers_);

    // The outcome for the pair at index of the folder in hand, which the walk found of equal time and
    // length. goOn is asked (with no bytes) whenever the run's thread has waited a while, and between the
    // pieces of a comparison it makes itself; false answers Stopped.
    ContentsOutcome outcome(std::size_t index, const FileRef& source, const FileRef& target,
                            const std::function<bool()>& goOn) EXCLUDES(workers_);

    // Bytes compared in the folder in hand, and those of its pairs of equal time and length found so far.
    struct FolderBytes {
        std::uint64_t compared = 0;
        std::uint64_t found = 0;
    };
    FolderBytes folderBytes() EXCLUDES(workers_);

private:
    enum class State : std::uint8_t { Waiting, Claimed, Done };
    struct Pair {
        State state = State::Waiting;
        // With Done.
        ContentsOutcome outcome = ContentsOutcome::Same;
        // The thread found time or length apart, so it compared nothing: the walk, which found them equal,
        // compares the pair itself.
        bool apart = false;
        // Compared by a thread and not yet counted in bytes_.
        std::uint64_t bytes = 0;
    };

    void work() EXCLUDES(workers_);
    bool claimable() REQUIRES(workers_);
    // A thread's whole turn at one pair: opened, looked at, compared.
    Pair compareAhead(const fs::Folder& source, const fs::Folder& target, const std::string& name,
                      ContentsBuffers& buffers) EXCLUDES(workers_);
    ContentsOutcome compareNow(const FileRef& source, const FileRef& target,
                               const std::function<bool()>& goOn);
    void addBytes(std::uint64_t compared, std::uint64_t found) EXCLUDES(workers_);

    const TimeShift shift_;
    ahead::Workers workers_;
    const fs::Folder* source_ GUARDED_BY(workers_) = nullptr;
    const fs::Folder* target_ GUARDED_BY(workers_) = nullptr;
    const std::vector<std::string>* files_ GUARDED_BY(workers_) = nullptr;
    std::vector<Pair> pairs_ GUARDED_BY(workers_);
    // The first pair no thread has looked at, the walk's pair, and the threads busy with a pair.
    std::size_t next_ GUARDED_BY(workers_) = 0;
    std::size_t walkAt_ GUARDED_BY(workers_) = 0;
    std::size_t busy_ GUARDED_BY(workers_) = 0;
    FolderBytes bytes_ GUARDED_BY(workers_);
    // Pairs finished by the threads, counted under the lock; watched without it by the waiting run.
    std::atomic<std::size_t> finished_{0};
    // Set under the lock at the folder's end; tested between pieces.
    std::atomic<bool> leaving_{false};
    // The run's thread alone.
    std::unique_ptr<ContentsBuffers> ownBuffers_;
};

} // namespace kvl
