// The command line's two tables: how it answers each kind of question, and the exit status each kind of
// report line gives a check and an update.
#include <gtest/gtest.h>

#include "cli/cli_policy.h"

namespace kvl::cli {
namespace {

// One expected answer: the policy that PolicyFor must give for the kind.
struct PolicyRow {
    QuestionKind kind;
    QuestionPolicy policy;
};

TEST(CliPolicy, EveryQuestionKindIsAnsweredByItsKind) {
    // The loop checks just the kinds listed, so a new QuestionKind goes untested until it has a
    // row here. Five kinds have a policy of their own; the others are merely told.
    const PolicyRow rows[] = {
        {QuestionKind::CopyError, QuestionPolicy::CopyError},
        {QuestionKind::ProtectedTarget, QuestionPolicy::ProtectedTarget},
        {QuestionKind::FolderNotCreated, QuestionPolicy::FolderError},
        {QuestionKind::RefusedEmpty, QuestionPolicy::Tell},
        {QuestionKind::RefusedSame, QuestionPolicy::Tell},
        {QuestionKind::RefusedTargetWithinSource, QuestionPolicy::Tell},
        {QuestionKind::RefusedSourceWithinTarget, QuestionPolicy::Tell},
        {QuestionKind::RefusedSourceMissing, QuestionPolicy::Tell},
        {QuestionKind::RefusedTargetMissing, QuestionPolicy::Tell},
        {QuestionKind::CreateTarget, QuestionPolicy::CreateTarget},
        {QuestionKind::TreesAgree, QuestionPolicy::Tell},
        {QuestionKind::TargetBusy, QuestionPolicy::TargetBusy},
        {QuestionKind::NotProject, QuestionPolicy::Tell},
        {QuestionKind::ProjectCannotHold, QuestionPolicy::Tell},
        {QuestionKind::ProjectNotWritten, QuestionPolicy::Tell},
        {QuestionKind::ReportNotWritten, QuestionPolicy::Tell},
        {QuestionKind::HelpCannotStart, QuestionPolicy::Tell},
        {QuestionKind::HelpMissing, QuestionPolicy::Tell},
        {QuestionKind::About, QuestionPolicy::Tell},
    };
    for (const PolicyRow& row : rows) {
        // The kind is traced as its number in the enumeration, which tells the failing row, as the
        // loop goes on after a mismatch.
        SCOPED_TRACE(static_cast<int>(row.kind));
        EXPECT_EQ(PolicyFor(row.kind), row.policy);
    }
}

// The statuses that one kind of line must give, by the command that writes it.
struct StatusRow {
    LineKind kind;
    ExitStatus check;
    // Expected of a restore as well, so a row whose restore should differ from its update would
    // need a third status.
    ExitStatus update;
};

TEST(CliPolicy, EveryLineKindGivesItsExitStatus) {
    // For a check, each kind but Stopped means Differences. For an update the kinds part: Success
    // where nothing went wrong, which includes OlderNotUpdated, and SomeNotCopied where something
    // could not be done. CopyAborted is the odd one, Differences for a check but Stopped for an
    // update. A kind without a row is not tested.
    const StatusRow rows[] = {
        {LineKind::SourceNewer, Differences, Success},
        {LineKind::SourceOlder, Differences, Success},
        {LineKind::SizeDiffers, Differences, Success},
        {LineKind::TargetMissing, Differences, Success},
        {LineKind::Copied, Differences, Success},
        {LineKind::CopyFailed, Differences, SomeNotCopied},
        {LineKind::CopyAborted, Differences, Stopped},
        {LineKind::OlderNotUpdated, Differences, Success},
        {LineKind::FolderNotCreated, Differences, SomeNotCopied},
        {LineKind::FolderUnreadable, Differences, SomeNotCopied},
        {LineKind::TargetFolderIsLink, Differences, SomeNotCopied},
        {LineKind::LeftoverNotRemoved, Differences, SomeNotCopied},
        {LineKind::CaseCollision, Differences, SomeNotCopied},
        {LineKind::NameRefused, Differences, SomeNotCopied},
        {LineKind::TooLarge, Differences, SomeNotCopied},
        {LineKind::TimeNotHeld, Differences, SomeNotCopied},
        {LineKind::OldVersionsNotRemoved, Differences, SomeNotCopied},
        {LineKind::Restored, Differences, Success},
        {LineKind::RestoreFailed, Differences, SomeNotCopied},
        {LineKind::VersionMissing, Differences, SomeNotCopied},
        {LineKind::Stopped, Stopped, Stopped},
    };
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        // LineStatus weighs a single line without regard to others. CopyFailed, for one, must give
        // Differences here, then SomeNotCopied for the update and the restore below.
        EXPECT_EQ(LineStatus(Command::Check, row.kind), row.check);
        EXPECT_EQ(LineStatus(Command::Update, row.kind), row.update);
        // A restore writes into the target as an update does, and its lines weigh alike.
        EXPECT_EQ(LineStatus(Command::Restore, row.kind), row.update);
    }
}

} // namespace
} // namespace kvl::cli
