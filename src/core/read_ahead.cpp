#include "read_ahead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <thread>
#include <utility>

#include "kept_versions.h"

namespace kvl {

namespace ahead {

// The looks at one file's source and target, in a ring of FilesAhead per folder.
struct FileLook {
    // Twice index + 1 of the file these looks are of, stored last, plus one while they are being taken; 0
    // while they are of no file.
    std::atomic<std::size_t> holds{0};
    static std::size_t taken(std::size_t index) { return 2 * (index + 1); }
    std::uint64_t changes = 0;
    FactsRead source;
    FactsRead target;
    // Whether an update's copy ahead is called for, found with the looks rather than under the lock.
    bool wanted = false;
};

struct FolderRead {
    FolderRead(QueuedFolder queued, const Roots& roots)
        : entry(std::move(queued.entry)), sourceBase(std::move(queued.source)),
          targetBase(std::move(queued.target)), targetRoot(roots.TargetRoot),
          targetFolder(targetFolderOf(roots, folderOf(entry))) {}

    // Never through a link, as the target is: a folder put in a listed one's place is not walked into. Only
    // the root is opened by its path.
    fs::Folder openSource(fs::NativeError& error) const {
        if (sourceBase.folder)
            return fs::Folder::openBelow(*sourceBase.folder, sourceBase.below, error, true);
        return fs::Folder::open(entry, error);
    }

    // The counterpart, opened as the walk opens it: only real folders below the target root. toList where
    // its temporaries are to be listed.
    fs::Folder openTarget(fs::NativeError& error, bool toList) const {
        if (targetBase.folder)
            return fs::Folder::openBelow(*targetBase.folder, targetBase.below, error, toList);
        return fs::Folder::openBelow(targetRoot, std::string_view(targetFolder).substr(targetRoot.size()),
                                     error, toList);
    }

    QueuedFolder queued() const { return {entry, sourceBase, targetBase}; }

