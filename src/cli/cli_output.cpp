/*
 * Holds text for standard output in one buffer and keeps it in order with what goes to standard
 * error. A terminal gets the buffer at once, other outputs when it reaches the limit or when a
 * message, a flush or the destructor forces it out. The progress line is erased before other text
 * may share its screen. Ordinary writes pass through send, which remembers the first failure and
 * from then on drops text for that stream.
 */
#include "cli_output.h"

#include "console.h"
#include "fs/fs.h"
#include "texts/texts.h"

namespace kvl::cli {

namespace {

// Redirected output goes out in pieces of this size; a terminal gets each line as it comes.
constexpr std::size_t PendingLimit = 64 * 1024;

} // namespace

Output::Output() : outToTerminal_(isTerminal(Stream::Out)) {
    if (isTerminal(Stream::Err))
        progress_.emplace();
}

Output::~Output() {
    endProgress();
    flush();
}

void Output::reportLine(std::string_view line) {
    pending_.append(line).push_back('\n');
    passOn();
}

void Output::print(std::string_view text) {
    pending_.append(text);
    passOn();
}

void Output::passOn() {
    if (outToTerminal_) {
        endProgress();
        flush();
    } else if (pending_.size() >= PendingLimit) {
        flush();
    }
}

void Output::message(std::string_view text) {
    endProgress();
    flush();
    std::string lines(text);
    for (char& c : lines)
        if (c == '\r')
            c = '\n';
    send(Stream::Err, lines + "\n");
}

void Output::progress(const RunTally& tally) {
    if (progress_)
        progress_->update(tally);
}

void Output::endProgress() {
    if (progress_)
        progress_->erase();
}

void Output::flush() {
    send(Stream::Out, pending_);
    // Cleared even when the write failed, so a broken output does not make the buffer grow for the
    // rest of the run.
    pending_.clear();
}

void Output::send(Stream stream, std::string_view text) {
    if (text.empty() || (failure_ && failure_->stream == stream))
        return;
    // A later failure on the other stream does not replace the first, which is the one tellFailure
    // names.
    if (int error = write(stream, text); error && !failure_)
        failure_ = Failure{stream, error};
}

void Output::tellFailure() {
    if (!failure_)
        return;
    const bool outFailed = failure_->stream == Stream::Out;
    const Stream other = outFailed ? Stream::Err : Stream::Out;
    std::string text(outFailed ? texts::CliOutputUnwritable : texts::CliErrorUnwritable);
    text += fs::systemMessage(failure_->error) + "\n";
    write(other, text);
}

} // namespace kvl::cli
