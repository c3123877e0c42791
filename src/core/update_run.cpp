#include "update_run.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "folder_copy.h"
#include "kept_versions.h"
#include "leftovers.h"
#include "placing.h"
#include "prompt.h"
#include "report/report_list.h"
#include "run_window.h"
#include "texts/texts.h"
#include "version_retention.h"

namespace kvl {

namespace {

void report(const RunContext& run, LineKind kind, const std::string& path) {
    run.window.report().AddReportLine({kind, path});
}

// The copy's length is the target's now; only a front end that shows the tally pays for the look.
void tallyCopy(const RunContext& run, const FileRef& target) {
    if (!run.tally)
        return;
    ++run.tally->filesCopied;
    fs::FileFacts facts;
    if (fs::readFacts(target.folder, target.name, facts) == 0)
        run.tally->bytesCopied += facts.length;
}

// The target's folder below the root: where in the run's versions folder its old file goes.
std::string_view folderBelowRoot(const RunContext& run, const WalkFile& file) {
    std::string_view path = file.TargetFile;
    std::size_t from = std::min(run.roots.TargetRoot.size(), path.size());
    return path.substr(from, path.size() - from - std::min(path.size() - from, file.target.name.size()));
}

void copyFile(const RunContext& run, const WalkFile& file, bool targetAbsent, CopyAhead& ahead,
              KeptVersions* versions, bool statusShown) {
    if (!statusShown)
        run.window.showFileStatus(texts::CopyingStatus, file.SourceFile);
    // A stop in a turn given while a large file is copied, or waited for, ends its copy there.
    const fs::CopyGoOn goOn = TurnsWhileCopying(run.prompt, run.window);
    FirstCopy first = [&](const fs::Folder* keepIn) {
        return ahead.copy(file.index, file.source, file.target, keepIn, goOn);
    };
    CopyOutcome outcome =
        targetAbsent
            ? CopyOneFileToAbsentTarget(file.source, file.target, run.prompt, first, run.verifyCopies, goOn)
            : CopyOneFile(file.source, file.target, file.TargetFile, run.prompt, first,
                          KeepPlace{versions, folderBelowRoot(run, file)}, run.verifyCopies, goOn);
    if (outcome == Stopped)
        return;
    if (outcome < 0) {
        report(run, LineKind::CopyAborted, file.SourceFile);
        run.window.runAborted();
    } else if (outcome == Copied) {
        report(run, LineKind::Copied, file.SourceFile);
        tallyCopy(run, file.target);
    } else {
        report(run, LineKind::CopyFailed, file.SourceFile);
    }
}

class PlacedFiles;

// The compare's look at the target is the copy's existence test: nothing of ours touches the target in
// between, and a change from outside could as well have come just after a second look. A copy made ahead
// for a file with nothing at its name goes to be placed (placed, where the run places apart); a folder the
// run has just made is not looked into for it, as nothing can be placed over what came there since.
void UpdateFileAction(const RunContext& run, const WalkFile& file, CopyAhead& ahead, KeptVersions* versions,
                      PlacedFiles* placed, bool statusShown = false);

// The files handed over to be placed, from their hand-over to their end.
class PlacedFiles : public FileEnds {
public:
    PlacedFiles(const RunContext& run, CopyAhead& ahead, KeptVersions* versions)
        : run_(run), ahead_(ahead), versions_(versions) {}

    enum class HandOver { Handed, Stopped, LeftToRun };
    // The file's copy made ahead to be placed, where a ready one is there.
    // Its status is shown in its turn: at once where no file before it waits for its end, else at its own
    // end.
    HandOver handOver(const WalkFile& file, bool& statusShown) {
        statusShown = !placing_.pending();
        if (statusShown)
            showStatus(file.SourceFile);
        const fs::CopyGoOn goOn = TurnsWhileCopying(run_.prompt, run_.window);
        // A wait for a copy under way gives the user turns: the files before it end first.
        const fs::CopyGoOn beforeWaiting = [&] {
            if (file.endEarlier && !(*file.endEarlier)())
                return false;
            if (!std::exchange(statusShown, true))
                showStatus(file.SourceFile);
            return true;
        };
        ahead::PreparedFile taken = ahead_.takeToPlace(file.index, file.source, goOn, beforeWaiting);
        if (taken.error == fs::CopyStopped)
            return HandOver::Stopped;
        if (!taken.copy.ready())
            return HandOver::LeftToRun;
        Placing::Handed handed{std::move(taken.copy), &file.source.folder, file.source.name,
                               &file.target.folder, file.target.name};
        if (!placing_.handOver(std::move(handed)))
            return HandOver::LeftToRun;
        waiting_.push_back(Waiting{file.SourceFile, file.TargetFile, &file.source.folder, &file.target.folder,
                                   file.source.name, file.source.read ? *file.source.read : FactsRead{},
                                   file.source.read != nullptr, file.index, statusShown});
        return HandOver::Handed;
    }
    // At the end of a folder's visit: what a stop left unplaced is let go, and after a stop the thread ends.
    void leave(bool stopped) {
        if (stopped || placing_.pending()) {
            placing_.stop();
            waiting_.clear();
        }
    }

