// The walk's queue of folders still to be visited, read ahead of their turn. With more than one reader,
// threads of its own take the queued folders in queue order, open and list each, open its counterpart under
// the target root and look at both sides of its files; for an update they also make the copies the looks
// call for ahead (work_ahead.h). The walk takes each folder in its turn with what was read of it. Whatever
// is not read yet, failed, or was read of a target name before a change the run made at it since
// (fs::changedSince) is read by the walk itself in its turn, so nothing the run changed is judged by what
// was read before the change. A change from outside the run may meet a folder already read ahead, as it may
// meet one the walk has just read. Bounds and the rules for ending and giving up are those of all work ahead
// (work_ahead.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compare.h"
#include "fs/fs.h"
#include "roots.h"
#include "temporaries.h"
#include "texts/report_line.h"
#include "thread_annotations.h"
#include "work_ahead.h"

namespace kvl {

// The folder of a queue entry, ending in one separator. Unlike NormalizeFolder it keeps trailing blanks,
// which belong to the folder's name.
std::string folderOf(const std::string& entry);
// TargetRoot & RelFolder for a folder of the walk, given as folderOf gives it.
std::string targetFolderOf(const Roots& roots, const std::string& currentFolder);

// Where a queued folder is opened from: a folder kept open above it (the one it was listed in, as a rule) and
// the names below that, each followed by a separator; with none kept, from its root's path.
struct FolderBase {
    std::shared_ptr<const fs::Folder> folder;
    std::string below;
};

// Where the subfolders of one folder queued are opened from, on either side (a base whose below is empty is
// the folder itself, kept for them), and how many were queued.
struct SubfolderBases {
    FolderBase source;
    FolderBase target;
    std::size_t queued = 0;
};

// A folder waiting for its turn: its path, for the lines, and where each side of it is opened from.
struct QueuedFolder {
    std::string entry;
    FolderBase source;
    FolderBase target;
};

namespace ahead {
struct FolderRead;

// A copy made ahead for one file: ready, or the failure met making it; declined when there is nothing to
// tell and the run copies as ever.
struct PreparedFile {
    fs::PreparedCopy copy;
    fs::NativeError error = 0;
    bool declined = true;
};
} // namespace ahead

class ReadAhead;

// A folder listed ahead with its counterpart open, for work of another kind on its files ahead of the walk.
// What it holds stays as it is, and open, while it is held.
struct ListedAhead {
    // Folders listed ahead come to the walk in the order of their turns.
    std::uint64_t turn = 0;
    std::shared_ptr<const fs::Folder> source;
    std::shared_ptr<const fs::Folder> target;
    std::shared_ptr<const std::vector<std::string>> files;
};

// Told of the folders listed ahead, on a reader's thread, before the walk may take them.
class ListedWatch {
public:
    virtual ~ListedWatch() = default;
    virtual void listed(const ListedAhead& folder) = 0;
    // On the walk's thread: those told of are read again in their turn, so what is held of them is of no use.
    virtual void withdrawn() = 0;
};

// One folder in the walk's hands, from its turn until the walk takes the next.
class FolderVisit {
public:
    // The looks at one file's two sides taken ahead; null where the walk looks itself.
    struct Looks {
        const FactsRead* source = nullptr;
        const FactsRead* target = nullptr;
    };

    FolderVisit(FolderVisit&&) noexcept;
    FolderVisit(const FolderVisit&) = delete;
    FolderVisit& operator=(const FolderVisit&) = delete;
    ~FolderVisit();