    std::string entry;
    FolderBase sourceBase;
    FolderBase targetBase;
    // A copy: a reader's folder may outlive the queue that made it.
    std::string targetRoot;
    std::string targetFolder;
    // Changes made before the folder was opened.
    std::uint64_t changes = 0;
    fs::NativeError error = 0;
    // Shared, so that the folders below may be opened from them.
    std::shared_ptr<fs::Folder> source = std::make_shared<fs::Folder>();
    std::shared_ptr<fs::Folder> target = std::make_shared<fs::Folder>();
    fs::Listing listing;
    Temporaries temporaries;
    bool temporariesListed = false;
    // Every name of the target's listing, and when it was taken; a name it lacks needs no look at the target,
    // where the folder tells names apart byte for byte and its listing lacks some of the source's files.
    fs::NamesSeen targetNames;
    bool lacksNames = false;
    std::uint64_t targetListedAt = 0;
    std::unique_ptr<FileLook[]> looks;
    std::size_t ring = 0;
    std::size_t bytes = 0;
    // Files the walk has come to, so that no one looks at them ahead any more.
    std::atomic<std::size_t> arrived{0};
    // Under the lock of the queue's workers.
    bool listed = false;
    bool failed = false;
    std::size_t claimed = 0;
    // Looks that called for a copy ahead, counted before each is held, and those of them claimed (under the
    // lock), so that a folder whose looks call for none is not gone through file by file.
    std::atomic<std::size_t> wantedLooks{0};
    std::size_t wantedClaimed = 0;
    // The copies made ahead for its files by index, those under way, and the next file to copy; gone once
    // the folder has left the queue, so that copies finished after that are let go.
    struct Held {
        PreparedFile file;
        std::uint64_t length = 0;
        bool counted = false; // in the queue's bounds: a ready copy
    };
    std::map<std::size_t, Held> prepared;
    std::vector<std::size_t> preparing;
    std::size_t copyClaimed = 0;
    // The run is busy with a large file of it.
    bool runOnLarge = false;
    // Tested by a copy under way without the lock too.
    std::atomic<bool> gone{false};
    // The first index prepared holds, or none, for the walk to test without the lock.
    static constexpr std::size_t None = SIZE_MAX;
    std::atomic<std::size_t> firstHeld{None};
    void heldChanged() {
        firstHeld.store(prepared.empty() ? None : prepared.begin()->first, std::memory_order_release);
    }
};

namespace {

std::size_t bytesOf(const std::vector<std::string>& names) {
    std::size_t bytes = names.capacity() * sizeof(std::string);
    for (const std::string& name : names)
        bytes += name.capacity();
    return bytes;
}

// An update's lock is no entry of the user's: at a source root that is another run's target it is that run's,
// and copied it would stand over this run's own.
void leaveOutTargetLock(fs::Listing& listing) {
    auto isLock = [](const std::string& name) { return name == fs::TargetLockName; };
    std::erase_if(listing.files, isLock);
    std::erase_if(listing.links, isLock);
    std::erase_if(listing.subfolders, isLock);
}

void openAndList(FolderRead& read) {
    read.changes = fs::changesMade();
    *read.source = read.openSource(read.error);
    if (read.error == 0)
        read.error = fs::listFolder(*read.source, read.listing);
    // Only the root is opened by its path.
    if (read.error == 0 && !read.sourceBase.folder)
        leaveOutTargetLock(read.listing);
}

// A worker's read of a folder; the target is opened only where there are files to look at.
void readAhead(FolderRead& read, bool temporaries, const Workers& workers) {
    openAndList(read);
    const std::size_t files = read.listing.files.size();
    if (read.error != 0 || files == 0 || workers.stopping())
        return;
    fs::NativeError ignored = 0;
    *read.target = read.openTarget(ignored, temporaries);
    if (temporaries && read.target->isOpen() && !workers.stopping()) {
        read.targetListedAt = fs::changesMade();
        read.targetNames.reserve(files);
        read.temporaries.error = fs::listTemporaries(*read.target, read.temporaries.names, &read.targetNames);
        read.temporariesListed = read.temporaries.error == 0;
        read.lacksNames =
            read.temporariesListed && read.targetNames.added() < files && fs::namesExact(*read.target);
    }
    read.ring = std::min(files, FilesAhead);
    read.looks = std::make_unique<FileLook[]>(read.ring);
    read.bytes = bytesOf(read.listing.files) + bytesOf(read.listing.subfolders) +
                 bytesOf(read.listing.links) + read.ring * sizeof(FileLook);
}

bool wantsCopy(CompareResult result) {
    return result == SourceNewer || result == TargetMissing;
}

// Whether the looks call for a copy at that shift: where the counterpart is not there, any source that could
// be read does.
bool wantsCopy(const FolderRead& read, const FileLook& look, const TimeShift& shift) {
    if (look.source.error != 0)
        return false;
    if (!read.target->isOpen())
        return true;
    const fs::TimeResolution resolution =
        fs::coarser(read.source->timeResolution(), read.target->timeResolution());
    return wantsCopy(CompareFacts(look.source.error, look.source.facts, look.target.error, look.target.facts,
                                  resolution, shift));
}

// A slot of the ring is taken only from an earlier file's looks, so that a reader that fell behind the walk
// cannot write over a later file's. copies: the shift of an update whose copies are made ahead, or null.
void look(FolderRead& read, std::size_t index, const TimeShift* copies) {
    FileLook& look = read.looks[index % read.ring];
    std::size_t held = look.holds.load(std::memory_order_acquire);
    if (held % 2 != 0 || held >= FileLook::taken(index) ||
        !look.holds.compare_exchange_strong(held, FileLook::taken(index) + 1, std::memory_order_acq_rel))
        return;
    look.changes = fs::changesMade();
    const std::string& name = read.listing.files[index];
    try {
        look.source.error = fs::readFacts(*read.source, name, look.source.facts);
        // Without its counterpart open ahead, the walk looks at the target itself. A name the target's
        // listing lacks was absent when it was listed, and counts as read then.
        if (read.lacksNames && !read.targetNames.mayHold(name)) {
            look.target = FactsRead{.error = ENOENT, .facts = {}, .absent = true};
            look.changes = std::min(look.changes, read.targetListedAt);
        } else if (read.target->isOpen()) {
            look.target.error =
                fs::readTargetFacts(*read.target, name, look.target.facts, look.target.absent);
        }
    } catch (...) {
        // Of no file, so that the walk, which may be waiting for it, looks itself.
        look.holds.store(0, std::memory_order_release);
        return;
    }
    look.wanted = copies != nullptr && wantsCopy(read, look, *copies);
    if (look.wanted)
        read.wantedLooks.fetch_add(1, std::memory_order_acq_rel);
    look.holds.store(FileLook::taken(index), std::memory_order_release);
}

// A look that met a shortage may owe it to the work ahead; the walk's own look is the one that counts.
const FactsRead* usable(const FactsRead& read) {
    return fs::isShortage(read.error) ? nullptr : &read;
}

} // namespace

} // namespace ahead

using ahead::FileLook;
using ahead::FolderRead;

std::string folderOf(const std::string& entry) {
    if (!entry.empty() && entry.back() == fs::FolderSeparator)
        return entry;
    return entry + fs::FolderSeparator;
}

std::string targetFolderOf(const Roots& roots, const std::string& currentFolder) {
    return roots.TargetRoot + currentFolder.substr(std::min(roots.SourceRoot.size(), currentFolder.size()));
}

FolderVisit::FolderVisit(ReadAhead& queue, std::shared_ptr<FolderRead> read, bool shared)
    : queue_(&queue), read_(std::move(read)), shared_(shared) {}

FolderVisit::FolderVisit(FolderVisit&&) noexcept = default;

FolderVisit::~FolderVisit() = default;

const std::string& FolderVisit::entry() const {
    return read_->entry;
}

fs::NativeError FolderVisit::error() const {
    return read_->error;
}

const fs::Folder& FolderVisit::source() const {
    return *read_->source;
}

const fs::Listing& FolderVisit::listing() const {
    return read_->listing;
}

const fs::Folder* FolderVisit::targetReadAhead() const {
    if (shared_ && read_->target->isOpen() && !fs::changedSince(read_->changes, *read_->target))
        return read_->target.get();
    return nullptr;
}

bool FolderVisit::targetListedAhead() const {
    return read_->temporariesListed && targetReadAhead() != nullptr;
}

const FolderBase& FolderVisit::targetBase() const {
    return read_->targetBase;
}

const fs::Folder& FolderVisit::openTarget(fs::NativeError& error) {
    if (const fs::Folder* ahead = targetReadAhead()) {
        error = 0;
        targetAhead_ = true;
        return *ahead;
    }
    target_ = std::make_shared<fs::Folder>(read_->openTarget(error, queue_->temporaries_));
    if (fs::isShortage(error) && queue_->giveUp())
        *target_ = read_->openTarget(error, queue_->temporaries_);
    return *target_;
}

const Temporaries& FolderVisit::temporaries() {
    if (targetAhead_ && read_->temporariesListed)
        return read_->temporaries;
    const fs::Folder& target = targetAhead_ ? *read_->target : *target_;
    temporaries_.error = fs::listTemporaries(target, temporaries_.names);
    return temporaries_;
}

FolderVisit::Looks FolderVisit::arrive(std::size_t index) {
    if (!shared_ || read_->looks == nullptr)
        return {};
    read_->arrived.store(index + 1, std::memory_order_release);
    if (read_->firstHeld.load(std::memory_order_acquire) < index)
        queue_->letGoBefore(*read_, index);
    if (read_->listing.files.size() > read_->ring)
        queue_->walkerMoved(index + 1);
    const FileLook& look = read_->looks[index % read_->ring];
    const std::size_t taken = FileLook::taken(index);
    std::size_t held = look.holds.load(std::memory_order_acquire);
    // A look under way began before the walk came: waiting for its end costs less than looking again.
    if (held == taken + 1) {
        queue_->awaitLook(*read_, index);
        held = look.holds.load(std::memory_order_acquire);
    }
    if (held != taken)
        return {};
    // The run writes to the target only: what was read of the source stands, but for a link, which may
    // lead into the target.
    const std::string& name = read_->listing.files[index];
    const std::vector<std::string>& links = read_->listing.links;
    const bool sourceStands = look.changes == fs::changesMade() ||
                              !std::binary_search(links.begin(), links.end(), name, fs::nameLess);
    const bool targetStands = targetAhead_ && !fs::changedSince(look.changes, *read_->target, name);
    return {sourceStands ? ahead::usable(look.source) : nullptr,
            targetStands ? ahead::usable(look.target) : nullptr};
}

ahead::PreparedFile FolderVisit::takePrepared(std::size_t index, const fs::CopyGoOn& goOn,
                                              std::chrono::steady_clock::duration turnEvery,
                                              const fs::CopyGoOn& beforeWaiting) {
    if (!shared_)
        return {};
    return queue_->takePrepared(*read_, index, goOn, turnEvery, beforeWaiting);
}

void FolderVisit::letGoLater(fs::PreparedCopy copy) {
    queue_->letGoLater(std::move(copy));
}

void FolderVisit::busyWithLarge(bool busy) {
    if (shared_)
        queue_->busyWithLarge(*read_, busy);
}

bool FolderVisit::giveUp() {
    return queue_->giveUp();
}

ReadAhead::ReadAhead(const Roots& roots, std::size_t readers, bool temporaries, const TimeShift* copies,
                     bool verifyCopies)
    : roots_(roots), temporaries_(temporaries), reads_(readers > 1), copies_(copies != nullptr),
      shift_(copies ? *copies : TimeShift{}), verifyCopies_(verifyCopies),
      kept_(std::make_shared<std::atomic<std::size_t>>(0)) {
    if (copies_) {
        fs::NativeError ignored = 0;
        targetRoot_ = fs::Folder::open(roots_.TargetRoot, ignored);
        // Each copy held ahead is a descriptor, and one more where it holds the file it replaces (or once
        // committed, that one only), beside the folders the walk keeps open.
        mostPrepared_ = std::min(verifyCopies_ ? ahead::MostPreparedVerified : ahead::MostPrepared,
                                 fs::filesOpenAllowed() / 2);
    }
    // With one reader, one worker still makes the copies ahead, of the folder in the walk's hands.
    std::size_t threads = std::min(readers, ahead::MostReaders);
    if (copies_ && verifyCopies_)
        threads = std::clamp(fs::filesOpenAllowed() / ahead::FilesPerVerifyingThread, threads,
                             ahead::MostVerifyingThreads);
    if (reads_ || copies_)
        workers_.start(reads_ ? threads - 1 : 1, [this] { work(); });
}

ReadAhead::~ReadAhead() {
    stop();
}

bool ReadAhead::empty() {
    ahead::Workers::Hold hold(workers_);
    return waiting_.empty() && window_.empty();
}

void ReadAhead::push(std::string root) {
    ahead::Workers::Hold hold(workers_);
    waiting_.push_back(QueuedFolder{std::move(root), {}, {}});
    if (workers_.running())
        workers_.wakeOneWorker();
}

namespace {

// A folder kept open for the folders below it, counted while it is.
struct KeptFolder {
    KeptFolder(std::shared_ptr<const fs::Folder> kept, std::shared_ptr<std::atomic<std::size_t>> counted)
        : folder(std::move(kept)), count(std::move(counted)) {}
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;
    ~KeptFolder() { count->fetch_sub(1); }
    std::shared_ptr<const fs::Folder> folder;
    std::shared_ptr<std::atomic<std::size_t>> count;
};

FolderBase below(const FolderBase& base, const std::string& name) {
    return FolderBase{base.folder, base.below + name + fs::FolderSeparator};
}

} // namespace

FolderBase ReadAhead::keep(const std::shared_ptr<fs::Folder>& folder, const FolderBase& openedFrom) {
    if (!folder || !folder->isOpen())
        return openedFrom;
    if (kept_->fetch_add(1) >= ahead::FoldersKept) {
        kept_->fetch_sub(1);
        return openedFrom;
    }
    auto kept = std::make_shared<const KeptFolder>(folder, kept_);
    return FolderBase{std::shared_ptr<const fs::Folder>(kept, kept->folder.get()), {}};
}

SubfolderBases ReadAhead::pushSubfolders(const FolderVisit& visit, const std::string& folder,
                                         const std::vector<std::optional<LineKind>>& leftOut) {
    const std::vector<std::string>& names = visit.listing().subfolders;
    if (names.empty())
        return {};
    const FolderBase source = keep(visit.read_->source, visit.read_->sourceBase);
    const std::shared_ptr<fs::Folder>& target = visit.targetAhead_ ? visit.read_->target : visit.target_;
    const FolderBase targetBase = keep(target, visit.read_->targetBase);
    std::size_t queued = 0;
    // The versions kept at the target's root are no part of either tree: a swap never copies them back.
    const bool atRoot = folder == roots_.SourceRoot;
    ahead::Workers::Hold hold(workers_);
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!leftOut.empty() && leftOut[index])
            continue;
        const std::string& name = names[index];
        if (atRoot && name == VersionsFolderName)
            continue;
        waiting_.push_back(QueuedFolder{folder + name, below(source, name), below(targetBase, name)});
        ++queued;
    }
    // One worker lists each folder queued: where only one was, the others would wake to find nothing.
    if (workers_.running() && queued == 1)
        workers_.wakeOneWorker();
    else if (workers_.running() && queued > 1)
        workers_.wakeAllWorkers();
    return {source, targetBase, queued};
}

