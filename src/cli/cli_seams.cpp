#include "cli_seams.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli_policy.h"
#include "interrupt.h"
#include "texts/shown_name.h"
#include "texts/texts.h"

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

// A question answered without the user: its text on one line with the file it is about, so that a job's log
// shows the cause beside the report line.
std::string answeredLine(const Question& question) {
    std::string line = ShownName(question.path) + std::string(texts::CliAnsweredSeparator);
    bool afterBreak = false;
    for (char c : MessageBoxFor(question).text) {
        if (c == '\r') {
            afterBreak = true;
            continue;
        }
        if (afterBreak)
            line += ' ';
        afterBreak = false;
        line += c;
    }
    return line;
}

} // namespace

CliSeams::CliSeams(const Options& options, Output& output, const RunTally& tally)
    : options_(options), output_(output), tally_(tally) {
    report_.setObserver(this);
    if (options_.reportFile)
        reportFile_.emplace(*options_.reportFile);
}

bool CliSeams::finishReportFile() {
    return !reportFile_ || reportFile_->finish();
}

void CliSeams::beginRunDisplay() {
    // An interrupt before the walk began stops it before its first folder.
    if (interruptRequested())
        stop();
}

void CliSeams::endRunDisplay() {
    output_.endProgress();
}

void CliSeams::setProgress(float, float) {
    output_.progress(tally_);
}

void CliSeams::runAborted() {
    stop();
}

Answer CliSeams::ask(const Question& question) {
    if (PolicyFor(question.kind) == QuestionPolicy::Tell) {
        output_.message(MessageBoxFor(question).text);
        return Answer::Ok;
    }
    output_.message(answeredLine(question));
    return answerByPolicy(question);
}

Answer CliSeams::answerByPolicy(const Question& question) {
    switch (PolicyFor(question.kind)) {
    case QuestionPolicy::Tell:
        return Answer::Ok;
    case QuestionPolicy::CreateTarget:
        return options_.createTarget ? Answer::Yes : Answer::No;
    case QuestionPolicy::ProtectedTarget:
        return options_.protectedTargets == Protected::Replace ? Answer::Ok : Answer::Cancel;
    case QuestionPolicy::CopyError:
        return answerCopyError(question);
    case QuestionPolicy::FolderError:
        return answerFolderError(question);
    case QuestionPolicy::TargetBusy:
        status_ = std::max(status_, TargetBusy);
        return Answer::Ok;
    }
    return MessageBoxFor(question).defaultButton;
}

Answer CliSeams::answerCopyError(const Question& question) {
    if (options_.onError == OnError::Abort)
        return Answer::Abort; // the update run stops itself through runAborted
    if (mayRetry(question))
        return Answer::Retry;
    return Answer::Ignore;
}

Answer CliSeams::answerFolderError(const Question& question) {
    if (mayRetry(question))
        return Answer::Retry;
    // The prompt has no Abort: Cancel, and the stop at once, before the walk takes another folder. An
    // interrupt met while waiting to retry stops there too.
    if (options_.onError == OnError::Abort || interruptRequested())
        stop();
    return Answer::Cancel;
}

// The same question asked again is a retry of it; another starts with the whole number.
bool CliSeams::mayRetry(const Question& question) {
    if (question.kind != retried_.kind || question.path != retried_.path) {
        retried_ = question;
        retriesLeft_ = options_.retries;
    }
    if (options_.onError != OnError::Retry || retriesLeft_ == 0 || !pauseBeforeRetry())
        return false;
    --retriesLeft_;
    return true;
}

void CliSeams::yield() {
    // A run whose report can no longer be written out ends as one stopped.
    if (interruptRequested() || output_.failed())
        stop();
    output_.progress(tally_);
}

// The run control's stop branch: the stop line, and idle.
void CliSeams::stop() {
    if (state_ == RunState::Idle)
        return;
    report_.AddReportLine({LineKind::Stopped});
    state_ = RunState::Idle;
}

void CliSeams::lineAppended(std::string_view line, std::optional<LineKind> kind) {
    if (kind)
        status_ = std::max(status_, LineStatus(options_.command, *kind));
    output_.reportLine(line);
    if (reportFile_)
        reportFile_->line(line);
}

} // namespace kvl::cli
