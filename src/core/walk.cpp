#include "walk.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "prompt.h"
#include "read_ahead.h"
#include "report/report_list.h"
#include "run_window.h"
#include "target_screen.h"
#include "texts/texts.h"

namespace kvl {

namespace {

using Clock = std::chrono::steady_clock;

// Tells the watch of a folder's end before the folders it was given close, even when a visit throws.
class Watching {
public:
    Watching(FolderWatch* watch, const VisitedFolder& folder) : watch_(watch) {
        if (watch_)
            watch_->enter(folder);
    }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;
    ~Watching() {
        if (watch_)
            watch_->leave();
    }

private:
    FolderWatch* watch_;
};

class Walk {
public:
    Walk(const RunContext& run, const FolderHook& hook, const FileAction& action, FolderWatch* watch)
        : run_(run), hook_(hook), action_(action), watch_(watch),
          queue_(run.roots, run.readers, watch && watch->needsTemporaries(),
                 watch ? watch->copiesAhead() : nullptr, run.verifyCopies),
          lastYield_(Clock::now()), rootTraits_(targetRootTraits(run.roots)) {
        if (watch_)
            queue_.watchListed(watch_->listedWatch());
        queue_.push(run.roots.SourceRoot);
    }

    void walk() {
        while (run_.window.runState() == RunState::Running && !queue_.empty()) {
            ++value_;
            FolderVisit visit = queue_.take();
            const std::string parent = filling_.empty() ? std::string() : parentOf(folderOf(visit.entry()));
            if (visitFolder(std::move(visit)))
                lastYield_ = Clock::now();
            else
                keepAlive();
            if (!parent.empty())
                subfolderDone(parent);
        }
        queue_.stop();
        fillAllLeft();
    }

private:
    // Answers whether any of the folder's files was visited.
    bool visitFolder(FolderVisit visit) {
        if (visit.error() != 0) {
            showProgress();
            reportUnlistable(visit.entry());
            return false;
        }
        const fs::Listing& listing = visit.listing();
        maximum_ += listing.subfolders.size();
        currentFolder_ = folderOf(visit.entry());
        if (run_.tally)
            run_.tally->folder = currentFolder_;
        showProgress();
        std::string TargetFolder = targetFolderOf(run_.roots, currentFolder_);
        const fs::Folder* target = nullptr;
        const bool letThrough = !hook_ || hook_(TargetFolder, targetPlace(visit));
        const bool made = letThrough && watch_ && watch_->madeJustNow(TargetFolder);
        const bool visitable = letThrough && openTarget(visit, target);
        // A counterpart not there yet lies on the target root's file system, as a rule.
        const fs::FileSystemTraits& traits = target && target->isOpen() ? target->traits() : rootTraits_;
        const NameScreen screen = ScreenNames(listing, traits);
        reportLeftOut(listing.subfolders, screen.subfolders);
        // Queued once its counterpart is open, so that the folders below are opened from both.
        SubfolderBases bases = queue_.pushSubfolders(visit, currentFolder_, screen.subfolders);
        const bool visited =
            visitable && visitFiles(visit, *target, TargetFolder, traits, screen.files, made);
        if (made && visitable && target->isOpen()) {
            if (bases.queued == 0)
                watch_->filled(visit.source(), *target);
            else
                filling_.emplace(currentFolder_, std::move(bases));
        }
        return visited;
    }

    // The folder above, as folderOf gives it; empty for a root.
    static std::string parentOf(const std::string& folder) {
        const std::size_t end = folder.size() > 1
                                    ? folder.find_last_of(fs::FolderSeparator, folder.size() - 2)
                                    : std::string::npos;
        return end == std::string::npos ? std::string() : folder.substr(0, end + 1);
    }

    // A folder's subfolders are queued one after another, so once the last has had its turn nothing more is
    // made in it.
    void subfolderDone(const std::string& parent) {
        auto filling = filling_.find(parent);
        if (filling == filling_.end() || --filling->second.queued != 0)
            return;
        fill(filling->first, filling->second);
        filling_.erase(filling);
    }