FolderVisit ReadAhead::take() {
    QueuedFolder queued;
    Read read = takeReadAhead(queued);
    if (!read)
        read = readNow(std::move(queued));
    // The folder taken makes room for one more in the window: one worker lists it and looks at its files.
    ahead::Workers::Hold hold(workers_);
    if (workers_.running())
        workers_.wakeOneWorker();
    return FolderVisit(*this, read, read == current_);
}

// The front of the window if it may serve, else null with the entry to read now.
ReadAhead::Read ReadAhead::takeReadAhead(QueuedFolder& queued) {
    ahead::Workers::Hold hold(workers_);
    dropCurrent();
    if (window_.empty()) {
        queued = std::move(waiting_.front());
        waiting_.pop_front();
        return nullptr;
    }
    Read read = std::move(window_.front());
    window_.pop_front();
    if (!read->listed) {
        awaitedRead_ = read.get();
        awaitedIndex_ = AwaitedListing;
        while (!read->listed)
            workers_.awaitWorkers(hold);
        awaitedRead_ = nullptr;
    }
    // The run writes to the target only, so what was listed of the source stands, unless links were met,
    // which may lead into the target; the counterpart is opened again where the run changed it since
    // (targetReadAhead).
    if (read->failed || read->error != 0 ||
        (!read->listing.links.empty() && read->changes != fs::changesMade())) {
        drop(*read);
        queued = read->queued();
        return nullptr;
    }
    current_ = read;
    return read;
}

