#include "copy_ahead.h"

#include "read_ahead.h"

namespace kvl {

CopyAhead::CopyAhead(TimeShift shift, bool verify, std::chrono::steady_clock::duration quietLimit)
    : possible_(fs::canPrepareCopies()), shift_(shift), verify_(verify), quietLimit_(quietLimit) {}

namespace {

// The run busy with a large file for a scope.
class BusyWithLarge {
public:
    BusyWithLarge(FolderVisit* visit, const FileRef& source)
        : visit_(source.read && source.read->error == 0 && source.read->facts.length > ahead::LargestPrepared
                     ? visit
                     : nullptr) {
        if (visit_)
            visit_->busyWithLarge(true);
    }
    BusyWithLarge(const BusyWithLarge&) = delete;
    BusyWithLarge& operator=(const BusyWithLarge&) = delete;
    ~BusyWithLarge() {
        if (visit_)
            visit_->busyWithLarge(false);
    }

private:
    FolderVisit* visit_;
};

} // namespace

ahead::PreparedFile CopyAhead::takeToPlace(std::size_t index, const FileRef& source, const fs::CopyGoOn& goOn,
                                           const fs::CopyGoOn& beforeWaiting) {
    kept_.reset();
    const BusyWithLarge busy(visit_, source);
    ahead::PreparedFile taken =
        visit_ ? visit_->takePrepared(index, goOn, quietLimit_, beforeWaiting) : ahead::PreparedFile{};
    if (taken.copy.ready() || taken.error == fs::CopyStopped)
        return taken;
    kept_ = Kept{index, std::move(taken)};
    return {};
}

fs::NativeError CopyAhead::copy(std::size_t index, const FileRef& source, const FileRef& target,
                                const fs::Folder* keepIn, const fs::CopyGoOn& goOn) {
    const BusyWithLarge busy(visit_, source);
    ahead::PreparedFile taken;
    if (kept_ && kept_->index == index) {
        taken = std::move(kept_->file);
        kept_.reset();
    } else if (visit_) {
        taken = visit_->takePrepared(index, goOn, quietLimit_);
    }
    if (taken.error == fs::CopyStopped)
        return taken.error;
    const bool metFailure = !taken.copy.ready() && taken.error != 0 && !taken.declined;
    fs::NativeError error = 0;
    // A failure met ahead stands only for the source it was met on: a source changed since then, while
    // being written perhaps, gets a try of its own now.
    if ((taken.copy.ready() || metFailure) && taken.copy.madeFrom(source.folder, source.name)) {
        if (metFailure)
            return taken.error;
        // A commit that fails has changed nothing; the copy made now meets what the run would have met, a
        // copy made in a folder above on another file system among it.
        error = fs::commitCopy(taken.copy, target.folder, target.name, keepIn);
        if (error != 0 && !fs::isShortage(error))
            error = fs::copyReplacing(source.folder, source.name, target.folder, target.name, keepIn, verify_,
                                      goOn);
    } else {
        error =
            fs::copyReplacing(source.folder, source.name, target.folder, target.name, keepIn, verify_, goOn);
    }
    // The copies held ahead may be what took the last descriptor or block: without them the run's own copy
    // meets only the shortage that it would have met anyway.
    if (visit_)
        visit_->letGoLater(std::move(taken.copy));
    if (error != 0 && fs::isShortage(error) && visit_ && visit_->giveUp())
        error =
            fs::copyReplacing(source.folder, source.name, target.folder, target.name, keepIn, verify_, goOn);
    return error;
}

} // namespace kvl
