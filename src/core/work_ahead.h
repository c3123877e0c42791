// Work done ahead of a run's own thread by one pool of workers, started once per run: the walk's read-ahead
// and the update run's copies made ahead (read_ahead.h). Both keep the same rules.
//
// - The run's thread alone decides and makes anything visible. What was done ahead only saves it time: it
//   is used where the run, doing the work now, would come to the same; otherwise the run does it itself.
//   Copies made ahead are files without a name, put in place by the run in the walk's order after its own
//   comparison and prompts; one for a file the run then leaves alone is let go, so it vanishes. One made
//   to replace a file keeps that file open (fs::holdReplaced), so that the file system frees it when a
//   worker lets go of the committed copy, not inside the run's rename; what it keeps is never read or
//   written, so a file put at the name meanwhile only means that the freeing happens in the rename again.
// - Fed from the whole window read ahead, nearest the walk first: the walk's own folder, then the folders
//   read ahead in queue order. A copy is made from the looks the readers took, so nothing is looked at
//   twice; into the file's own target folder where it is there, else into the open folder above it.
// - What the run changed counts per name: a change at a name of the target leaves what was read of every
//   other name, and everything read of the source, standing (fs::ChangesAt).
// - Bounded: as many workers as the processors the process may run on allow (twice that, for readers spend
//   most of their time waiting), a window of work ahead counted in entries (each may hold descriptors) and
//   in bytes, copies made ahead counted in descriptors and bytes, all below.
// - Read back: where copies are verified, each one is written out to the device and waited for, and its
//   bytes read again from the device, before it is held; only then is it as good as the run's own. The wait
//   is for the device, not for durability (no flush of the journal per file), so the workers are more, and
//   each begins a batch of small copies before it reads them back together (fs::beginVerifiedCopy), so that
//   the device takes the reads of copies that lie side by side as one request. A batch goes back at once
//   where the run waits for one of its copies, and before its worker sleeps.
// - Waking: whoever changes what a waiting thread waits for, be it a member under the lock or an atomic it
//   tests under the lock, wakes it while holding the lock. A waiter tests and begins to wait under the lock,
//   so a wake-up cannot fall between the two and be lost. Workers' wake-ups require the lock held, and Clang
//   checks that (thread_annotations.h), as it checks every member the lock guards. The run waits for a look
//   or a copy under way the same way, never by spinning. It waits only for work under way, never for work
//   no worker has started, so a worker left asleep costs time, never progress: the run wakes one worker
//   where it makes room for one more folder or for a batch of copies, not all of them. (A wake-up costs
//   the run more than a small file's copy costs a worker.)
// - Ending: a stop, the end of the run, or the end of what the work was for ends the workers at once. The
//   flag is set under the lock, waiting workers wake, each tests it before every file-system call, and the
//   run's thread goes on only once all have ended; nothing is read or written ahead after that, and what
//   was made ahead is let go. A copy asks between its pieces (fs::CopyPiece) whether to go on, so a large
//   file holds a stop up by one piece at most; a copy for a file the walk has passed, or a folder gone from
//   the queue, ends there too. The run, waiting for a copy under way, gives the user a turn each time its
//   quiet limit has passed (TurnWhileWaiting at least), so a stop click is seen meanwhile.
// - Placing: a copy made ahead for a file with nothing at its name is put there on a thread of its own,
//   handed over by the run after its comparison, in the walk's order, so that the run goes on comparing
//   meanwhile (placing.h). One at a time, and each only once the run has ended the one before it (its line,
//   the turn the run gives the user after it): a stop, an abort or a prompt in that turn meets what the run
//   alone would have left, and nothing after it placed. The link never replaces: a name taken since, or a
//   source changed since its copy was made, is met by the run's own copy in that file's turn, as are
//   failures. A hand-over and its end are a few instructions each; the waits between them are short, so
//   each side first spins a little (PlacingSpin), and only then sleeps until woken. Where the run comes to a
//   copy the placing thread has not begun on (a loaded machine has not given it a processor), the run
//   places it itself rather than wait for that thread.
// - Giving up: a thread that cannot be started, or a worker that fails, leaves its work to the run. So does
//   a shortage of descriptors, memory or space that the run meets while work held ahead may be what took
//   them: the workers end, what they held is let go, and the run tries once more.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "thread_annotations.h"

