#include "read_ahead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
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
            return fs::Folder::openBelow(*sourceBase.folder, sourceBase.below, error);
        return fs::Folder::open(entry, error);
    }

    // The counterpart, opened as the walk opens it: only real folders below the target root.
    fs::Folder openTarget(fs::NativeError& error) const {
        if (targetBase.folder)
            return fs::Folder::openBelow(*targetBase.folder, targetBase.below, error);
        return fs::Folder::openBelow(targetRoot, std::string_view(targetFolder).substr(targetRoot.size()),
                                     error);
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
    std::unique_ptr<FileLook[]> looks;
    std::size_t ring = 0;
    std::size_t bytes = 0;
    // Files the walk has come to, so that no one looks at them ahead any more.
    std::atomic<std::size_t> arrived{0};
    // Under the lock of the queue's workers.
    bool listed = false;
    bool failed = false;
    std::size_t claimed = 0;
};

namespace {

// How long the walk waits for a look under way, in turns given to other threads: about a look's time.
constexpr int YieldsForALook = 64;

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
    *read.target = read.openTarget(ignored);
    if (temporaries && read.target->isOpen() && !workers.stopping()) {
        read.temporaries.error = fs::listTemporaries(*read.target, read.temporaries.names);
        read.temporariesListed = read.temporaries.error == 0;
    }
    read.ring = std::min(files, FilesAhead);
    read.looks = std::make_unique<FileLook[]>(read.ring);
    read.bytes =
        bytesOf(read.listing.files) + bytesOf(read.listing.subfolders) + read.ring * sizeof(FileLook);
}

// A slot of the ring is taken only from an earlier file's looks, so that a reader that fell behind the walk
// cannot write over a later file's.
void look(FolderRead& read, std::size_t index) {
    FileLook& look = read.looks[index % read.ring];
    std::size_t held = look.holds.load(std::memory_order_acquire);
    if (held % 2 != 0 || held >= FileLook::taken(index) ||
        !look.holds.compare_exchange_strong(held, FileLook::taken(index) + 1, std::memory_order_acq_rel))
        return;
    look.changes = fs::changesMade();
    const std::string& name = read.listing.files[index];
    look.source.error = fs::readFacts(*read.source, name, look.source.facts);
    // Without its counterpart open ahead, the walk looks at the target itself.
    if (read.target->isOpen())
        look.target.error = fs::readTargetFacts(*read.target, name, look.target.facts, look.target.absent);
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
    if (shared_ && read_->target->isOpen() && read_->changes == fs::changesMade())
        return read_->target.get();
    return nullptr;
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
    target_ = std::make_shared<fs::Folder>(read_->openTarget(error));
    if (fs::isShortage(error) && queue_->giveUp())
        *target_ = read_->openTarget(error);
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
    if (read_->listing.files.size() > read_->ring)
        queue_->walkerMoved(index + 1);
    const FileLook& look = read_->looks[index % read_->ring];
    const std::size_t taken = FileLook::taken(index);
    std::size_t held = look.holds.load(std::memory_order_acquire);
    // A look under way began before the walk came: waiting for its end costs less than looking again.
    for (int turn = 0; held == taken + 1 && turn < ahead::YieldsForALook; ++turn) {
        std::this_thread::yield();
        held = look.holds.load(std::memory_order_acquire);
    }
    if (held != taken || look.changes != fs::changesMade())
        return {};
    return {ahead::usable(look.source), targetAhead_ ? ahead::usable(look.target) : nullptr};
}

ReadAhead::ReadAhead(const Roots& roots, std::size_t readers, bool temporaries)
    : roots_(roots), temporaries_(temporaries), kept_(std::make_shared<std::atomic<std::size_t>>(0)) {
    if (readers > 1)
        workers_.start(std::min(readers, ahead::MostReaders) - 1, [this] { work(); });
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
    if (workers_.running())
        workers_.wakeAllWorkers();
    return {source, targetBase, queued};
}

FolderVisit ReadAhead::take() {
    QueuedFolder queued;
    Read read = takeReadAhead(queued);
    if (!read)
        read = readNow(std::move(queued));
    ahead::Workers::Hold hold(workers_);
    if (workers_.running())
        workers_.wakeAllWorkers();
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
    while (!read->listed)
        workers_.awaitWorkers(hold);
    if (read->failed || read->error != 0 || read->changes != fs::changesMade()) {
        bytes_ -= read->bytes;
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
        bytes_ -= current_->bytes;
    current_.reset();
}

void ReadAhead::stop() {
    workers_.stop();
    ahead::Workers::Hold hold(workers_);
    // Folders read ahead go back to the queue unread, letting go of their descriptors.
    while (!window_.empty()) {
        bytes_ -= window_.back()->bytes;
        waiting_.push_front(window_.back()->queued());
        window_.pop_back();
    }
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

void ReadAhead::work() {
    ahead::Workers::Hold hold(workers_);
    while (!workers_.stopping()) {
        if (lookAhead(hold) || listAhead(hold))
            continue;
        workers_.awaitWork(hold);
    }
}

// Takes a turn of files to look at, nearest the walk first: the walk's own folder, then those read ahead.
bool ReadAhead::lookAhead(ahead::Workers::Hold& hold) {
    // A folder read before a change the run made since is read again in its turn: looks at its files would
    // go unused.
    const std::uint64_t changes = fs::changesMade();
    auto claim = [changes](FolderRead& read, std::size_t lead, std::size_t& begin, std::size_t& end) {
        if (!read.listed || read.looks == nullptr || read.changes != changes)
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
            ahead::look(*read, index);
    workers_.reacquire(hold);
    return true;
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
    workers_.wakeRun();
    return true;
}

} // namespace kvl
