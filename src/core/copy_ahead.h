// The update run's side of the copies made ahead (read_ahead.h, work_ahead.h): in its copy step the run's
// thread commits the copy made ahead for the file when the source is still the file it was made from, or
// copies as it always did.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "compare.h"
#include "read_ahead.h"
#include "walk.h"

namespace kvl {

class CopyAhead : public FolderWatch {
public:
    // shift: the run's, so that what is made ahead is what the run will copy; verify, the run's too, for the
    // copies made in the copy step; quietLimit, the run's too: how long the run waits for a copy under way
    // before it gives the user a turn.
    explicit CopyAhead(TimeShift shift = {}, bool verify = false,
                       std::chrono::steady_clock::duration quietLimit = DefaultQuietLimit);

    const TimeShift* copiesAhead() const override { return possible_ ? &shift_ : nullptr; }
    void enter(const VisitedFolder& folder) override { visit_ = folder.visit; }
    void leave() override {
        visit_ = nullptr;
        kept_.reset();
    }

    // The copy made ahead for the file at index of the current folder, to be placed apart from the copy step,
    // once one under way is done; beforeWaiting is asked first where the run would wait for it. goOn as in
    // copy(). A copy that is not ready is kept for the copy step.
    ahead::PreparedFile takeToPlace(std::size_t index, const FileRef& source, const fs::CopyGoOn& goOn,
                                    const fs::CopyGoOn& beforeWaiting);

    // The copy step's first try for the file at index of the current folder: commits its copy made ahead
    // when the source is still the file it was made from, answers the failure met in making it, or copies it
    // now. goOn is asked every quiet limit while the run waits for a copy under way, and between the pieces
    // of its own copy.
    fs::NativeError copy(std::size_t index, const FileRef& source, const FileRef& target,
                         const fs::Folder* keepIn = nullptr, const fs::CopyGoOn& goOn = {});

private:
    const bool possible_;
    const TimeShift shift_;
    const bool verify_;
    const std::chrono::steady_clock::duration quietLimit_;
    FolderVisit* visit_ = nullptr;
    // What takeToPlace took and left to the copy step of that file.
    struct Kept {
        std::size_t index;
        ahead::PreparedFile file;
    };
    std::optional<Kept> kept_;
};

} // namespace kvl
