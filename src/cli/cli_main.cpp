// korvalinde-cli: the check and update runs of the window, from the command line.
#include "cli_output.h"
#include "cli_run.h"
#include "command_line.h"
#include "interrupt.h"
#include "process_arguments.h"
#include "texts/texts.h"

namespace {

using namespace kvl::cli;
namespace texts = kvl::texts;

ExitStatus answer(const Parsed& parsed, Output& output) {
    switch (parsed.request) {
    case Request::Help:
        output.print(texts::CliHelp);
        return Success;
    case Request::Version:
        output.reportLine(std::string(texts::TitleText) + std::string(texts::VersionText));
        return Success;
    case Request::UsageError:
        output.message(parsed.error);
        output.message(texts::CliUsageHint);
        return UsageError;
    case Request::Run:
        break;
    }
    // The other requests have returned by now, so interrupts are caught only when a run is really
    // about to start.
    catchInterrupts();
    return runCommand(parsed.options, output);
}

} // namespace

int main(int argc, char** argv) {
    Parsed parsed = parseCommandLine(commandLineArguments(argc, argv));
    Output output;
    ExitStatus status = answer(parsed, output);
    // The progress line goes and held text is written before failed() is asked. Redirected output
    // under 64 KiB may get its first write only here, so a full disk could otherwise go unnoticed
    // until the destructor, after the status is chosen.
    output.endProgress();
    output.flush();
    if (!output.failed())
        return status;
    output.tellFailure();
    return OutputUnwritable;
}
