// The command line's exit statuses; --help and the manual page list the same.
#pragma once

namespace kvl::cli {

enum ExitStatus : int {
    Success = 0,       // the check found the trees agree, or the update copied everything it tried
    Differences = 1,   // the check found differences
    SomeNotCopied = 2, // the update left files or folders as they were, each reported
    Stopped = 3,       // an interrupt, or --on-error=abort
    UsageError = 64,   // as sysexits.h has them from here on
    ProjectUnusable = 65,
    RootsRefused = 66,
    ReportUnwritable = 73,
    OutputUnwritable = 74, // standard output or standard error could not be written
    TargetBusy = 75,       // another update was writing into the target: nothing was done
};

} // namespace kvl::cli