// With readers about, they look at the files of a folder the walk read itself as at those they read.
ReadAhead::Read ReadAhead::readNow(QueuedFolder queued) {
    auto read = std::make_shared<FolderRead>(std::move(queued), roots_);
    if (!workers_.running()) {
        ahead::openAndList(*read);
        return read;
    }
    ahead::readAhead(*read, temporaries_, workers_);
    if (fs::isShortage(read->error) && giveUp()) {
        read = std::make_shared<FolderRead>(read->queued(), roots_);
        ahead::openAndList(*read);
        return read;
    }
    ahead::Workers::Hold hold(workers_);
    read->listed = true;
    bytes_ += read->bytes;
    current_ = read;
    return read;
}

void ReadAhead::dropCurrent() {
    if (current_)
        drop(*current_);
    current_.reset();
}

// A folder leaves the queue: its bytes are free, and the copies made ahead for it are let go.
void ReadAhead::drop(FolderRead& read) {
    bytes_ -= read.bytes;
    read.gone.store(true, std::memory_order_release);
    letGo(read);
}

void ReadAhead::stop() {
    workers_.stop();
    ahead::Workers::Hold hold(workers_);
    // Folders read ahead go back to the queue unread, letting go of their descriptors and copies.
    while (!window_.empty()) {
        drop(*window_.back());
        waiting_.push_front(window_.back()->queued());
        window_.pop_back();
    }
    if (current_)
        letGo(*current_);
    spent_.clear();
    if (listedWatch_)
        listedWatch_->withdrawn();
}

