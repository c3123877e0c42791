// What the command line asks for, read from its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvl::cli {

enum class Command { Check, Update };
enum class OnError { Ignore, Abort, Retry };
enum class Protected { Skip, Replace };

struct Options {
    Command command = Command::Check;
    std::string source; // the folders as given, when no project file names them
    std::string target;
    std::optional<std::string> projectFile;
    OnError onError = OnError::Ignore;
    unsigned retries = 0; // with OnError::Retry
    Protected protectedTargets = Protected::Skip;
    bool createTarget = false; // a missing target folder whose parent exists is made
    int keepVersionsDays = 0;  // an update keeps the targets it replaces for so many days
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