    const std::string& entry() const;
    // 0, or why the folder could not be opened or listed.
    fs::NativeError error() const;
    const fs::Folder& source() const;
    const fs::Listing& listing() const;
    // The folder's counterpart as it is now, after the folder's hook, and why it could not be opened: the one
    // opened ahead if nothing has been changed since, otherwise opened now, as Folder::openBelow opens it.
    const fs::Folder& openTarget(fs::NativeError& error);
    // The counterpart opened ahead, if nothing has been changed since; otherwise null.
    const fs::Folder* targetReadAhead() const;
    // Whether that counterpart's temporaries were listed ahead with it.
    bool targetListedAhead() const;
    // The temporaries in the counterpart that openTarget gave, listed ahead with it or now.
    const Temporaries& temporaries();
    // Where the counterpart is opened from.
    const FolderBase& targetBase() const;
    // The walk has come to the file at index; copies made ahead for the files before it are let go.
    Looks arrive(std::size_t index);
    // The copy made ahead for the file at index, once one under way is done; a declined one where none was.
    // goOn, where given, is asked each time the run has waited turnEvery (TurnWhileWaiting at least);
    // beforeWaiting, where given, once before the run waits at all. False from either answers
    // fs::CopyStopped.
    ahead::PreparedFile takePrepared(std::size_t index, const fs::CopyGoOn& goOn,
                                     std::chrono::steady_clock::duration turnEvery,
                                     const fs::CopyGoOn& beforeWaiting = {});
    // A copy taken and committed, or not, that may still hold the file it replaced: a worker lets it go.
    void letGoLater(fs::PreparedCopy copy);
    // While the run is busy with a large file, copying it or waiting for its copy, the files after it in the
    // folder are copied ahead without the lead (work_ahead.h).
    void busyWithLarge(bool busy);
    // After a shortage the run met: ends the work ahead, letting go of what it held; false when it held
    // nothing.
    bool giveUp();

private:
    friend class ReadAhead;
    FolderVisit(ReadAhead& queue, std::shared_ptr<ahead::FolderRead> read, bool shared);

    ReadAhead* queue_;
    std::shared_ptr<ahead::FolderRead> read_;
    // Whether the readers work on it too.
    bool shared_;
    bool targetAhead_ = false;
    std::shared_ptr<fs::Folder> target_;
    Temporaries temporaries_;
};

class ReadAhead {
public:
    // readers counts the walk's own thread: one reads nothing ahead. With temporaries, each counterpart's
    // temporaries are listed ahead too. With copies, the copies an update at that shift makes are made ahead,
    // each read back before it is held where verifyCopies.
    ReadAhead(const Roots& roots, std::size_t readers, bool temporaries, const TimeShift* copies = nullptr,
              bool verifyCopies = false);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    bool empty() EXCLUDES(workers_);
    // The walk's first folder, opened by its path.
    void push(std::string root) EXCLUDES(workers_);
    // The subfolders of the folder in the walk's hands, whose path is folder; each is opened from it. Those
    // with a line in leftOut (by index, when it is not empty) are not walked into.
    SubfolderBases pushSubfolders(const FolderVisit& visit, const std::string& folder,
                                  const std::vector<std::optional<LineKind>>& leftOut = {})
        EXCLUDES(workers_);
    // The next folder, opened and listed, ahead or now.
    FolderVisit take() EXCLUDES(workers_);
    // Ends the readers at once; the folders still queued are read in their turn.
    void stop() EXCLUDES(workers_);
    // Set before the first push, or null.
    void watchListed(ListedWatch* watch) EXCLUDES(workers_);

private:
    friend class FolderVisit;
    using Read = std::shared_ptr<ahead::FolderRead>;

    void work() EXCLUDES(workers_);
    bool lookAhead(ahead::Workers::Hold& hold) REQUIRES(workers_);
    // Verified copies a worker has begun and not yet read back, at most fs::MostConfirmedAtOnce, each still
    // counted as preparing.
    struct Unconfirmed;
    struct VerifyBatch {
        std::vector<Unconfirmed> copies;
        std::uint64_t bytes = 0;
    };
    bool copyAhead(ahead::Workers::Hold& hold, VerifyBatch& batch) REQUIRES(workers_);
    bool confirmBatch(ahead::Workers::Hold& hold, VerifyBatch& batch) REQUIRES(workers_);
    bool batchAwaited(const VerifyBatch& batch) const REQUIRES(workers_);
    // Hands a copy made ahead to the run, or lets it go where it is of no use now.
    void publish(ahead::FolderRead& read, std::size_t index, ahead::PreparedFile file, std::uint64_t length)
        REQUIRES(workers_);
    // A file to copy ahead, with the looks at it when the readers took them.
    struct Claim {
        std::size_t index = 0;
        FactsRead source;
        FactsRead target;
        bool looked = false;
    };
    // own: the folder in the walk's hands.
    bool claimCopy(ahead::FolderRead& read, std::size_t lead, bool own, Claim& claim) REQUIRES(workers_);
    void busyWithLarge(ahead::FolderRead& read, bool busy) EXCLUDES(workers_);
    bool roomFor(std::uint64_t length) const REQUIRES(workers_);
    void reserve(std::uint64_t length) REQUIRES(workers_);
    void unreserve(std::uint64_t length) REQUIRES(workers_);
    // Lets go of the copies made ahead for a folder's files before end, or all of them.
    void letGo(ahead::FolderRead& read, std::size_t end = SIZE_MAX) REQUIRES(workers_);
    void letGoBefore(ahead::FolderRead& read, std::size_t index) EXCLUDES(workers_);
    ahead::PreparedFile takePrepared(ahead::FolderRead& read, std::size_t index, const fs::CopyGoOn& goOn,
                                     std::chrono::steady_clock::duration turnEvery,
                                     const fs::CopyGoOn& beforeWaiting) EXCLUDES(workers_);
    void letGoLater(fs::PreparedCopy copy) EXCLUDES(workers_);
    bool letGoSpent(ahead::Workers::Hold& hold) REQUIRES(workers_);
    void awaitLook(const ahead::FolderRead& read, std::size_t index) EXCLUDES(workers_);
    // Wakes the run if it waits for the listing of read (begin == end == AwaitedListing) or for a look at one
    // of its files from begin to before end.
    void wakeRunFor(const ahead::FolderRead& read, std::size_t begin, std::size_t end) REQUIRES(workers_);
    bool listAhead(ahead::Workers::Hold& hold) REQUIRES(workers_);
    Read takeReadAhead(QueuedFolder& queued) EXCLUDES(workers_);
    Read readNow(QueuedFolder queued) EXCLUDES(workers_);
    // The base for the folders below an open one: that folder, kept within the bound, else the base it was
    // opened from.
    FolderBase keep(const std::shared_ptr<fs::Folder>& folder, const FolderBase& openedFrom);
    void dropCurrent() REQUIRES(workers_);
    void drop(ahead::FolderRead& read) REQUIRES(workers_);
    // After a shortage met while reading ahead may hold what ran short; false when nothing was held.
    bool giveUp() EXCLUDES(workers_);
    void walkerMoved(std::size_t arrived) EXCLUDES(workers_);