namespace kvl::ahead {

// Threads that read the trees and copy ahead, the run's own included; one does nothing ahead.
inline constexpr std::size_t MostReaders = 8;
// The same where each copy is read back: a worker then waits for the device twice a file, once for the
// writes and once for the read, so more of them keep the device busy; one for each so many descriptors the
// process may open, as the folders read ahead and the copies held take most of them.
inline constexpr std::size_t MostVerifyingThreads = 32;
inline constexpr std::size_t FilesPerVerifyingThread = 32;
// Folders opened and listed ahead of the walk, each holding two descriptors.
inline constexpr std::size_t FoldersAhead = 64;
// Folders kept open while the folders below them wait in the queue, each side one descriptor, so that each
// folder is opened from the one it was listed in; beyond them a folder is opened from the nearest kept above.
inline constexpr std::size_t FoldersKept = 256;
// Names and facts held ahead of the walk.
inline constexpr std::size_t BytesAhead = 4 * 1024 * 1024;
// Files of one folder whose facts are held ahead of the walk.
inline constexpr std::size_t FilesAhead = 2048;
// Files a reader takes at a time, so that readers share a large folder without meeting at every file, and a
// folder of a hundred files or so is one reader's: threads looking into one folder at once share its
// descriptor's count, which then moves between processors at every look.
inline constexpr std::size_t FilesPerTurn = 128;

// Copies made ahead wait to be committed, each holding a descriptor and disk space the tree does not show
// yet: at most this many (fewer where the process may open fewer files), of at most this many bytes.
inline constexpr std::size_t MostPrepared = 256;
// More where each is read back: the copies of a batch count from their beginning, and while the run waits for
// the device with the large files of a folder, the small ones of the folders after it go on.
inline constexpr std::size_t MostPreparedVerified = 1024;
inline constexpr std::uint64_t MostPreparedBytes = 64 * 1024 * 1024;
// Larger files are counted apart, so that several go at once without holding more than a few such copies:
// the run's own and these, each of them one stream of writes.
inline constexpr std::uint64_t LargestPrepared = 1024 * 1024;
inline constexpr std::size_t MostLargePrepared = 4;
// Copies the run takes before a worker is woken to make more, where the count held is what bounds them.
inline constexpr std::size_t PrepareBatch = 16;
// The longest the run's thread waits for work under way before it gives the user a turn.
inline constexpr std::chrono::milliseconds TurnWhileWaiting{20};
// Copies committed over files they keep open, so that freeing those is a worker's work, let go by a worker
// at this many at a time.
inline constexpr std::size_t SpentBatch = 16;
// Copies handed over to be placed and not yet ended by the run.
inline constexpr std::size_t PlacingAhead = 32;
// How long the placing thread and the run spin for each other before they sleep: about what one placing or
// one file's end takes, many times over.
inline constexpr std::chrono::microseconds PlacingSpin{50};
// How far ahead of the run the copying starts in the run's own folder, so that the two create different
// files at the same time rather than the run waiting for the very file a worker is making. None while the
// run is busy with a file larger than LargestPrepared, copying it or waiting for its copy: the files after it
// are copied meanwhile, so that the large files of a folder go at once, each whole by one thread (a file
// system takes one file's writes one at a time, so one file's pieces on several threads go no faster).
inline constexpr std::size_t CopyLead = 8;

// The threads of one kind of work ahead, and the lock and the two waits they share with the run's thread: the
// workers wait for work, the run waits for what a worker is busy with. It is itself the lock that guards the
// members both sides share.
class CAPABILITY("mutex") Workers {
public:
    // Holds the lock for a scope.
    class SCOPED_CAPABILITY Hold {
    public:
        explicit Hold(Workers& workers) ACQUIRE(workers) : lock_(workers.mutex_) {}
        ~Hold() RELEASE() = default;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        friend class Workers;
        std::unique_lock<std::mutex> lock_;
    };

    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers();

    // Starts up to count threads running work; answers how many run. A worker that throws just ends.
    std::size_t start(std::size_t count, const std::function<void()>& work) EXCLUDES(this);
    // Ends them all as above; stopping() holds until the next start.
    void stop() EXCLUDES(this);
    // On the run's thread.
    bool running() const { return !threads_.empty(); }
    // Tested by the workers between file-system calls, with or without the lock.
    bool stopping() const { return stopping_.load(std::memory_order_acquire); }

    // A worker lets go of the lock around its file-system calls, and takes it again after them.
    void release(Hold& hold) RELEASE(this) NO_THREAD_SAFETY_ANALYSIS { hold.lock_.unlock(); }
    void reacquire(Hold& hold) ACQUIRE(this) NO_THREAD_SAFETY_ANALYSIS { hold.lock_.lock(); }
    // A worker waits for work, or for the stop, until woken; it tests what it waits for before and after.
    void awaitWork(Hold& hold) REQUIRES(this) { work_.wait(hold.lock_); }
    void wakeOneWorker() REQUIRES(this) { work_.notify_one(); }
    void wakeAllWorkers() REQUIRES(this) { work_.notify_all(); }
    // The run waits for a worker to finish what the run needs, until woken.
    void awaitWorkers(Hold& hold) REQUIRES(this) { done_.wait(hold.lock_); }
    // The same for at most that long, so that the run can give the user a turn meanwhile.
    void awaitWorkersFor(Hold& hold, std::chrono::milliseconds wait) REQUIRES(this) {
        done_.wait_for(hold.lock_, wait);
    }
    void wakeRun() REQUIRES(this) { done_.notify_all(); }

private:
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::atomic<bool> stopping_{false};
    // The run's thread alone.
    std::vector<std::thread> threads_;
};

} // namespace kvl::ahead