    void fillAllLeft() {
        std::vector<std::string> left;
        left.reserve(filling_.size());
        for (const auto& [folder, bases] : filling_)
            left.push_back(folder);
        // A folder's name is longer than every one above it.
        std::ranges::sort(left,
                          [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        for (const std::string& folder : left)
            fill(folder, filling_.at(folder));
        filling_.clear();
    }

    void fill(const std::string& SourceFolder, const SubfolderBases& bases) {
        const Roots& roots = run_.roots;
        fs::NativeError error = 0;
        std::shared_ptr<const fs::Folder> source =
            folderAt(bases.source, roots.SourceRoot, SourceFolder, error);
        std::shared_ptr<const fs::Folder> target =
            folderAt(bases.target, roots.TargetRoot, targetFolderOf(roots, SourceFolder), error);
        if (error == 0)
            watch_->filled(*source, *target);
    }

    // The folder itself where it was kept for those below it; otherwise opened again from where it was.
    static std::shared_ptr<const fs::Folder> folderAt(const FolderBase& base, const std::string& root,
                                                      const std::string& folder, fs::NativeError& error) {
        if (base.folder && base.below.empty())
            return base.folder;
        fs::NativeError opened = 0;
        auto reopened = std::make_shared<fs::Folder>(
            base.folder ? fs::Folder::openBelow(*base.folder, base.below, opened)
                        : fs::Folder::openBelow(root, std::string_view(folder).substr(root.size()), opened));
        if (opened != 0)
            error = opened;
        return reopened;
    }

    static fs::FileSystemTraits targetRootTraits(const Roots& roots) {
        fs::NativeError ignored = 0;
        return fs::Folder::open(roots.TargetRoot, ignored).traits();
    }

    // Subfolders the target cannot hold are said once, here, and counted as never known to the progress.
    void reportLeftOut(const std::vector<std::string>& subfolders,
                       const std::vector<std::optional<LineKind>>& leftOut) {
        for (std::size_t index = 0; index < leftOut.size(); ++index) {
            if (!leftOut[index])
                continue;
            run_.window.report().AddReportLine(
                {*leftOut[index], currentFolder_ + subfolders[index] + fs::FolderSeparator});
            --maximum_;
        }
    }

    // The file's line when the target cannot hold it, said instead of its comparison and before any copy;
    // a look at the source the walk takes itself is handed on, so the comparison does not look again.
    static std::optional<LineKind> cannotHold(const fs::Folder& source, const fs::FileSystemTraits& traits,
                                              const std::string& name, FolderVisit::Looks& looks,
                                              FactsRead& ownLook) {
        if (!LimitsFiles(traits))
            return std::nullopt;
        if (looks.source == nullptr) {
            ownLook.error = fs::readFacts(source, name, ownLook.facts);
            looks.source = &ownLook;
        }
        // A source that cannot be read goes to the comparison, which knows what to make of it.
        if (looks.source->error != 0)
            return std::nullopt;
        return CannotHold(traits, looks.source->facts);
    }

    static TargetPlace targetPlace(const FolderVisit& visit) {
        const FolderBase& base = visit.targetBase();
        return TargetPlace{visit.targetReadAhead(), base.folder.get(), base.below, visit.targetListedAhead()};
    }

    // Below the root only real folders count, in both runs: the update refuses to copy through a link (its
    // folder hook prompts), and the check does not compare through one but says so.
    bool openTarget(FolderVisit& visit, const fs::Folder*& target) {
        fs::NativeError error = 0;
        target = &visit.openTarget(error);
        if (!fs::isLinkInTheWay(error))
            return true;
        run_.window.report().AddReportLine({LineKind::TargetFolderIsLink, currentFolder_});
        return false;
    }

    bool visitFiles(FolderVisit& visit, const fs::Folder& target, const std::string& TargetFolder,
                    const fs::FileSystemTraits& traits, const std::vector<std::optional<LineKind>>& leftOut,
                    bool made) {
        const fs::Folder& source = visit.source();
        const std::vector<std::string>& files = visit.listing().files;
        const Temporaries none;
        const Temporaries& temporaries =
            watch_ && watch_->needsTemporaries() && !made ? visit.temporaries() : none;
        Watching watching(watch_, VisitedFolder{source, target, files, temporaries, &visit});
        for (std::size_t index = 0; index < files.size(); ++index) {
            const std::string& name = files[index];
            sourceFile_.assign(currentFolder_).append(name);
            targetFile_.assign(TargetFolder).append(name);
            FolderVisit::Looks looks = visit.arrive(index);
            FactsRead ownLook;
            std::optional<LineKind> refused = leftOut.empty() ? std::nullopt : leftOut[index];
            if (!refused)
                refused = cannotHold(source, traits, name, looks, ownLook);
            if (refused)
                run_.window.report().AddReportLine({*refused, sourceFile_});
            else
                action_(WalkFile{sourceFile_, targetFile_, FileRef{source, name, looks.source},
                                 FileRef{target, name, looks.target}, index});
            if (run_.tally)
                ++run_.tally->filesLookedAt;
            run_.prompt.yield();
            if (run_.window.runState() == RunState::Idle)
                break;
        }
        return !files.empty();
    }

    // Every folder the walk could not look into is reported, one gone since it was queued (renamed,
    // removed, swapped for a link) as well, so that a run never ends by saying the trees agree.
    void reportUnlistable(const std::string& entry) {
        run_.window.report().AddReportLine({LineKind::FolderUnreadable, folderOf(entry)});
    }

    void showProgress() { run_.window.setProgress(static_cast<float>(value_), static_cast<float>(maximum_)); }

    void keepAlive() {
        Clock::time_point now = Clock::now();
        if (now - lastYield_ < run_.quietLimit)
            return;
        run_.prompt.yield();
        lastYield_ = now;
    }

    const RunContext& run_;
    const FolderHook& hook_;
    const FileAction& action_;
    FolderWatch* watch_;
    ReadAhead queue_;
    // Folders made by the run whose subfolders have not all had their turn yet, by their source folder.
    std::unordered_map<std::string, SubfolderBases> filling_;
    std::string currentFolder_;
    std::string sourceFile_;
    std::string targetFile_;
    std::uint64_t value_ = 0;
    std::uint64_t maximum_ = 1;
    Clock::time_point lastYield_;
    const fs::FileSystemTraits rootTraits_;
};

void showOutcome(const RunContext& run, std::string_view CaptionPrefix) {
    const std::size_t n = run.window.report().ReportLineCount();
    if (n != 0) {
        std::string caption(CaptionPrefix);
        caption += std::to_string(n);
        caption += texts::CaptionCount;
        run.window.showReport(caption);
        return;
    }
    run.window.hideProgress();
    run.prompt.ask({QuestionKind::TreesAgree});
}

} // namespace

void WalkTree(const RunContext& run, std::string_view CaptionPrefix, const FolderHook& hook,
              const FileAction& action, FolderWatch* watch) {
    run.window.report().ClearReport();
    Walk walk(run, hook, action, watch);
    run.window.beginRunDisplay();
    walk.walk();
    if (watch && run.window.runState() == RunState::Running)
        watch->finished();
    run.window.endRunDisplay();
    showOutcome(run, CaptionPrefix);
}

} // namespace kvl
