// Where the command line's text goes: report lines to standard output, messages to standard error, and the
// progress line on a terminal's standard error, kept out of the way of both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "progress_line.h"

namespace kvl::cli {

class Output {
public:
    Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // Text for standard output as it is.
    void print(std::string_view text);
    // One report line, followed by LF.
    void reportLine(std::string_view line);
    // A message as a box would show it; its lone CRs become line ends.
    void message(std::string_view text);
    // Shows the tally, when standard error is a terminal.
    void progress(const RunTally& tally);
    void endProgress();
    // Puts out what standard output holds back.
    void flush();

    // Whether a write to standard output or standard error has failed; nothing more goes to that stream.
    bool failed() const { return failure_.has_value(); }
    // Tells of the failure on the other stream, where it can still be written.
    void tellFailure();

private:
    struct Failure {
        Stream stream;
        int error;
    };

    void passOn();
    void send(Stream stream, std::string_view text);

    bool outToTerminal_;
    std::optional<ProgressLine> progress_;
    std::string pending_;
    std::optional<Failure> failure_;
};

} // namespace kvl::cli
