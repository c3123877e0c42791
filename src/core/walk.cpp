#include "walk.h"

#include <chrono>
#include <deque>

#include "prompt.h"
#include "report/report_list.h"
#include "run_window.h"
#include "texts.h"

namespace kvl {

namespace {

using Clock = std::chrono::steady_clock;

// Folders whose files are not visited pass without a yield; after this long without one the walk yields
// anyway, so a long stretch of empty folders cannot freeze the window or the stop button.
constexpr auto QuietLimit = std::chrono::milliseconds(50);

// The folder of a queue entry, ending in one separator. Unlike NormalizeFolder it keeps trailing blanks,
// which belong to the folder's name.
std::string folderOf(const std::string& entry) {
    if (!entry.empty() && entry.back() == fs::FolderSeparator)
        return entry;
    return entry + fs::FolderSeparator;
}

// Tells the watch of a folder's end before the folders it was given close, even when a visit throws.
class Watching {
public:
    Watching(FolderWatch* watch, const fs::Folder& source, const fs::Folder& target,
             const std::vector<std::string>& files)
        : watch_(watch) {
        if (watch_)
            watch_->enter(source, target, files);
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
        : run_(run), hook_(hook), action_(action), watch_(watch), lastYield_(Clock::now()) {
        queue_.push_back(run.roots.SourceRoot);
    }

    void walk() {
        while (run_.window.runState() == RunState::Running && !queue_.empty()) {
            ++value_;
            std::string entry = std::move(queue_.front());
            queue_.pop_front();
            if (visitFolder(entry))
                lastYield_ = Clock::now();
            else
                keepAlive();
        }
    }

private:
    // Answers whether any of the folder's files was visited.
    bool visitFolder(const std::string& entry) {
        fs::NativeError error = 0;
        fs::Folder source = fs::Folder::open(entry, error);
        if (error == 0)
            error = fs::listFolder(source, listing_);
        if (error != 0) {
            showProgress();
            reportUnlistable(entry, error);
            return false;
        }
        maximum_ += listing_.subfolders.size();
        currentFolder_ = folderOf(entry);
        if (run_.tally)
            run_.tally->folder = currentFolder_;
        showProgress();
        for (const std::string& name : listing_.subfolders)
            queue_.push_back(currentFolder_ + name);
        const std::string& SourceRoot = run_.roots.SourceRoot;
        std::string TargetFolder =
            run_.roots.TargetRoot + currentFolder_.substr(std::min(SourceRoot.size(), currentFolder_.size()));
        if (hook_ && !hook_(TargetFolder))
            return false;
        fs::Folder target;
        if (!openTarget(TargetFolder, target))
            return false;
        return visitFiles(source, target, TargetFolder);
    }

    // Below the root only real folders count, in both runs: the update refuses to copy through a link (its
    // folder hook prompts), and the check does not compare through one but says so.
    bool openTarget(const std::string& TargetFolder, fs::Folder& target) {
        const std::string& TargetRoot = run_.roots.TargetRoot;
        fs::NativeError error = 0;
        target = fs::Folder::openBelow(TargetRoot, std::string_view(TargetFolder).substr(TargetRoot.size()),
                                       error);
        if (!fs::isLinkInTheWay(error))
            return true;
        run_.window.report().AddReportLine(std::string(texts::LineTargetFolderIsLink) + currentFolder_);
        return false;
    }

    bool visitFiles(const fs::Folder& source, const fs::Folder& target, const std::string& TargetFolder) {
        Watching watching(watch_, source, target, listing_.files);
        for (std::size_t index = 0; index < listing_.files.size(); ++index) {
            const std::string& name = listing_.files[index];
            sourceFile_.assign(currentFolder_).append(name);
            targetFile_.assign(TargetFolder).append(name);
            action_(WalkFile{sourceFile_, targetFile_, FileRef{source, name}, FileRef{target, name}, index});
            if (run_.tally)
                ++run_.tally->filesLookedAt;
            run_.prompt.yield();
            if (run_.window.runState() == RunState::Idle)
                break;
        }
        return !listing_.files.empty();
    }

    // A folder gone since it was queued stays silent; one that is there but cannot be listed is reported, so
    // that a run never ends by saying the trees agree when it could not look.
    void reportUnlistable(const std::string& entry, fs::NativeError error) {
        if (fs::isNotFound(error))
            return;
        run_.window.report().AddReportLine(std::string(texts::LineFolderUnreadable) + folderOf(entry));
    }

    void showProgress() { run_.window.setProgress(static_cast<float>(value_), static_cast<float>(maximum_)); }

    void keepAlive() {
        Clock::time_point now = Clock::now();
        if (now - lastYield_ < QuietLimit)
            return;
        run_.prompt.yield();
        lastYield_ = now;
    }

    const RunContext& run_;
    const FolderHook& hook_;
    const FileAction& action_;
    FolderWatch* watch_;
    std::deque<std::string> queue_;
    fs::Listing listing_;
    std::string currentFolder_;
    std::string sourceFile_;
    std::string targetFile_;
    std::uint64_t value_ = 0;
    std::uint64_t maximum_ = 1;
    Clock::time_point lastYield_;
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
    run.prompt.ask({std::string(texts::TreesAgree), Buttons::Ok, Answer::Ok, Icon::None, std::nullopt});
}

} // namespace

void WalkTree(const RunContext& run, std::string_view CaptionPrefix, const FolderHook& hook,
              const FileAction& action, FolderWatch* watch) {
    run.window.report().ClearReport();
    Walk walk(run, hook, action, watch);
    run.window.beginRunDisplay();
    walk.walk();
    run.window.endRunDisplay();
    showOutcome(run, CaptionPrefix);
}

} // namespace kvl