void ReadAhead::watchListed(ListedWatch* watch) {
    ahead::Workers::Hold hold(workers_);
    listedWatch_ = watch;
}

bool ReadAhead::giveUp() {
    if (!workers_.running())
        return false;
    stop();
    return true;
}

// Readers may be waiting for the walk to make room in a large folder's ring.
void ReadAhead::walkerMoved(std::size_t arrived) {
    if (arrived % ahead::FilesPerTurn != 0 || !workers_.running())
        return;
    // The walk's place is an atomic that readers test under the lock: the lock held here keeps the wake-up
    // from falling between a reader's test and its wait.
    ahead::Workers::Hold hold(workers_);
    workers_.wakeAllWorkers();
}

// Letting go of a copy that holds the file it replaced frees that file, which takes a while; where no worker
// is about to do it, the run's thread does.
void ReadAhead::letGoLater(fs::PreparedCopy copy) {
    if (!copy.holdsReplaced())
        return;
    ahead::Workers::Hold hold(workers_);
    if (!workers_.running() || workers_.stopping())
        return;
    spent_.push_back(std::move(copy));
    // One worker lets go of a batch; sooner where they hold up the copies ahead.
    if (spent_.size() >= ahead::SpentBatch || prepared_ + spent_.size() >= mostPrepared_)
        workers_.wakeOneWorker();
}

bool ReadAhead::letGoSpent(ahead::Workers::Hold& hold) {
    if (spent_.empty())
        return false;
    std::vector<fs::PreparedCopy> spent;
    spent.swap(spent_);
    workers_.release(hold);
    spent.clear();
    workers_.reacquire(hold);
    return true;
}

void ReadAhead::busyWithLarge(FolderRead& read, bool busy) {
    ahead::Workers::Hold hold(workers_);
    read.runOnLarge = busy;
    if (busy && workers_.running())
        workers_.wakeAllWorkers();
}

void ReadAhead::letGoBefore(FolderRead& read, std::size_t index) {
    ahead::Workers::Hold hold(workers_);
    letGo(read, index);
}

ahead::PreparedFile ReadAhead::takePrepared(FolderRead& read, std::size_t index, const fs::CopyGoOn& goOn,
                                            std::chrono::steady_clock::duration turnEvery,
                                            const fs::CopyGoOn& beforeWaiting) {
    using Clock = std::chrono::steady_clock;
    ahead::Workers::Hold hold(workers_);
    Clock::time_point since = Clock::now();
    bool asked = !beforeWaiting;
    awaitedCopyRead_ = &read;
    awaitedCopyIndex_ = index;
    struct Unmark {
        ReadAhead& queue;
        ~Unmark() NO_THREAD_SAFETY_ANALYSIS { queue.awaitedCopyRead_ = nullptr; }
    } unmark{*this};
    while (std::ranges::find(read.preparing, index) != read.preparing.end()) {
        if (!std::exchange(asked, true)) {
            workers_.release(hold);
            const bool going = beforeWaiting();
            workers_.reacquire(hold);
            if (!going)
                return {.copy = {}, .error = fs::CopyStopped, .declined = false};
            since = Clock::now();
            continue;
        }
        workers_.awaitWorkersFor(hold, ahead::TurnWhileWaiting);
        if (!goOn || Clock::now() - since < turnEvery)
            continue;
        workers_.release(hold);
        const bool going = goOn();
        workers_.reacquire(hold);
        if (!going)
            return {.copy = {}, .error = fs::CopyStopped, .declined = false};
        since = Clock::now();
    }
    auto found = read.prepared.find(index);
    if (found == read.prepared.end())
        return {};
    ahead::PreparedFile taken = std::move(found->second.file);
    // Workers wait for room only where the bounds were reached. Where the count of copies held is the bound,
    // a worker is woken once a batch of them has been taken, so that it makes a batch rather than the run
    // and a worker taking turns at every file: a wake-up costs more than a small file's copy.
    const bool full = largePrepared_ >= ahead::MostLargePrepared ||
                      preparedBytes_ + ahead::LargestPrepared > ahead::MostPreparedBytes;
    if (found->second.counted)
        unreserve(found->second.length);
    read.prepared.erase(found);
    read.heldChanged();
    const std::size_t batch = std::clamp<std::size_t>(mostPrepared_ / 4, 1, ahead::PrepareBatch);
    if ((full || ++taken_ % batch == 0) && workers_.running())
        workers_.wakeOneWorker();
    return taken;
}

