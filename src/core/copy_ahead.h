// Copies of an update run made ahead of their turn on a second thread, so that creating the target's files
// overlaps with the run's own work through a folder. The run's thread alone makes anything visible: in its
// copy step it commits what was prepared, or copies as it always did. Its bounds and the rules for ending and
// giving up are those of all work ahead (work_ahead.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "compare.h"
#include "thread_annotations.h"
#include "walk.h"
#include "work_ahead.h"

namespace kvl {

class CopyAhead : public FolderWatch {
public:
    // shift: the run's, so that what is prepared is what the run will copy.
    explicit CopyAhead(TimeShift shift = {});
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;
    ~CopyAhead() override;

    void enter(const VisitedFolder& folder) override EXCLUDES(worker_);
    void leave() override EXCLUDES(worker_);

    // The run has come to the file at index of the current folder; what lies before it is of no more use.
    void arrive(std::size_t index) EXCLUDES(worker_);
    // The copy step's first try for the file at index: commits its prepared copy when the source is still the
    // file it was made from, answers the failure met in preparing it, or copies it now.
    fs::NativeError copy(std::size_t index, const FileRef& source, const FileRef& target,
                         const fs::Folder* keepIn = nullptr) EXCLUDES(worker_);

private:
    struct Prepared {
        std::size_t index;
        fs::PreparedCopy copy;
        fs::NativeError error;
        bool declined;
    };

    void start(std::size_t index) EXCLUDES(worker_);
    void work() EXCLUDES(worker_);
    bool prepareNext() EXCLUDES(worker_);
    bool mayPrepare() const REQUIRES(worker_);
    Prepared take(std::size_t index) EXCLUDES(worker_);
    void stop() EXCLUDES(worker_);

    // Two threads: the run's, which calls every public function, and the worker, which runs work() from the
    // folder's first copy until stop() joins it. Each member below says who writes it and what guards it.

    // The run's thread alone.
    const bool possible_;
    const TimeShift shift_;
    bool givenUp_ = false;

    // Written by the run's thread in enter() and stop() only while no worker runs; the worker reads them
    // unguarded, ordered by its start and its join. The folders and the names are the walk's, kept until
    // leave().
    const fs::Folder* source_ = nullptr;
    const fs::Folder* target_ = nullptr;
    const std::vector<std::string>* names_ = nullptr;
    // The worker, whose lock guards everything after it. Waking the worker is how the run tells it that it
    // moved on, took a copy or wants it to stop; the worker wakes the run when the file it was busy with is
    // done.
    ahead::Workers worker_;
    std::size_t runAt_ GUARDED_BY(worker_) = 0;           // written by the run: the file it has come to
    std::size_t next_ GUARDED_BY(worker_) = 0;            // the next file the worker may prepare
    std::size_t busy_ GUARDED_BY(worker_) = 0;            // the file the worker prepares now, while isBusy_
    bool isBusy_ GUARDED_BY(worker_) = false;             // written by the worker
    std::deque<Prepared> prepared_ GUARDED_BY(worker_);   // the worker appends; the run takes out
    std::uint64_t preparedBytes_ GUARDED_BY(worker_) = 0; // both, with prepared_
};

} // namespace kvl
