// How the command line answers each kind of question, and what each kind of report line makes of its exit
// status: two tables over the kinds, so that a new kind cannot slip past the command line unanswered.
#pragma once

#include "command_line.h"
#include "exit_status.h"
#include "texts/question.h"
#include "texts/report_line.h"

namespace kvl::cli {

enum class QuestionPolicy {
    Tell,            // a notice: its text to standard error, and OK
    ProtectedTarget, // --protected: replace answers OK, skip Cancel
    CopyError,       // --on-error: Ignore, Abort, or Retry up to N times and then Ignore
    FolderError,     // --on-error: Retry up to N times, then Cancel; abort stops the run as well
    CreateTarget,    // --create-target answers Yes, else No
    TargetBusy,      // told, and the run ends with TargetBusy
};

QuestionPolicy PolicyFor(QuestionKind kind);

// A run's status is the highest of its lines' (the statuses rank by their numbers), Success without lines.
ExitStatus LineStatus(Command command, LineKind kind);

} // namespace kvl::cli
