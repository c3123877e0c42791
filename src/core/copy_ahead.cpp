#include "copy_ahead.h"

#include <algorithm>
#include <utility>

namespace kvl {

using ahead::CopyLead;
using ahead::LargestPrepared;
using ahead::MostPrepared;
using ahead::MostPreparedBytes;

CopyAhead::CopyAhead(TimeShift shift) : possible_(fs::canPrepareCopies()), shift_(shift) {}

CopyAhead::~CopyAhead() {
    stop();
}

void CopyAhead::enter(const VisitedFolder& folder) {
    if (!possible_ || givenUp_ || !folder.source.isOpen() || !folder.target.isOpen() ||
        folder.files.size() <= CopyLead)
        return;
    source_ = &folder.source;
    target_ = &folder.target;
    names_ = &folder.files;
    ahead::Workers::Hold hold(worker_);
    runAt_ = 0;
    next_ = 0;
    isBusy_ = false;
}

// Not before the folder's first copy, so that a folder with nothing to copy costs no second look at its
// files.
void CopyAhead::start(std::size_t index) {
    if (worker_.running() || source_ == nullptr || givenUp_)
        return;
    {
        ahead::Workers::Hold hold(worker_);
        runAt_ = index;
    }
    if (worker_.start(1, [this] { work(); }) == 0)
        source_ = nullptr;
}

void CopyAhead::leave() {
    stop();
}

void CopyAhead::arrive(std::size_t index) {
    if (!worker_.running())
        return;
    std::deque<Prepared> passed;
    ahead::Workers::Hold hold(worker_);
    runAt_ = index;
    while (!prepared_.empty() && prepared_.front().index < index) {
        preparedBytes_ -= prepared_.front().copy.length();
        passed.push_back(std::move(prepared_.front()));
        prepared_.pop_front();
    }
    worker_.wakeOneWorker();
}

fs::NativeError CopyAhead::copy(std::size_t index, const FileRef& source, const FileRef& target,
                                const fs::Folder* keepIn) {
    start(index);
    Prepared taken = take(index);
    bool metFailure = !taken.copy.ready() && taken.error != 0 && !taken.declined;
    fs::NativeError error = 0;
    // A failure met ahead stands only for the source it was met on: a source changed since then, while
    // being written perhaps, gets a try of its own now.
    if ((taken.copy.ready() || metFailure) && taken.copy.madeFrom(source.folder, source.name)) {
        if (metFailure)
            return taken.error;
        error = fs::commitCopy(taken.copy, target.folder, target.name, keepIn);
    } else {
        error = fs::copyReplacing(source.folder, source.name, target.folder, target.name, keepIn);
    }
    // The copies held ahead may be what took the last descriptor or block: without them the run's own copy
    // meets only the shortage that it would have met anyway.
    if (error != 0 && fs::isShortage(error) && worker_.running()) {
        givenUp_ = true;
        stop();
        error = fs::copyReplacing(source.folder, source.name, target.folder, target.name, keepIn);
    }
    return error;
}

CopyAhead::Prepared CopyAhead::take(std::size_t index) {
    ahead::Workers::Hold hold(worker_);
    while (isBusy_ && busy_ == index)
        worker_.awaitWorkers(hold);
    Prepared taken{index, fs::PreparedCopy(), 0, true};
    auto found = std::find_if(prepared_.begin(), prepared_.end(),
                              [index](const Prepared& prepared) { return prepared.index == index; });
    if (found != prepared_.end()) {
        preparedBytes_ -= found->copy.length();
        taken = std::move(*found);
        prepared_.erase(found);
    }
    worker_.wakeOneWorker();
    return taken;
}

void CopyAhead::stop() {
    worker_.stop();
    std::deque<Prepared> unused;
    {
        ahead::Workers::Hold hold(worker_);
        std::swap(unused, prepared_);
        preparedBytes_ = 0;
    }
    names_ = nullptr;
    source_ = nullptr;
    target_ = nullptr;
}

bool CopyAhead::mayPrepare() const {
    return prepared_.size() < MostPrepared && preparedBytes_ < MostPreparedBytes;
}

void CopyAhead::work() {
    try {
        while (prepareNext()) {
        }
    } catch (...) {
        // A worker that cannot go on leaves the remaining copies to the run.
    }
    ahead::Workers::Hold hold(worker_);
    isBusy_ = false;
    worker_.wakeRun();
}

// One file: false once the folder holds nothing more for the worker.
bool CopyAhead::prepareNext() {
    std::size_t index = 0;
    {
        ahead::Workers::Hold hold(worker_);
        while (!worker_.stopping() && !mayPrepare())
            worker_.awaitWork(hold);
        index = std::max(next_, runAt_ + CopyLead);
        if (worker_.stopping() || index >= names_->size())
            return false;
        next_ = index + 1;
        busy_ = index;
        isBusy_ = true;
    }
    const std::string& name = (*names_)[index];
    Prepared prepared{index, fs::PreparedCopy(), 0, true};
    fs::FileFacts source;
    fs::NativeError sourceError = fs::readFacts(*source_, name, source);
    bool wanted = sourceError == 0 && source.length <= LargestPrepared;
    if (wanted) {
        fs::FileFacts target;
        fs::NativeError targetError = fs::readFacts(*target_, name, target);
        CompareResult result =
            CompareFacts(sourceError, source, targetError, target,
                         fs::coarser(source_->timeResolution(), target_->timeResolution()), shift_);
        wanted = result == SourceNewer || result == TargetMissing;
    }
    if (wanted)
        prepared.error = fs::prepareCopy(*source_, name, *target_, prepared.copy, prepared.declined);
    ahead::Workers::Hold hold(worker_);
    isBusy_ = false;
    if (wanted && index >= runAt_) {
        preparedBytes_ += prepared.copy.length();
        prepared_.push_back(std::move(prepared));
    }
    worker_.wakeRun();
    return true;
}

} // namespace kvl
