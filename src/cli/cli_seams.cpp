#include "cli_seams.h"

#include <chrono>
#include <thread>

#include "texts/texts.h"
#include "interrupt.h"

namespace kvl::cli {

namespace {

constexpr auto RetryPause = std::chrono::seconds(1);
constexpr auto InterruptTest = std::chrono::milliseconds(20);

// Waits before a retry, so that a passing cause (a file held open, a disk coming back) may pass; false when
// an interrupt came meanwhile.
bool pauseBeforeRetry() {
    auto end = std::chrono::steady_clock::now() + RetryPause;
    while (std::chrono::steady_clock::now() < end) {
        if (interruptRequested())
            return false;
        std::this_thread::sleep_for(InterruptTest);
    }
    return !interruptRequested();
}

// The lines, besides the outcomes of the prompts, that tell of a folder or file the run could not deal with.
bool tellsOfWorkLeftUndone(std::string_view line) {
    for (std::string_view opening : {texts::LineFolderUnreadable, texts::LineTargetFolderIsLink,
                                     texts::LineLeftoverNotRemoved, texts::LineFolderNotCreated})
        if (line.starts_with(opening))
            return true;
    return false;
}

} // namespace

CliSeams::CliSeams(const Options& options, Output& output, const RunTally& tally)
    : options_(options), output_(output), tally_(tally) {
    report_.setObserver(this);
}

void CliSeams::beginRunDisplay() {
    // An interrupt before the walk began stops it before its first folder.
    if (interruptRequested())
        stop();
}

void CliSeams::endRunDisplay() {
    output_.endProgress();
}

// A file's copy and a folder's creation start after these, each with the whole number of retries.
void CliSeams::showStatus(const std::string&) {
    retriesLeft_ = options_.retries;
}

void CliSeams::setProgress(float, float) {
    retriesLeft_ = options_.retries;
    output_.progress(tally_);
}

void CliSeams::runAborted() {
    stop();
}

Answer CliSeams::ask(const MessageBoxRequest& question) {
    switch (question.buttons) {
    case Buttons::Ok:
        output_.message(question.text);
        return Answer::Ok;
    case Buttons::OkCancel: // the attribute prompt
        if (options_.protectedTargets == Protected::Replace)
            return Answer::Ok;
        leftUndone_ = true;
        return Answer::Cancel;
    case Buttons::AbortRetryIgnore:
        return answerCopyError();
    case Buttons::RetryCancel:
        return answerFolderError();
    }
    return question.defaultButton;
}

Answer CliSeams::answerCopyError() {
    if (options_.onError == OnError::Abort)
        return Answer::Abort; // the update run stops itself through runAborted
    if (mayRetry())
        return Answer::Retry;
    leftUndone_ = true;
    return Answer::Ignore;
}

Answer CliSeams::answerFolderError() {
    if (mayRetry())
        return Answer::Retry;
    leftUndone_ = true;
    // The prompt has no Abort: Cancel, and the stop at once, before the walk takes another folder. An
    // interrupt met while waiting to retry stops there too.
    if (options_.onError == OnError::Abort || interruptRequested())
        stop();
    return Answer::Cancel;
}

bool CliSeams::mayRetry() {
    if (options_.onError != OnError::Retry || retriesLeft_ == 0 || !pauseBeforeRetry())
        return false;
    --retriesLeft_;
    return true;
}

void CliSeams::yield() {
    if (interruptRequested())
        stop();
    output_.progress(tally_);
}

// The run control's stop branch: the stop line, and idle.
void CliSeams::stop() {
    if (state_ == RunState::Idle)
        return;
    report_.AddReportLine({LineKind::Stopped});
    state_ = RunState::Idle;
    stopped_ = true;
}

void CliSeams::lineAppended() {
    const std::string_view line = report_.line(report_.size() - 1);
    if (tellsOfWorkLeftUndone(line))
        leftUndone_ = true;
    output_.reportLine(line);
}

} // namespace kvl::cli
