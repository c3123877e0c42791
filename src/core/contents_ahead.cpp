#include "contents_ahead.h"

#include <thread>

namespace kvl {

ContentsAhead::ContentsAhead(std::size_t threads, TimeShift shift) : shift_(shift) {
    if (threads != 0)
        workers_.start(threads, [this] { work(); });
}

ContentsAhead::~ContentsAhead() {
    workers_.stop();
}

void ContentsAhead::enter(const VisitedFolder& folder) {
    ahead::Workers::Hold hold(workers_);
    source_ = &folder.source;
    target_ = &folder.target;
    files_ = &folder.files;
    pairs_.assign(folder.files.size(), Pair{});
    next_ = 0;
    walkAt_ = 0;
    bytes_ = {};
    leaving_.store(false, std::memory_order_release);
    workers_.wakeAllWorkers();
}

// The folder's descriptors close after this: every thread lets go of them first.
void ContentsAhead::leave() {
    ahead::Workers::Hold hold(workers_);
    leaving_.store(true, std::memory_order_release);
    while (busy_ != 0)
        workers_.awaitWorkers(hold);
    source_ = nullptr;
    target_ = nullptr;
    files_ = nullptr;
    pairs_.clear();
}

bool ContentsAhead::claimable() {
    if (source_ == nullptr || leaving_.load(std::memory_order_acquire))
        return false;
    while (next_ < pairs_.size() && pairs_[next_].state != State::Waiting)
        ++next_;
    return next_ < pairs_.size() && next_ < walkAt_ + ahead::PairsAhead;
}

void ContentsAhead::work() {
    ContentsBuffers buffers;
    ahead::Workers::Hold hold(workers_);
    for (;;) {
        while (!workers_.stopping() && !claimable())
            workers_.awaitWork(hold);
        if (workers_.stopping())
            return;
        const std::size_t index = next_++;
        pairs_[index].state = State::Claimed;
        ++busy_;
        const fs::Folder& source = *source_;
        const fs::Folder& target = *target_;
        const std::string& name = (*files_)[index];
        workers_.release(hold);
        Pair done = compareAhead(source, target, name, buffers);
        workers_.reacquire(hold);
        // A comparison the folder's end cut short is no outcome; the walk has moved on from it anyway.
        if (index < pairs_.size())
            pairs_[index] = done.outcome == ContentsOutcome::Stopped ? Pair{} : done;
        bytes_.compared += done.bytes;
        bytes_.found += done.bytes;
        finished_.fetch_add(1, std::memory_order_release);
        --busy_;
        workers_.wakeRun();
    }
}

ContentsAhead::Pair ContentsAhead::compareAhead(const fs::Folder& source, const fs::Folder& target,
                                                const std::string& name, ContentsBuffers& buffers) {
    Pair done{State::Done};
    fs::FileFacts sourceFacts;
    fs::FileFacts targetFacts;
    fs::NativeError error = 0;
    const fs::FileReader sourceReader = fs::FileReader::open(source, name, sourceFacts, error);
    if (!sourceReader.isOpen()) {
        done.outcome = ContentsOutcome::SourceUnreadable;
        return done;
    }
    const fs::FileReader targetReader = fs::FileReader::open(target, name, targetFacts, error);
    if (!targetReader.isOpen()) {
        done.outcome = ContentsOutcome::TargetUnreadable;
        return done;
    }
    const fs::TimeResolution resolution = fs::coarser(source.timeResolution(), target.timeResolution());
    if (CompareFacts(0, sourceFacts, 0, targetFacts, resolution, shift_) != Same) {
        done.apart = true;
        return done;
    }
    const std::uint64_t length = sourceFacts.length;
    // A pair of one piece is counted with its outcome, under the lock taken for that anyway.
    const bool pieces = length > ContentsPiece;
    if (pieces)
        addBytes(0, length);
    done.outcome = CompareContents(sourceReader, targetReader, length, buffers, [&](std::uint64_t bytes) {
        if (pieces)
            addBytes(bytes, 0);
        return !leaving_.load(std::memory_order_acquire) && !workers_.stopping();
    });
    if (!pieces)
        done.bytes = length;
    return done;
}

void ContentsAhead::addBytes(std::uint64_t compared, std::uint64_t found) {
    ahead::Workers::Hold hold(workers_);
    bytes_.compared += compared;
    bytes_.found += found;
}

ContentsAhead::FolderBytes ContentsAhead::folderBytes() {
    ahead::Workers::Hold hold(workers_);
    return bytes_;
}

ContentsOutcome ContentsAhead::outcome(std::size_t index, const FileRef& source, const FileRef& target,
                                       const std::function<bool()>& goOn) {
    {
        ahead::Workers::Hold hold(workers_);
        if (index < pairs_.size()) {
            walkAt_ = index;
            workers_.wakeAllWorkers();
            for (;;) {
                Pair& pair = pairs_[index];
                if (pair.state == State::Done && !pair.apart)
                    return pair.outcome;
                if (pair.state != State::Claimed) {
                    // Not taken yet, or taken by a thread that saw the pair before it agreed: the walk's own.
                    pair.state = State::Claimed;
                    break;
                }
                // Small pairs take microseconds, less than a sleep and its wake-up: watch for a while first.
                const std::size_t seen = finished_.load(std::memory_order_acquire);
                workers_.release(hold);
                for (int spin = 0;
                     spin < ahead::SpinsWhileWaiting && finished_.load(std::memory_order_acquire) == seen;
                     ++spin)
                    std::this_thread::yield();
                workers_.reacquire(hold);
                if (pairs_[index].state == State::Claimed &&
                    finished_.load(std::memory_order_acquire) == seen)
                    workers_.awaitWorkersFor(hold, ahead::TurnWhileWaiting);
                if (pairs_[index].state != State::Claimed)
                    continue;
                workers_.release(hold);
                const bool going = goOn();
                workers_.reacquire(hold);
                if (!going)
                    return ContentsOutcome::Stopped;
            }
        }
    }
    return compareNow(source, target, goOn);
}

ContentsOutcome ContentsAhead::compareNow(const FileRef& source, const FileRef& target,
                                          const std::function<bool()>& goOn) {
    if (!ownBuffers_)
        ownBuffers_ = std::make_unique<ContentsBuffers>();
    return CompareContents(
        source, target, *ownBuffers_, [&](std::uint64_t length) { addBytes(0, length); },
        [&](std::uint64_t bytes) {
            addBytes(bytes, 0);
            return goOn();
        });
}

} // namespace kvl