    // The readers' own copy, so that nothing a caller does to its roots reaches them.
    const Roots roots_;
    const bool temporaries_;
    // Whether the workers read ahead; with copies but one reader they only copy.
    const bool reads_;
    // Set for an update whose copies are made ahead: its shift, and the target root, where the copies for
    // folders not there yet are made.
    const bool copies_;
    const TimeShift shift_;
    const bool verifyCopies_;
    fs::Folder targetRoot_;
    std::size_t mostPrepared_ = 0;
    // Its lock guards what follows, and the listed, failed and claimed of each FolderRead.
    ahead::Workers workers_;
    // The entries no one has started on, the folders read or being read ahead in queue order, the folder in
    // the walk's hands, and the bytes the last two hold.
    std::deque<QueuedFolder> waiting_ GUARDED_BY(workers_);
    std::deque<Read> window_ GUARDED_BY(workers_);
    Read current_ GUARDED_BY(workers_);
    std::size_t bytes_ GUARDED_BY(workers_) = 0;
    // The copies made or being made ahead, their bytes, and those of them larger than LargestPrepared.
    std::size_t prepared_ GUARDED_BY(workers_) = 0;
    std::uint64_t preparedBytes_ GUARDED_BY(workers_) = 0;
    std::size_t largePrepared_ GUARDED_BY(workers_) = 0;
    // Copies the run has taken, for waking the workers a batch at a time.
    std::size_t taken_ GUARDED_BY(workers_) = 0;
    // Copies committed that hold the files they replaced, each a descriptor counted with those above.
    std::vector<fs::PreparedCopy> spent_ GUARDED_BY(workers_);
    ListedWatch* listedWatch_ GUARDED_BY(workers_) = nullptr;
    // What the run waits for, if anything, so that the readers wake it for that alone and not at every turn:
    // a folder's listing, or the look at one of its files.
    static constexpr std::size_t AwaitedListing = SIZE_MAX;
    const ahead::FolderRead* awaitedRead_ GUARDED_BY(workers_) = nullptr;
    std::size_t awaitedIndex_ GUARDED_BY(workers_) = 0;
    // The copy the run waits for, if any, so that a worker holding it in a batch reads the batch back at
    // once.
    const ahead::FolderRead* awaitedCopyRead_ GUARDED_BY(workers_) = nullptr;
    std::size_t awaitedCopyIndex_ GUARDED_BY(workers_) = 0;
    // The turns of the folders listed ahead so far.
    std::uint64_t turns_ GUARDED_BY(workers_) = 0;
    // Folders kept open for the folders queued below them, counted up to ahead::FoldersKept.
    std::shared_ptr<std::atomic<std::size_t>> kept_;
};

} // namespace kvl
