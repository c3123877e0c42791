#include "copy_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace kvl {

namespace {

// Larger files gain nothing from being made ahead: their cost is the bytes, not the file's creation.
constexpr std::uint64_t LargestPrepared = 1024 * 1024;
// Bounds on what waits to be committed: descriptors, and disk space that the tree does not show yet.
constexpr std::size_t MostPrepared = 64;
constexpr std::uint64_t MostPreparedBytes = 16 * 1024 * 1024;
// How far ahead of the run the worker starts, so that the two create different files at the same time rather
// than the run waiting for the very file the worker is making.
constexpr std::size_t Lead = 8;

} // namespace

CopyAhead::CopyAhead() : possible_(fs::canPrepareCopies()) {}

CopyAhead::~CopyAhead() {
    stop();
}

void CopyAhead::enter(const fs::Folder& source, const fs::Folder& target,
                      const std::vector<std::string>& files) {
    if (!possible_ || givenUp_ || !source.isOpen() || !target.isOpen() || files.size() <= Lead)
        return;
    source_ = &source;
    target_ = &target;
    names_ = files;
    stopping_ = false;
    runAt_ = 0;
    next_ = 0;
    isBusy_ = false;
}

// Not before the folder's first copy, so that a folder with nothing to copy costs no second look at its
// files.
void CopyAhead::start(std::size_t index) {
    if (worker_.joinable() || source_ == nullptr || givenUp_)
        return;
    runAt_ = index;
    try {
        worker_ = std::thread(&CopyAhead::work, this);
    } catch (const std::system_error&) {
        // Without a second thread the run copies everything itself, as it would anyway.
        source_ = nullptr;
    }
}

void CopyAhead::leave() {
    stop();
}

void CopyAhead::arrive(std::size_t index) {
    if (!worker_.joinable())
        return;
    std::deque<Prepared> passed;
    {
        std::lock_guard lock(mutex_);
        runAt_ = index;
        while (!prepared_.empty() && prepared_.front().index < index) {
            preparedBytes_ -= prepared_.front().copy.length();
            passed.push_back(std::move(prepared_.front()));
            prepared_.pop_front();
        }
    }
    workerWake_.notify_one();
}

fs::NativeError CopyAhead::copy(std::size_t index, const FileRef& source, const FileRef& target) {
    start(index);
    Prepared taken = take(index);
    bool metFailure = !taken.copy.ready() && taken.error != 0 && !taken.declined;
    fs::NativeError error = 0;
    // A failure met ahead stands only for the source it was met on: a source changed since then, while
    // being written perhaps, gets a try of its own now.
    if ((taken.copy.ready() || metFailure) && taken.copy.madeFrom(source.folder, source.name)) {
        if (metFailure)
            return taken.error;
        error = fs::commitCopy(taken.copy, target.folder, target.name);
    } else {
        error = fs::copyReplacing(source.folder, source.name, target.folder, target.name);
    }
    // The copies held ahead may be what took the last descriptor or block: without them the run's own copy
    // meets only the shortage that it would have met anyway.
    if (error != 0 && fs::isShortage(error) && worker_.joinable()) {
        givenUp_ = true;
        stop();
        error = fs::copyReplacing(source.folder, source.name, target.folder, target.name);
    }
    return error;
}

CopyAhead::Prepared CopyAhead::take(std::size_t index) {
    std::unique_lock lock(mutex_);
    runWake_.wait(lock, [&] { return !isBusy_ || busy_ != index; });
    Prepared taken{index, fs::PreparedCopy(), 0, true};
    auto found = std::find_if(prepared_.begin(), prepared_.end(),
                              [index](const Prepared& prepared) { return prepared.index == index; });
    if (found != prepared_.end()) {
        preparedBytes_ -= found->copy.length();
        taken = std::move(*found);
        prepared_.erase(found);
    }
    lock.unlock();
    workerWake_.notify_one();
    return taken;
}

void CopyAhead::stop() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workerWake_.notify_one();
        worker_.join();
    }
    std::deque<Prepared> unused;
    std::swap(unused, prepared_);
    preparedBytes_ = 0;
    names_.clear();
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
    std::lock_guard lock(mutex_);
    isBusy_ = false;
    runWake_.notify_all();
}

// One file: false once the folder holds nothing more for the worker.
bool CopyAhead::prepareNext() {
    std::size_t index = 0;
    {
        std::unique_lock lock(mutex_);
        workerWake_.wait(lock, [&] { return stopping_ || mayPrepare(); });
        index = std::max(next_, runAt_ + Lead);
        if (stopping_ || index >= names_.size())
            return false;
        next_ = index + 1;
        busy_ = index;
        isBusy_ = true;
    }
    const std::string& name = names_[index];
    Prepared prepared{index, fs::PreparedCopy(), 0, true};
    fs::FileFacts source;
    fs::NativeError sourceError = fs::readFacts(*source_, name, source);
    bool wanted = sourceError == 0 && source.length <= LargestPrepared;
    if (wanted) {
        fs::FileFacts target;
        fs::NativeError targetError = fs::readFacts(*target_, name, target);
        CompareResult result =
            CompareFacts(sourceError, source, targetError, target,
                         fs::coarser(source_->timeResolution(), target_->timeResolution()));
        wanted = result == SourceNewer || result == TargetMissing;
    }
    if (wanted)
        prepared.error = fs::prepareCopy(*source_, name, *target_, prepared.copy, prepared.declined);
    {
        std::lock_guard lock(mutex_);
        isBusy_ = false;
        if (wanted && index >= runAt_) {
            preparedBytes_ += prepared.copy.length();
            prepared_.push_back(std::move(prepared));
        }
    }
    runWake_.notify_all();
    return true;
}

} // namespace kvl
