// One check or update run from the command line, from its folders to its exit status.
#pragma once

#include "cli_output.h"
#include "command_line.h"
#include "exit_status.h"

namespace kvl::cli {

ExitStatus runCommand(const Options& options, Output& output);

} // namespace kvl::cli
