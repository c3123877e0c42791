// The content check's comparisons, made on threads of their own ahead of the walk: in the folder in the
// walk's hands first, then in the folders the read-ahead has listed (read_ahead.h), nearest the walk first,
// so that a thread never waits at a folder's end. A thread takes the next pair, opens both files, and
// compares their bytes where their time and length agree. The walk takes each pair's outcome in its turn,
// or compares the pair itself where no thread has taken it (or none runs), so the report is the same with
// any number of threads.
//
// Beside the rules of all work ahead (work_ahead.h):
// - A pair is taken once, by whoever moves its state from waiting to taken; only the taker writes its
//   outcome, and sets it done after (release), so the walk that sees it done (acquire) reads it without the
//   lock. A thread picks a folder under the lock and takes its pairs one after another without it.
// - In the folder in hand a thread takes no pair within PairsLead of the walk's: those are the walk's own,
//   so that it compares them rather than wait at each for the thread just ahead of it. While the walk
//   compares a pair of more than one piece itself, the threads may take those after it.
// - The walk blocks only when its pair is taken and not done: it marks itself waiting under the lock, then
//   tests the pair and waits; a thread sets a pair done, then tests the mark and, when it is set, wakes the
//   walk under the lock (both in one total order, so one of them sees the other). It gives the user a turn
//   every TurnWhileWaiting meanwhile.
// - A folder listed ahead is held (its descriptors open) until the walk has left it, has gone past it, or
//   the read-ahead has withdrawn it, and no longer: then it is dropped, no pair of it is taken any more, and
//   a comparison in it ends at its next piece. A folder the walk read itself is not held, so its end waits
//   for the threads in it.
// - Bounded: at most MostComparers threads, each with two files open, and FoldersCompared folders held.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contents.h"
#include "read_ahead.h"
#include "thread_annotations.h"
#include "time_shift.h"
#include "walk.h"
#include "work_ahead.h"

namespace kvl {

namespace ahead {
// Threads that compare contents: a few, each reading two files at a time; a disk gains little from more.
inline constexpr std::size_t MostComparers = 4;
// Folders listed ahead whose pairs are compared before the walk comes to them.
inline constexpr std::size_t FoldersCompared = FoldersAhead;
// Pairs of the folder in hand ahead of the walk's left to it.
inline constexpr std::size_t PairsLead = 16;
} // namespace ahead

class ContentsAhead : public FolderWatch, public ListedWatch {
public:
    // threads: the comparing threads besides the run's own; with none the run compares every pair itself.
    ContentsAhead(std::size_t threads, TimeShift shift);
    ContentsAhead(const ContentsAhead&) = delete;
    ContentsAhead& operator=(const ContentsAhead&) = delete;
    ~ContentsAhead() override;

    ListedWatch* listedWatch() override;
    void listed(const ListedAhead& folder) override EXCLUDES(workers_);
    void withdrawn() override EXCLUDES(workers_);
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
    FolderBytes folderBytes() const;

private:
    enum class State : std::uint8_t {
        Waiting,
        Taken,
        Done,
        // The thread compared nothing: it found time or length apart, or met a shortage it may owe to the
        // work ahead. The walk, which found them equal, compares the pair itself.
        Left,
    };
    struct Pair {
        std::atomic<State> state{State::Waiting};
        // Written by the taker before Done.
        ContentsOutcome outcome = ContentsOutcome::Same;
    };
    // A folder whose pairs are compared: listed ahead and held, or the walk's own.
    struct Compared {
        Compared(const fs::Folder& sourceFolder, const fs::Folder& targetFolder,
                 const std::vector<std::string>& names);
        const fs::Folder& source;
        const fs::Folder& target;
        const std::vector<std::string>& files;
        // What keeps the above open, for a folder listed ahead.
        ListedAhead held;
        std::unique_ptr<Pair[]> pairs;
        // No thread takes a pair before it: past the walk's pair, and the walk's own beyond that.
        std::atomic<std::size_t> floor{0};
        // The first pair no thread has tried.
        std::atomic<std::size_t> next{0};
        // Left by the walk, gone past or withdrawn: nothing more is taken in it, and comparisons end.
        std::atomic<bool> dropped{false};
        std::atomic<std::uint64_t> compared{0};
        std::atomic<std::uint64_t> found{0};
        // Under the lock: the threads taking pairs of it.
        std::size_t busy = 0;
    };
    using ComparedPtr = std::shared_ptr<Compared>;

    void work() EXCLUDES(workers_);
    // The folder with pairs to take nearest the walk; null when there is none.
    ComparedPtr pick() REQUIRES(workers_);
    static std::size_t firstFree(const Compared& folder);
    static bool takeIn(Compared& folder, std::size_t& index);
    void compareAhead(Compared& folder, std::size_t index, ContentsBuffers& buffers);
    void drop(const ComparedPtr& folder) REQUIRES(workers_);
    // Waits while a thread has the pair; answers its state then, or Taken after a stop.
    State awaitPair(const Pair& pair, const std::function<bool()>& goOn) EXCLUDES(workers_);
    // Of the pair at index of the folder in hand, or of none.
    ContentsOutcome compareNow(const FileRef& source, const FileRef& target,
                               const std::function<bool()>& goOn, Compared* folder = nullptr,
                               std::size_t index = 0) EXCLUDES(workers_);

    const TimeShift shift_;
    ahead::Workers workers_;
    // The folder in the walk's hands and those listed ahead, in their turns.
    ComparedPtr current_ GUARDED_BY(workers_);
    std::deque<ComparedPtr> ahead_ GUARDED_BY(workers_);
    // Set under the lock while the walk waits for a pair; tested without it after every pair.
    std::atomic<bool> runWaiting_{false};
    // The run's thread alone: current_ as it reads it without the lock, and the bytes it compared itself.
    ComparedPtr walking_;
    FolderBytes own_;
    std::unique_ptr<ContentsBuffers> ownBuffers_;
};

} // namespace kvl