// The next file of a folder whose looks call for a copy, within the part of its ring the walk has not
// passed; the files before it whose looks call for none are passed over. The looks are read under the lock
// while the walk has not passed the file: only then is its slot of the ring safe from a reader's look at a
// later file. Without readers the worker looks itself, in copyAhead.
bool ReadAhead::claimCopy(FolderRead& read, std::size_t lead, bool own, Claim& claim) {
    if (!read.listed || read.failed || read.error != 0 || read.looks == nullptr)
        return false;
    const std::size_t files = read.listing.files.size();
    const std::size_t arrived = read.arrived.load(std::memory_order_acquire);
    const std::size_t limit = files <= read.ring ? files : std::min(files, arrived + read.ring - 1);
    std::size_t index = std::max(read.copyClaimed, arrived + lead);
    if (reads_ && read.wantedLooks.load(std::memory_order_acquire) == read.wantedClaimed) {
        // None of the readers' looks calls for a copy not claimed yet: only the files the readers leave to
        // the walk (lookAhead) are left, and only in the walk's own folder.
        if (!own)
            return false;
        index = std::max(index, read.claimed);
        if (index >= std::min(limit, arrived + ahead::FilesPerTurn))
            return false;
        claim = Claim{index, {}, {}, false};
        read.copyClaimed = index + 1;
        return true;
    }
    for (; index < limit; ++index) {
        claim = Claim{index, {}, {}, false};
        if (reads_) {
            const FileLook& look = read.looks[index % read.ring];
            if (look.holds.load(std::memory_order_acquire) != FileLook::taken(index)) {
                // The readers leave the files just ahead of the walk in its own folder to the walk
                // (lookAhead): a worker looks at those itself. For the others it waits for the readers.
                if (!own || index >= arrived + ahead::FilesPerTurn)
                    return false;
                read.copyClaimed = index + 1;
                return true;
            }
            read.copyClaimed = index + 1;
            if (!look.wanted)
                continue;
            if (!roomFor(look.source.facts.length)) {
                // Left for later, when the run has taken what is held.
                read.copyClaimed = index;
                return false;
            }
            ++read.wantedClaimed;
            claim.source = look.source;
            claim.target = look.target;
            claim.looked = true;
        }
        read.copyClaimed = index + 1;
        return true;
    }
    return false;
}

struct ReadAhead::Unconfirmed {
    Read read;
    std::size_t index = 0;
    ahead::PreparedFile file;
    std::uint64_t length = 0;
    // Where it was made, and whether the file it replaces is to be held with it.
    const fs::Folder* into = nullptr;
    bool holdTarget = false;
};

// One file's copy made ahead, when the looks at it call for one and the bounds leave room.
bool ReadAhead::copyAhead(ahead::Workers::Hold& hold, VerifyBatch& batch) {
    if (!copies_ || prepared_ + spent_.size() >= mostPrepared_)
        return false;
    Read read;
    Claim claim;
    if (current_ && claimCopy(*current_, current_->runOnLarge ? 0 : ahead::CopyLead, true, claim)) {
        read = current_;
    } else {
        for (const Read& ahead : window_)
            if (claimCopy(*ahead, 0, false, claim)) {
                read = ahead;
                break;
            }
    }
    if (!read)
        return false;
    const std::size_t index = claim.index;
    const std::string& name = read->listing.files[index];
    const bool targetThere = read->target->isOpen();
    const fs::Folder& into = targetThere ? *read->target
                             : read->targetBase.folder && read->targetBase.folder->isOpen()
                                 ? *read->targetBase.folder
                                 : targetRoot_;
    if (!claim.looked) {
        // Into the ring, so that the walk takes these looks rather than looking again.
        workers_.release(hold);
        if (!workers_.stopping())
            ahead::look(*read, index, copies_ ? &shift_ : nullptr);
        workers_.reacquire(hold);
        wakeRunFor(*read, index, index + 1);
        // Read under the lock while the walk has not passed the file, as claimCopy reads the looks; where
        // another thread's look held the slot, the run copies as ever.
        const FileLook& look = read->looks[index % read->ring];
        if (read->gone.load(std::memory_order_acquire) ||
            index + 1 < read->arrived.load(std::memory_order_acquire) ||
            look.holds.load(std::memory_order_acquire) != FileLook::taken(index))
            return true;
        if (!look.wanted)
            return true;
        if (!roomFor(look.source.facts.length)) {
            if (read->copyClaimed == index + 1)
                read->copyClaimed = index;
            return false;
        }
        ++read->wantedClaimed;
        claim.source = look.source;
        claim.target = look.target;
    }
    const std::uint64_t length = claim.source.facts.length;
    reserve(length);
    read->preparing.push_back(index);
    const bool holdTarget = targetThere && claim.target.error == 0 && !claim.target.absent;
    // Verified copies small enough go a batch at a time, so that each worker has many on the device at once.
    if (verifyCopies_ && length <= fs::MostConfirmedBytes) {
        if (batch.bytes + length > fs::MostConfirmedBytes)
            confirmBatch(hold, batch);
        workers_.release(hold);
        Unconfirmed begun{read, index, {}, length, &into, holdTarget};
        auto goOn = [&] { return !workers_.stopping() && !read->gone.load(std::memory_order_acquire); };
        if (!workers_.stopping())
            begun.file.error =
                fs::beginVerifiedCopy(*read->source, name, into, begun.file.copy, begun.file.declined, goOn);
        workers_.reacquire(hold);
        batch.bytes += length;
        batch.copies.push_back(std::move(begun));
        if (batch.copies.size() >= fs::MostConfirmedAtOnce)
            confirmBatch(hold, batch);
        return true;
    }
    workers_.release(hold);
    FolderRead::Held made;
    // Of no use once the walk has passed the file or the folder has left the queue.
    auto goOn = [&] {
        return !workers_.stopping() && !read->gone.load(std::memory_order_acquire) &&
               index + 1 >= read->arrived.load(std::memory_order_acquire);
    };
    if (!workers_.stopping()) {
        made.file.error = fs::prepareCopy(*read->source, name, into, made.file.copy, made.file.declined,
                                          verifyCopies_, goOn);
        if (holdTarget)
            fs::holdReplaced(made.file.copy, into, name);
    }
    workers_.reacquire(hold);
    publish(*read, index, std::move(made.file), length);
    workers_.wakeRun();
    return true;
}

