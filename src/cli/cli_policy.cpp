/*
 * Sorts question kinds into policies and line kinds into exit statuses, with plain switches that
 * hold no state. CliSeams asks for the policy before it answers a question, and for the status as
 * each report line with a kind arrives. It keeps the highest status seen, so a line that maps to
 * Success never lowers an earlier result. The line tables differ by command, because the same line
 * can be a finding in a check and no failure in an update.
 */
#include "cli_policy.h"

namespace kvl::cli {

// The switch has no default, so a compiler that warns of unhandled enumerators can point at a new
// kind. The return after it serves only values outside the listed ones, which are then told as
// notices.
QuestionPolicy PolicyFor(QuestionKind kind) {
    switch (kind) {
    case QuestionKind::CopyError:
        return QuestionPolicy::CopyError;
    case QuestionKind::ProtectedTarget:
        return QuestionPolicy::ProtectedTarget;
    case QuestionKind::FolderNotCreated:
        return QuestionPolicy::FolderError;
    case QuestionKind::CreateTarget:
        return QuestionPolicy::CreateTarget;
    case QuestionKind::TargetBusy:
        return QuestionPolicy::TargetBusy;
    case QuestionKind::RefusedEmpty:
    case QuestionKind::RefusedSame:
    case QuestionKind::RefusedTargetWithinSource:
    case QuestionKind::RefusedSourceWithinTarget:
    case QuestionKind::RefusedSourceMissing:
    case QuestionKind::RefusedTargetMissing:
    case QuestionKind::TreesAgree:
    // The windows' own: the command line never asks them, and would only tell them.
    case QuestionKind::NotProject:
    case QuestionKind::ProjectCannotHold:
    case QuestionKind::ProjectNotWritten:
    case QuestionKind::ReportNotWritten:
    case QuestionKind::HelpCannotStart:
    case QuestionKind::HelpMissing:
    case QuestionKind::VersionsFolderMissing:
    case QuestionKind::VersionsFolderCannotOpen:
    case QuestionKind::About:
        return QuestionPolicy::Tell;
    }
    return QuestionPolicy::Tell;
}

namespace {

// Every line of a check is a difference, or the stop.
ExitStatus checkStatus(LineKind kind) {
    switch (kind) {
    case LineKind::SourceNewer:
    case LineKind::SourceOlder:
    case LineKind::SizeDiffers:
    case LineKind::TargetMissing:
    case LineKind::ContentsDiffer:
    case LineKind::ContentsUnreadable:
    case LineKind::FolderUnreadable:
    case LineKind::TargetFolderIsLink:
    case LineKind::CaseCollision:
    case LineKind::NameRefused:
    case LineKind::TooLarge:
    case LineKind::TimeNotHeld:
    // The update's own: the check reports none of them.
    case LineKind::Copied:
    case LineKind::CopyFailed:
    case LineKind::CopyAborted:
    case LineKind::OlderNotUpdated:
    case LineKind::FolderNotCreated:
    case LineKind::LeftoverNotRemoved:
    case LineKind::OldVersionsNotRemoved:
    case LineKind::Restored:
    case LineKind::RestoreFailed:
    case LineKind::VersionMissing:
        return Differences;
    case LineKind::Stopped:
        return Stopped;
    }
    return Differences;
}

// Success here means that the line leaves nothing undone. SizeDiffers shows the contrast with
// checkStatus: Differences in a check, Success in an update. The lines Copied, CopyFailed, Copied
// end as SomeNotCopied, since the later Copied cannot lower the status.
ExitStatus updateStatus(LineKind kind) {
    switch (kind) {
    case LineKind::Copied:
    case LineKind::Restored:
    case LineKind::OlderNotUpdated:
    case LineKind::SizeDiffers: // rightly left alone
    // The check's own: the update reports none of them.
    case LineKind::SourceNewer:
    case LineKind::SourceOlder:
    case LineKind::TargetMissing:
    case LineKind::ContentsDiffer:
    case LineKind::ContentsUnreadable:
        return Success;
    case LineKind::CopyFailed:
    case LineKind::FolderNotCreated:
    case LineKind::FolderUnreadable:
    case LineKind::TargetFolderIsLink:
    case LineKind::LeftoverNotRemoved:
    case LineKind::CaseCollision:
    case LineKind::NameRefused:
    case LineKind::TooLarge:
    case LineKind::TimeNotHeld:
    case LineKind::OldVersionsNotRemoved:
    case LineKind::RestoreFailed:
    case LineKind::VersionMissing:
        return SomeNotCopied;
    case LineKind::CopyAborted:
    case LineKind::Stopped:
        return Stopped;
    }
    // A value outside the listed kinds counts as a failure, so it cannot pass for a complete
    // update.
    return SomeNotCopied;
}

} // namespace

// Restore shares the update's table: Restored gives Success, while RestoreFailed and
// VersionMissing give SomeNotCopied. A command outside the listed ones gets the check's table,
// where no line gives Success.
ExitStatus LineStatus(Command command, LineKind kind) {
    switch (command) {
    case Command::Check:
        return checkStatus(kind);
    case Command::Update:
    case Command::Restore:
    // Listing the versions reports no line.
    case Command::Versions:
        return updateStatus(kind);
    }
    return checkStatus(kind);
}

} // namespace kvl::cli
