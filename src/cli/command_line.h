// What the command line asks for, read from its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvl::cli {

enum class Command {
    Check,
    Update,
    Versions, // lists the runs of a target's kept versions
    Restore,  // puts the versions of one run back
};
enum class OnError { Ignore, Abort, Retry };
enum class Protected { Skip, Replace };

struct Options {
    Command command = Command::Check;
    std::string source; // the folders as given, when no project file names them
    std::string target;
    std::string runName;                   // restore: the run whose versions go back
    std::vector<std::string> restorePaths; // restore: those only, relative to the target root; none: all
    std::optional<std::string> projectFile;
    OnError onError = OnError::Ignore;
    unsigned retries = 0; // with OnError::Retry
    Protected protectedTargets = Protected::Skip;
    bool createTarget = false; // a missing target folder whose parent exists is made
    bool contents = false;     // the check compares the bytes of pairs of equal time and length
    std::optional<int>
        keepVersionsDays; // given: over the project's own; days an update keeps what it replaces
    bool verifyCopies = false; // an update reads each copy back; not given: as the project has it
    std::optional<std::string> reportFile;
    std::optional<int> timeShiftHours; // given: over the project's own
};

enum class Request { Run, Help, Version, UsageError };

struct Parsed {
    Request request = Request::UsageError;
    Options options;
    std::string error; // with Request::UsageError
};

// arguments without the program's name.
Parsed parseCommandLine(const std::vector<std::string>& arguments);

} // namespace kvl::cli
