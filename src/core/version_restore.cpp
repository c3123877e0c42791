/*
 * Lists the runs whose replaced files are kept below a target, and copies the files of one such
 * run back to their places. RestoreRun takes the target's lock, opens the run's folder and lets a
 * Restore walk it depth first, each folder's files before its subfolders. Asked paths are marked
 * as files match them, and those still unmarked after the walk are reported.
 */
#include "version_restore.h"

#include <algorithm>
#include <optional>

#include "folder_copy.h"
#include "kept_versions.h"
#include "prompt.h"
#include "report/report_list.h"
#include "run_window.h"

namespace kvl {

namespace {

std::string runFolderBelowRoot(const std::string& RunName) {
    return std::string(VersionsFolderName) + fs::FolderSeparator + RunName;
}

void countFiles(const fs::Folder& folder, KeptRun& run) {
    fs::Listing listing;
    // A folder that cannot be listed adds nothing, and a file whose facts cannot be read counts
    // without its bytes, so the totals can be too low.
    if (fs::listFolder(folder, listing) != 0)
        return;
    for (const std::string& name : listing.files) {
        fs::FileFacts facts;
        ++run.files;
        if (fs::readFacts(folder, name, facts) == 0)
            run.bytes += facts.length;
    }
    for (const std::string& name : listing.subfolders) {
        fs::NativeError error = 0;
        const fs::Folder below = fs::Folder::openBelow(folder, name, error);
        if (below.isOpen())
            countFiles(below, run);
    }
}

// A path as given, in the platform's separators, without separators at either end.
std::string relativePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', fs::FolderSeparator);
    while (!path.empty() && path.back() == fs::FolderSeparator)
        path.pop_back();
    // With / as the separator, /docs/a/ has lost its end by now and becomes docs/a here;
    // separators alone become an empty path.
    std::size_t start = path.find_first_not_of(fs::FolderSeparator);
    return start == std::string::npos ? std::string() : path.substr(start);
}

class Restore {
public:
    // The files a restore replaces are kept under a stamp of its own, not under the run being
    // read, and whatever keepVersionsDays says.
    Restore(const RunContext& run, const std::vector<std::string>& paths)
        : run_(run), versions_(run.roots.TargetRoot, unusedStamp(run.roots.TargetRoot).name) {
        for (const std::string& path : paths)
            asked_.push_back({relativePath(path), false});
    }

    // below: the folder's path under the root of the run folder and of the target, with a trailing separator
    // unless it is the root.
    void folder(const fs::Folder& kept, const std::string& below) {
        fs::Listing listing;
        if (fs::listFolder(kept, listing) != 0)
            return;
        for (const std::string& name : listing.files) {
            // Copying a file gives the user turns, so a stop can come between any two files.
            if (!running())
                return;
            if (wanted(below + name, false))
                file(kept, below, name);
        }
        for (const std::string& name : listing.subfolders) {
            if (!running() || !wanted(below + name, true))
                continue;
            fs::NativeError error = 0;
            const fs::Folder inside = fs::Folder::openBelow(kept, name, error);
            if (inside.isOpen())
                folder(inside, below + name + fs::FolderSeparator);
        }
    }

    // Call it after the walk. After a stop it reports nothing, since an unmarked path may only not
    // have been reached yet.
    void reportMissing() {
        for (const Asked& path : asked_)
            if (!path.found && running())
                run_.window.report().AddReportLine({LineKind::VersionMissing, path.path});
    }

private:
    struct Asked {
        std::string path;
        // Set by a matching file, not by a folder, so an asked folder without files below it
        // counts as missing.
        bool found;
    };

    bool running() const { return run_.window.runState() == RunState::Running; }

    // Everything without paths; with them, a file at or below one, or a folder on the way to one.
    bool wanted(const std::string& path, bool isFolder) {
        if (asked_.empty())
            return true;
        bool any = false;
        for (Asked& asked : asked_) {
            // The separator test keeps whole names apart: asked docs/a takes docs/a/x.txt but not
            // docs/ab.
            const bool atOrBelow = path == asked.path || (path.starts_with(asked.path) &&
                                                          path[asked.path.size()] == fs::FolderSeparator);
            // Asked docs/a, the folder docs is on the way and must be entered. The length test
            // comes before the index it protects.
            const bool onTheWay = isFolder && asked.path.starts_with(path) &&
                                  asked.path.size() > path.size() &&
                                  asked.path[path.size()] == fs::FolderSeparator;
            if (atOrBelow && !isFolder)
                asked.found = true;
            // The loop runs to its end even after a match, so that with docs and docs/a both
            // asked, one file marks both as found.
            any = any || atOrBelow || onTheWay;
        }
        return any;
    }