    std::uint64_t handedOver() const override { return placing_.handedOver(); }
    bool pending() const override { return placing_.pending(); }
    bool full() const override { return placing_.full(); }
    bool oldestPlaced() const override { return placing_.oldestPlaced(); }
    void endOldest() override {
        const Placing::Ended ended = placing_.awaitOldest();
        const Waiting file = std::move(waiting_.front());
        waiting_.pop_front();
        if (!file.statusShown)
            showStatus(file.SourceFile);
        if (ended.outcome == Placing::Outcome::Placed) {
            report(run_, LineKind::Copied, file.SourceFile);
            if (run_.tally) {
                ++run_.tally->filesCopied;
                run_.tally->bytesCopied += ended.length;
            }
            return;
        }
        // Its copy meets what the run's own copy meets now, the target looked at anew.
        UpdateFileAction(run_,
                         WalkFile{file.SourceFile, file.TargetFile,
                                  FileRef{*file.source, file.name, file.looked ? &file.look : nullptr},
                                  FileRef{*file.target, file.name}, file.index},
                         ahead_, versions_, nullptr, true);
    }
    void goOn() override { placing_.next(); }

private:
    struct Waiting {
        std::string SourceFile;
        std::string TargetFile;
        const fs::Folder* source;
        const fs::Folder* target;
        std::string_view name;
        // What was read of the source ahead, when the comparison used that.
        FactsRead look;
        bool looked;
        std::size_t index;
        bool statusShown;
    };
    void showStatus(const std::string& SourceFile) {
        run_.window.showFileStatus(texts::CopyingStatus, SourceFile);
    }
    const RunContext& run_;
    CopyAhead& ahead_;
    KeptVersions* const versions_;
    Placing placing_;
    std::deque<Waiting> waiting_;
};

void UpdateFileAction(const RunContext& run, const WalkFile& given, CopyAhead& ahead, KeptVersions* versions,
                      PlacedFiles* placed, bool statusShown) {
    // The compare's look at the source, taken here where none was taken ahead, tells the copy a large file.
    FactsRead ownLook;
    if (given.source.read == nullptr)
        ownLook.error = fs::readFacts(given.source.folder, given.source.name, ownLook.facts);
    const WalkFile file{
        given.SourceFile,
        given.TargetFile,
        FileRef{given.source.folder, given.source.name, given.source.read ? given.source.read : &ownLook},
        given.target,
        given.index,
        given.targetFolderMade,
        given.endEarlier};
    const FactsRead nothingThere{.error = ENOENT, .facts = {}, .absent = true};
    const bool unlooked = placed && file.targetFolderMade && file.target.read == nullptr;
    bool targetAbsent = false;
    CompareResult result = CompareFile(
        file.source,
        FileRef{file.target.folder, file.target.name, unlooked ? &nothingThere : file.target.read},
        targetAbsent, run.timeShift);
    if (placed && result == TargetMissing && targetAbsent) {
        switch (placed->handOver(file, statusShown)) {
        case PlacedFiles::HandOver::Handed:
        case PlacedFiles::HandOver::Stopped:
            return;
        case PlacedFiles::HandOver::LeftToRun:
            break;
        }
        if (unlooked)
            result = CompareFile(file.source, file.target, targetAbsent, run.timeShift);
    }
    if (file.endEarlier && !(*file.endEarlier)())
        return;
    switch (result) {
    case SourceNewer:
    case TargetMissing:
        copyFile(run, file, targetAbsent, ahead, versions, statusShown);
        break;
    case SourceOlder:
        report(run, LineKind::OlderNotUpdated, file.SourceFile);
        break;
    case SizeDiffers:
        // The check run's own line: the run tells what it rightly left alone instead of saying the trees
        // agree.
        run.window.report().AddReportLine({LineKind::SizeDiffers, file.SourceFile, file.TargetFile});
        break;
    case Same:
        break;
    }
}

// Cancel at a folder's prompt leaves out its whole subtree without asking again for each folder below it, and
// every folder left uncreated gets a line, so that the run never ends as if the trees agreed.
bool ensureTargetFolder(const RunContext& run, std::vector<std::string>& cancelled,
                        std::unordered_set<std::string>& made, const std::string& TargetFolder,
                        const TargetPlace& place) {
    const bool below = std::ranges::any_of(
        cancelled, [&](const std::string& folder) { return TargetFolder.starts_with(folder); });
    if (!below) {
        bool created = false;
        if (EnsureFolder(run.roots.TargetRoot, TargetFolder, run.prompt, place, &created)) {
            if (created)
                made.insert(TargetFolder);
            return true;
        }
        // Stopped while it asked: the stop line, already written, stays the last.
        if (run.window.runState() == RunState::Idle)
            return false;
        cancelled.push_back(TargetFolder);
    }
    report(run, LineKind::FolderNotCreated, TargetFolder);
    return false;
}

// Each folder whose files are visited is rid of an earlier run's leftovers before anything is copied into it,
// while the run holds the target's lock. The lock goes with its holder's descriptor or handle, so while this
// run holds it no other update into this target is alive: a temporary of the pattern here is one that a run
// killed mid-copy left behind. Without the lock (a target where no lock file can be made) another update may
// be writing, and the temporaries are left alone.
// A folder the run made gets its source's permissions and time once nothing more is made in it; until then
// only the running user may enter it. Failing that, it stays so: never wider than its source.
class UpdateFolders : public FolderWatch {
public:
    UpdateFolders(const RunContext& run, CopyAhead& ahead, PlacedFiles& placed, bool sweep,
                  std::unordered_set<std::string>& made, const RunStamp* stamp)
        : run_(run), ahead_(ahead), placed_(placed), sweep_(sweep), made_(made), stamp_(stamp) {}
    bool needsTemporaries() const override { return sweep_; }
    const TimeShift* copiesAhead() const override { return ahead_.copiesAhead(); }
    void enter(const VisitedFolder& folder) override {
        if (sweep_)
            RemoveLeftovers(run_, folder);
        ahead_.enter(folder);
    }
    FileEnds* fileEnds() override { return ahead_.copiesAhead() ? &placed_ : nullptr; }
    void leave() override {
        placed_.leave(run_.window.runState() == RunState::Idle);
        ahead_.leave();
    }
    bool madeJustNow(const std::string& TargetFolder) override { return made_.erase(TargetFolder) != 0; }
    void filled(const fs::Folder& source, const fs::Folder& target) override {
        // Everything below it has had its turn: only what was read of the folder itself is out of date.
        fs::ChangesAt at(target, {});
        fs::finishMadeFolder(source, target);
    }
    void finished() override {
        if (stamp_)
            RemoveOldVersions(run_, *stamp_, run_.keepVersionsDays);
    }

private:
    const RunContext& run_;
    CopyAhead& ahead_;
    PlacedFiles& placed_;
    const bool sweep_;
    std::unordered_set<std::string>& made_;
    // The run's own, where it keeps versions.
    const RunStamp* stamp_;
};

} // namespace

void UpdateTree(const RunContext& run) {
    fs::TargetLock::Outcome outcome = fs::TargetLock::Outcome::Unavailable;
    const fs::TargetLock lock = fs::TargetLock::take(run.roots.TargetRoot, outcome);
    if (outcome == fs::TargetLock::Outcome::Busy) {
        run.prompt.ask({QuestionKind::TargetBusy, run.roots.TargetRoot});
        return;
    }
    std::vector<std::string> cancelled;
    std::unordered_set<std::string> made;
    auto ensureFolder = [&run, &cancelled, &made](const std::string& TargetFolder, const TargetPlace& place) {
        return ensureTargetFolder(run, cancelled, made, TargetFolder, place);
    };
    std::optional<RunStamp> stamp;
    std::optional<KeptVersions> kept;
    if (run.keepVersionsDays > 0) {
        stamp = unusedStamp(run.roots.TargetRoot);
        kept.emplace(run.roots.TargetRoot, stamp->name);
    }
    KeptVersions* versions = kept ? &*kept : nullptr;
    CopyAhead ahead(run.timeShift, run.verifyCopies, run.quietLimit);
    PlacedFiles placed(run, ahead, versions);
    UpdateFolders folders(run, ahead, placed, lock.held(), made, stamp ? &*stamp : nullptr);
    PlacedFiles* const placesApart = ahead.copiesAhead() ? &placed : nullptr;
    WalkTree(
        run, texts::UpdateCaption, ensureFolder,
        [&run, &ahead, versions, placesApart](const WalkFile& file) {
            UpdateFileAction(run, file, ahead, versions, placesApart);
        },
        &folders);
}

} // namespace kvl
