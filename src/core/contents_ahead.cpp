/*
 * Compares file contents on worker threads ahead of the walk, which collects the outcomes in its
 * own order. listed queues folders by turn, enter makes one the walk's current folder, and leave
 * must follow before that folder closes. Between the two, outcome hands over a finished result,
 * waits for one under way, or compares the pair on the walk's thread. A pair's atomic state
 * decides who compares it; the workers' lock guards the queue, the current folder and the busy
 * counts.
 */
#include "contents_ahead.h"

#include <algorithm>

namespace kvl {

ContentsAhead::Compared::Compared(const fs::Folder& sourceFolder, const fs::Folder& targetFolder,
                                  const std::vector<std::string>& names)
    : source(sourceFolder), target(targetFolder), files(names),
      pairs(std::make_unique<Pair[]>(names.size())) {}

ContentsAhead::ContentsAhead(std::size_t threads, TimeShift shift) : shift_(shift) {
    if (threads != 0)
        workers_.start(threads, [this] { work(); });
}

ContentsAhead::~ContentsAhead() {
    // The threads use the other members, so they must have ended before those are destroyed.
    workers_.stop();
}

ListedWatch* ContentsAhead::listedWatch() {
    // Without threads nobody would work on a listed folder, so there is no watch to tell.
    return workers_.running() ? this : nullptr;
}

void ContentsAhead::listed(const ListedAhead& folder) {
    auto compared = std::make_shared<Compared>(*folder.source, *folder.target, *folder.files);
    compared->held = folder;
    ahead::Workers::Hold hold(workers_);
    // A folder turned away here loses only its head start: enter makes a new entry for one it does
    // not find.
    if (workers_.stopping() || ahead_.size() >= ahead::FoldersCompared)
        return;
    // Readers list folders side by side, so one may be told of before an earlier one.
    auto at = ahead_.end();
    // With turns 3 and 5 queued, turn 4 goes between them.
    while (at != ahead_.begin() && (*(at - 1))->held.turn > folder.turn)
        --at;
    ahead_.insert(at, std::move(compared));
    workers_.wakeAllWorkers();
}

void ContentsAhead::withdrawn() {
    ahead::Workers::Hold hold(workers_);
    for (const ComparedPtr& folder : ahead_)
        drop(folder);
    ahead_.clear();
}

// Only sets a mark: no further pair is taken from the folder, and a comparison under way stops
// when it next asks whether to go on.
void ContentsAhead::drop(const ComparedPtr& folder) {
    folder->dropped.store(true, std::memory_order_release);
}

void ContentsAhead::enter(const VisitedFolder& folder) {
    own_ = {};
    if (!workers_.running())
        return;
    ComparedPtr found;
    {
        ahead::Workers::Hold hold(workers_);
        auto held = std::ranges::find_if(ahead_, [&](const ComparedPtr& ahead) {
            // Addresses are compared, not names: the entry must refer to the very objects the walk
            // is visiting.
            return &ahead->source == &folder.source && &ahead->target == &folder.target &&
                   &ahead->files == &folder.files;
        });
        if (held != ahead_.end()) {
            found = *held;
            // Those before it the walk has gone past: it read them again itself.
            for (auto past = ahead_.begin(); past != held; ++past)
                drop(*past);
            ahead_.erase(ahead_.begin(), held + 1);
        }
    }
    if (!found)
        found = std::make_shared<Compared>(folder.source, folder.target, folder.files);
    // Threads take no pair below the floor, so the first PairsLead pairs not yet taken are left to
    // the walk, which reaches them soonest.
    found->floor.store(ahead::PairsLead, std::memory_order_release);
    // walking_ is for the run's thread, which reads it without the lock; the threads find the
    // folder through current_, which changes only under it.
    walking_ = found;
    ahead::Workers::Hold hold(workers_);
    current_ = std::move(found);
    workers_.wakeAllWorkers();
}

// A folder the walk read itself closes after this: every thread lets go of it first.
void ContentsAhead::leave() {
    if (!walking_)
        return;
    walking_.reset();
    ahead::Workers::Hold hold(workers_);
    drop(current_);
    // A folder that came through listed has held.source set and needs no wait. For the others, the
    // drop above makes the threads stop early, and the last one out wakes this loop.
    if (!current_->held.source)
        while (current_->busy != 0)
            workers_.awaitWorkers(hold);
    current_.reset();
}

// The first pair a thread may take, the walk's own left out.
std::size_t ContentsAhead::firstFree(const Compared& folder) {
    return std::max(folder.next.load(std::memory_order_acquire),
                    folder.floor.load(std::memory_order_acquire));
}

// Claims a pair in two steps. Moving next past it keeps other threads off that index; turning its
// state from Waiting to Taken fails if the walk got there first, and the loop then tries a later
// one. With next at 2 and the floor at 5, index 5 is claimed and next becomes 6. Since next never
// goes back, pairs 2 to 4 are the walk's to compare.
bool ContentsAhead::takeIn(Compared& folder, std::size_t& index) {
    for (;;) {
        if (folder.dropped.load(std::memory_order_acquire))
            return false;
        std::size_t next = folder.next.load(std::memory_order_acquire);
        const std::size_t at = std::max(next, firstFree(folder));
        if (at >= folder.files.size())
            return false;
        if (!folder.next.compare_exchange_weak(next, at + 1, std::memory_order_acq_rel))
            continue;
        State waiting = State::Waiting;
        if (folder.pairs[at].state.compare_exchange_strong(waiting, State::Taken,
                                                           std::memory_order_acq_rel)) {
            index = at;
            return true;
        }
    }
}

// Call with the lock held. The walk's own folder comes first, as its outcomes are wanted soonest,
// then the queue in order of turn.
ContentsAhead::ComparedPtr ContentsAhead::pick() {
    auto free = [](const Compared& folder) {
        return !folder.dropped.load(std::memory_order_acquire) && firstFree(folder) < folder.files.size();
    };
    if (current_ && free(*current_))
        return current_;
    for (const ComparedPtr& folder : ahead_)
        if (free(*folder))
            return folder;
    return nullptr;
}

void ContentsAhead::work() {
    ContentsBuffers buffers;
    ahead::Workers::Hold hold(workers_);
    for (;;) {
        ComparedPtr folder;
        while (!workers_.stopping() && !(folder = pick()))
            workers_.awaitWork(hold);
        if (workers_.stopping())
            return;
        // Counted before the lock is let go, or leave could see 0 and let the folder close just as
        // this thread starts on it.
        ++folder->busy;
        workers_.release(hold);
        std::size_t index = 0;
        while (!workers_.stopping() && takeIn(*folder, index))
            compareAhead(*folder, index, buffers);
        workers_.reacquire(hold);
        if (--folder->busy == 0 && folder->dropped.load(std::memory_order_acquire))
            workers_.wakeRun();
    }
}

void ContentsAhead::compareAhead(Compared& folder, std::size_t index, ContentsBuffers& buffers) {
    Pair& pair = folder.pairs[index];
    // The outcome is stored before the state, so whoever sees Done may read it. State and
    // runWaiting_ are sequentially consistent: either this thread sees the run waiting, or the run
    // sees the new state before it sleeps. Taking the lock keeps the wake from falling between the
    // run's look and its sleep.
    auto finish = [&](State state, ContentsOutcome outcome) {
        pair.outcome = outcome;
        pair.state.store(state, std::memory_order_seq_cst);
        if (runWaiting_.load(std::memory_order_seq_cst)) {
            ahead::Workers::Hold hold(workers_);
            workers_.wakeRun();
        }
    };
    const std::string& name = folder.files[index];
    fs::FileFacts sourceFacts;
    fs::FileFacts targetFacts;
    fs::NativeError error = 0;
    // A shortage may be the work ahead's own doing: the walk, opening the pair itself, tells.
    const fs::FileReader sourceReader = fs::FileReader::open(folder.source, name, sourceFacts, error);
    if (!sourceReader.isOpen()) {
        finish(fs::isShortage(error) ? State::Left : State::Done, ContentsOutcome::SourceUnreadable);
        return;
    }
    const fs::FileReader targetReader = fs::FileReader::open(folder.target, name, targetFacts, error);
    if (!targetReader.isOpen()) {
        finish(fs::isShortage(error) ? State::Left : State::Done, ContentsOutcome::TargetUnreadable);
        return;
    }
    const fs::TimeResolution resolution =
        fs::coarser(folder.source.timeResolution(), folder.target.timeResolution());
    if (CompareFacts(0, sourceFacts, 0, targetFacts, resolution, shift_) != Same) {
        // No longer equal by time and length, so the walk must look for itself. The Same given
        // here is not read, as outcome uses the stored value for Done alone.
        finish(State::Left, ContentsOutcome::Same);
        return;
    }
    const std::uint64_t length = sourceFacts.length;
    folder.found.fetch_add(length, std::memory_order_relaxed);
    const ContentsOutcome outcome =
        CompareContents(sourceReader, targetReader, length, buffers, [&](std::uint64_t bytes) {
            folder.compared.fetch_add(bytes, std::memory_order_relaxed);
            return !folder.dropped.load(std::memory_order_acquire) && !workers_.stopping();
        });
    // A comparison cut short is no outcome: the pair waits as if never taken.
    finish(outcome == ContentsOutcome::Stopped ? State::Waiting : State::Done, outcome);
}

// Answers the state that ended the wait; Taken means goOn asked for a stop.
ContentsAhead::State ContentsAhead::awaitPair(const Pair& pair, const std::function<bool()>& goOn) {
    using Clock = std::chrono::steady_clock;
    ahead::Workers::Hold hold(workers_);
    runWaiting_.store(true, std::memory_order_seq_cst);
    Clock::time_point turn = Clock::now() + ahead::TurnWhileWaiting;
    State state = State::Taken;
    while ((state = pair.state.load(std::memory_order_seq_cst)) == State::Taken) {
        const Clock::time_point now = Clock::now();
        if (now < turn) {
            // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the turn is due.
            workers_.awaitWorkersFor(hold, std::chrono::ceil<std::chrono::milliseconds>(turn - now));
            continue;
        }
        // goOn updates the window and yields to the prompt; threads need the lock meanwhile to
        // report finished pairs.
        workers_.release(hold);
        const bool going = goOn();
        workers_.reacquire(hold);
        if (!going)
            break;
        turn = Clock::now() + ahead::TurnWhileWaiting;
    }
    runWaiting_.store(false, std::memory_order_seq_cst);
    return state;
}

ContentsOutcome ContentsAhead::outcome(std::size_t index, const FileRef& source, const FileRef& target,
                                       const std::function<bool()>& goOn) {
    Compared* folder = walking_.get();
    if (folder == nullptr || index >= folder->files.size())
        return compareNow(source, target, goOn);
    // If PairsLead were 4, asking for pair 10 would put the floor at 15 and keep 11 to 14 for the
    // walk.
    folder->floor.store(index + 1 + ahead::PairsLead, std::memory_order_release);
    Pair& pair = folder->pairs[index];
    for (;;) {
        State state = State::Waiting;
        // A failed exchange leaves the state it met in state, which the tests below go by. After a
        // successful one the pair stays Taken, so the walk should ask for an index once per
        // folder.
        if (pair.state.compare_exchange_strong(state, State::Taken, std::memory_order_acq_rel))
            return compareNow(source, target, goOn, folder, index);
        if (state == State::Taken && (state = awaitPair(pair, goOn)) == State::Taken)
            return ContentsOutcome::Stopped;
        if (state == State::Done)
            return pair.outcome;
        if (state == State::Left)
            return compareNow(source, target, goOn, folder, index);
        // Cut short and waiting again: the walk's to take.
    }
}

ContentsOutcome ContentsAhead::compareNow(const FileRef& source, const FileRef& target,
                                          const std::function<bool()>& goOn, Compared* folder,
                                          std::size_t index) {
    // Made on first use: the two pieces take 2 MiB, not needed while the threads do all the
    // comparing.
    if (!ownBuffers_)
        ownBuffers_ = std::make_unique<ContentsBuffers>();
    auto found = [&](std::uint64_t length) {
        own_.found += length;
        // The walk is busy for a while: the threads need not leave it the pairs just after.
        if (folder != nullptr && length > ContentsPiece) {
            folder->floor.store(index + 1, std::memory_order_release);
            ahead::Workers::Hold hold(workers_);
            workers_.wakeAllWorkers();
        }
    };
    return CompareContents(source, target, *ownBuffers_, found, [&](std::uint64_t bytes) {
        own_.compared += bytes;
        return goOn();
    });
}

// The walk's own bytes plus the threads' in this folder, those compared before the walk entered it
// included.
ContentsAhead::FolderBytes ContentsAhead::folderBytes() const {
    FolderBytes bytes = own_;
    if (walking_) {
        bytes.compared += walking_->compared.load(std::memory_order_relaxed);
        bytes.found += walking_->found.load(std::memory_order_relaxed);
    }
    return bytes;
}

} // namespace kvl
