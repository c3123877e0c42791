#include "update_run.h"

#include "folder_copy.h"
#include "leftovers.h"
#include "report/report_list.h"
#include "run_window.h"
#include "texts.h"

namespace kvl {

namespace {

void report(const RunContext& run, std::string_view prefix, const std::string& SourceFile) {
    std::string line(prefix);
    line += SourceFile;
    run.window.report().AddReportLine(std::move(line));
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

void copyFile(const RunContext& run, const WalkFile& file, bool targetAbsent, CopyAhead& ahead) {
    run.window.showStatus(std::string(texts::CopyingStatus) + file.SourceFile);
    FirstCopy first = [&] { return ahead.copy(file.index, file.source, file.target); };
    CopyOutcome outcome = targetAbsent
                              ? CopyOneFileToAbsentTarget(file.source, file.target, run.prompt, first)
                              : CopyOneFile(file.source, file.target, file.TargetFile, run.prompt, first);
    if (outcome < 0) {
        report(run, texts::LineAborted, file.SourceFile);
        run.window.runAborted();
    } else if (outcome == Copied) {
        report(run, texts::LineCopied, file.SourceFile);
        tallyCopy(run, file.target);
    } else {
        report(run, texts::LineNotCopied, file.SourceFile);
    }
}

// Each folder whose files are visited is rid of an earlier run's leftovers before anything is copied into it.
class UpdateFolders : public FolderWatch {
public:
    UpdateFolders(const RunContext& run, CopyAhead& ahead) : run_(run), ahead_(ahead) {}
    void enter(const fs::Folder& source, const fs::Folder& target,
               const std::vector<std::string>& files) override {
        RemoveLeftovers(run_, target, files);
        ahead_.enter(source, target, files);
    }
    void leave() override { ahead_.leave(); }

private:
    const RunContext& run_;
    CopyAhead& ahead_;
};

} // namespace

void UpdateFileAction(const RunContext& run, const WalkFile& file, CopyAhead& ahead) {
    ahead.arrive(file.index);
    // The compare's look at the target is the copy's existence test: nothing of ours touches the target in
    // between, and a change from outside could as well have come just after a second look.
    bool targetAbsent = false;
    switch (CompareFile(file.source, file.target, targetAbsent)) {
    case SourceNewer:
    case TargetMissing:
        copyFile(run, file, targetAbsent, ahead);
        break;
    case SourceOlder:
        report(run, texts::LineOlderNotUpdated, file.SourceFile);
        break;
    case Same:
    case SizeDiffers:
        break;
    }
}

void UpdateTree(const RunContext& run) {
    auto ensureFolder = [&run](const std::string& TargetFolder) {
        return EnsureFolder(run.roots.TargetRoot, TargetFolder, run.prompt);
    };
    CopyAhead ahead;
    UpdateFolders folders(run, ahead);
    WalkTree(
        run, texts::UpdateCaption, ensureFolder,
        [&run, &ahead](const WalkFile& file) { UpdateFileAction(run, file, ahead); }, &folders);
}

} // namespace kvl