// A copy for a folder gone from the queue, or a file the walk has passed, is let go: it vanishes.
void ReadAhead::publish(FolderRead& read, std::size_t index, ahead::PreparedFile file, std::uint64_t length) {
    FolderRead::Held made{std::move(file), length, false};
    std::erase(read.preparing, index);
    const bool ready = made.file.copy.ready();
    const bool useless = read.gone.load(std::memory_order_acquire) || workers_.stopping() ||
                         index + 1 < read.arrived.load(std::memory_order_acquire);
    made.counted = ready && !useless;
    if (!made.counted)
        unreserve(made.length);
    if (!useless && (ready || !made.file.declined))
        read.prepared.emplace(index, std::move(made));
    read.heldChanged();
}

// Reads back the batch's copies together, then hands each to the run.
bool ReadAhead::confirmBatch(ahead::Workers::Hold& hold, VerifyBatch& batch) {
    if (batch.copies.empty())
        return false;
    std::vector<Unconfirmed> copies;
    copies.swap(batch.copies);
    batch.copies.reserve(fs::MostConfirmedAtOnce);
    batch.bytes = 0;
    workers_.release(hold);
    std::vector<fs::PreparedCopy*> begun;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < copies.size(); ++i)
        if (copies[i].file.copy.holdsUnconfirmed()) {
            begun.push_back(&copies[i].file.copy);
            at.push_back(i);
        }
    std::vector<fs::NativeError> errors(begun.size(), 0);
    if (!workers_.stopping())
        fs::confirmCopies(begun, errors);
    for (std::size_t i = 0; i < at.size(); ++i) {
        Unconfirmed& copy = copies[at[i]];
        copy.file.error = errors[i];
        copy.file.declined = fs::isShortage(errors[i]);
        if (errors[i] == 0 && copy.holdTarget)
            fs::holdReplaced(copy.file.copy, *copy.into, copy.read->listing.files[copy.index]);
    }
    workers_.reacquire(hold);
    for (Unconfirmed& copy : copies)
        publish(*copy.read, copy.index, std::move(copy.file), copy.length);
    workers_.wakeRun();
    return true;
}

// Whether the run waits for a copy of the batch, which then goes before anything else.
bool ReadAhead::batchAwaited(const VerifyBatch& batch) const {
    const ahead::FolderRead* const read = awaitedCopyRead_;
    const std::size_t index = awaitedCopyIndex_;
    return read != nullptr && std::ranges::any_of(batch.copies, [&](const Unconfirmed& copy) {
               return copy.read.get() == read && copy.index == index;
           });
}

void ReadAhead::work() {
    ahead::Workers::Hold hold(workers_);
    VerifyBatch batch;
    batch.copies.reserve(fs::MostConfirmedAtOnce);
    while (!workers_.stopping()) {
        if (batchAwaited(batch) && confirmBatch(hold, batch))
            continue;
        if (letGoSpent(hold) || copyAhead(hold, batch) || (reads_ && (lookAhead(hold) || listAhead(hold))) ||
            confirmBatch(hold, batch))
            continue;
        workers_.awaitWork(hold);
    }
    // Stopped: what was begun is let go unread.
    for (Unconfirmed& copy : batch.copies)
        publish(*copy.read, copy.index, std::move(copy.file), copy.length);
    workers_.wakeRun();
}