    void file(const fs::Folder& kept, const std::string& below, const std::string& name) {
        const std::string& root = run_.roots.TargetRoot;
        // The parts are joined as they are, so the root must end in a separator, as below does
        // unless it is empty.
        const std::string TargetFile = root + below + name;
        // Folders are made only for a file about to be restored. If the user stopped the run at
        // the prompt, no failure line follows.
        if (!EnsureFolder(root, root + below, run_.prompt)) {
            if (running())
                report(LineKind::RestoreFailed, TargetFile);
            return;
        }
        fs::NativeError error = 0;
        const fs::Folder target = fs::Folder::openBelow(root, below, error);
        // Stays so when the target folder cannot be opened, which gives the file its failure line.
        CopyOutcome outcome = NotCopied;
        // A stop in a turn given while a large file is copied ends its copy there.
        const fs::CopyGoOn goOn = TurnsWhileCopying(run_.prompt, run_.window);
        if (target.isOpen())
            outcome = CopyOneFile(FileRef{kept, name}, FileRef{target, name}, TargetFile, run_.prompt, {},
                                  KeepPlace{&versions_, below}, false, goOn);
        if (outcome == Stopped)
            return;
        report(outcome == Copied ? LineKind::Restored : LineKind::RestoreFailed, TargetFile);
        if (outcome == Copied)
            tally(target, name);
        // Comes after the file's own line, so that the failure is reported before the run is
        // stopped.
        if (outcome == Aborted)
            run_.window.runAborted();
        run_.prompt.yield();
    }

    // What a command line's progress line shows as copied.
    void tally(const fs::Folder& target, const std::string& name) {
        if (!run_.tally)
            return;
        ++run_.tally->filesCopied;
        fs::FileFacts facts;
        if (fs::readFacts(target, name, facts) == 0)
            run_.tally->bytesCopied += facts.length;
    }

    void report(LineKind kind, const std::string& path) { run_.window.report().AddReportLine({kind, path}); }

    const RunContext& run_;
    KeptVersions versions_;
    std::vector<Asked> asked_;
};

} // namespace

std::vector<KeptRun> ListKeptRuns(const std::string& TargetRoot) {
    std::vector<KeptRun> runs;
    fs::NativeError error = 0;
    const fs::Folder versions = fs::Folder::openBelow(TargetRoot, VersionsFolderName, error);
    fs::Listing listing;
    if (!versions.isOpen() || fs::listFolder(versions, listing) != 0)
        return runs;
    for (const std::string& name : listing.subfolders) {
        // Other folders may lie beside the runs; a name that is no stamp is passed over.
        if (!stampTime(name))
            continue;
        KeptRun run{name};
        const fs::Folder folder = fs::Folder::openBelow(versions, name, error);
        // A run whose folder cannot be opened is still listed, only without counting its files.
        if (folder.isOpen())
            countFiles(folder, run);
        runs.push_back(std::move(run));
    }
    return runs;
}

bool KeptRunExists(const std::string& TargetRoot, const std::string& RunName) {
    // The stamp test comes first, so no other text is made into a path below the target.
    return stampTime(RunName) && fs::folderBelowExists(TargetRoot, runFolderBelowRoot(RunName));
}

void RestoreRun(const RunContext& run, const std::string& RunName, const std::vector<std::string>& paths) {
    run.window.report().ClearReport();
    fs::TargetLock::Outcome outcome = fs::TargetLock::Outcome::Unavailable;
    // Held until the function returns, so it covers the whole walk. Busy alone refuses; where no
    // lock can be had, the restore goes on without one.
    const fs::TargetLock lock = fs::TargetLock::take(run.roots.TargetRoot, outcome);
    if (outcome == fs::TargetLock::Outcome::Busy) {
        run.prompt.ask({QuestionKind::TargetBusy, run.roots.TargetRoot});
        return;
    }
    fs::NativeError error = 0;
    const fs::Folder kept = fs::Folder::openBelow(run.roots.TargetRoot, runFolderBelowRoot(RunName), error);
    if (!kept.isOpen())
        return;
    Restore restore(run, paths);
    restore.folder(kept, {});
    restore.reportMissing();
}

} // namespace kvl