// Takes a turn of files to look at, nearest the walk first: the walk's own folder, then those read ahead.
bool ReadAhead::lookAhead(ahead::Workers::Hold& hold) {
    auto claim = [](FolderRead& read, std::size_t lead, std::size_t& begin, std::size_t& end) {
        if (!read.listed || read.looks == nullptr)
            return false;
        const std::size_t files = read.listing.files.size();
        const std::size_t arrived = read.arrived.load(std::memory_order_acquire);
        // A slot of the ring is free once the walk has gone past the file it held.
        const std::size_t limit = files <= read.ring ? files : std::min(files, arrived + read.ring - 1);
        begin = std::max(read.claimed, arrived + lead);
        end = std::min(begin + ahead::FilesPerTurn, limit);
        if (begin >= end)
            return false;
        read.claimed = end;
        return true;
    };
    Read read;
    std::size_t begin = 0;
    std::size_t end = 0;
    // Where the walk has caught up, a reader goes past it rather than race it file by file: the walk looks at
    // the files in between itself.
    if (current_ && claim(*current_, ahead::FilesPerTurn, begin, end)) {
        read = current_;
    } else {
        for (const Read& ahead : window_)
            if (claim(*ahead, 0, begin, end)) {
                read = ahead;
                break;
            }
    }
    if (!read)
        return false;
    workers_.release(hold);
    for (std::size_t index = begin; index < end && !workers_.stopping(); ++index)
        if (index >= read->arrived.load(std::memory_order_acquire))
            ahead::look(*read, index, copies_ ? &shift_ : nullptr);
    workers_.reacquire(hold);
    wakeRunFor(*read, begin, end);
    return true;
}

void ReadAhead::awaitLook(const FolderRead& read, std::size_t index) {
    const FileLook& look = read.looks[index % read.ring];
    const std::size_t underWay = FileLook::taken(index) + 1;
    ahead::Workers::Hold hold(workers_);
    awaitedRead_ = &read;
    awaitedIndex_ = index;
    while (look.holds.load(std::memory_order_acquire) == underWay)
        workers_.awaitWorkers(hold);
    awaitedRead_ = nullptr;
}

void ReadAhead::wakeRunFor(const FolderRead& read, std::size_t begin, std::size_t end) {
    const bool awaited = awaitedRead_ == &read &&
                         (awaitedIndex_ == AwaitedListing ? begin == AwaitedListing
                                                          : awaitedIndex_ >= begin && awaitedIndex_ < end);
    if (awaited)
        workers_.wakeRun();
}

bool ReadAhead::roomFor(std::uint64_t length) const {
    if (prepared_ + spent_.size() >= mostPrepared_)
        return false;
    if (length > ahead::LargestPrepared)
        return largePrepared_ < ahead::MostLargePrepared;
    return preparedBytes_ + length <= ahead::MostPreparedBytes;
}

// Counts a copy being made or held ahead in the bounds, or no more.
void ReadAhead::reserve(std::uint64_t length) {
    ++prepared_;
    if (length > ahead::LargestPrepared)
        ++largePrepared_;
    else
        preparedBytes_ += length;
}

void ReadAhead::unreserve(std::uint64_t length) {
    --prepared_;
    if (length > ahead::LargestPrepared)
        --largePrepared_;
    else
        preparedBytes_ -= length;
}

void ReadAhead::letGo(FolderRead& read, std::size_t end) {
    bool freed = false;
    for (auto it = read.prepared.begin(); it != read.prepared.end() && it->first < end;) {
        if (it->second.counted)
            unreserve(it->second.length);
        it = read.prepared.erase(it);
        freed = true;
    }
    read.heldChanged();
    if (freed && workers_.running())
        workers_.wakeAllWorkers();
}

// Opens and lists the next queued folder, while the window has room.
bool ReadAhead::listAhead(ahead::Workers::Hold& hold) {
    if (waiting_.empty() || window_.size() >= ahead::FoldersAhead || bytes_ >= ahead::BytesAhead)
        return false;
    auto read = std::make_shared<FolderRead>(waiting_.front(), roots_);
    window_.push_back(read);
    waiting_.pop_front();
    ListedWatch* const watch = listedWatch_;
    const std::uint64_t turn = turns_++;
    workers_.release(hold);
    bool failed = false;
    try {
        ahead::readAhead(*read, temporaries_, workers_);
        if (watch && read->target->isOpen() && !workers_.stopping())
            watch->listed(ListedAhead{turn, read->source, read->target, {read, &read->listing.files}});
    } catch (...) {
        // Left to the walk, which must not wait for it.
        failed = true;
    }
    workers_.reacquire(hold);
    read->failed = failed || workers_.stopping();
    read->listed = true;
    bytes_ += read->bytes;
    wakeRunFor(*read, AwaitedListing, AwaitedListing);
    // Its files make more than one turn: work for the others too.
    if (read->listing.files.size() > ahead::FilesPerTurn)
        workers_.wakeAllWorkers();
    return true;
}

} // namespace kvl
