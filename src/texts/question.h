// To add a kind: its value in QuestionKind, its case in MessageBoxFor (question.cpp), its row in the command
// line's question policy (cli/cli_policy.cpp) and in tests/texts/question_test.cpp.
//
// Every question and notice the program shows, as a kind and what it names; the one question maker below
// makes of it the message box the windows show, text, buttons and all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kvl {

// The answers a question offers, in the order they are shown.
enum class Buttons { Ok, OkCancel, RetryCancel, AbortRetryIgnore, YesNo };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };
enum class Icon { None, Exclamation };

struct MessageBoxRequest {
    std::string text; // line breaks are lone CRs
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok; // what Enter gives, and what an answerer that cannot ask must give
    Icon icon = Icon::None;            // Exclamation: a warning
    std::optional<std::string> title;  // nullopt: the program's title; "" is an empty title
};

enum class QuestionKind : std::uint8_t {
    CopyError,                 // a step of a file's copy failed: errorNumber, detail; path: the target file
    ProtectedTarget,           // the target file has protecting attributes: path, the target file
    FolderNotCreated,          // a target folder could not be made: path, the folder
    RefusedEmpty,              // the roots refused: a folder box is empty
    RefusedSame,               // ... both are one folder
    RefusedTargetWithinSource, // ... the target lies within the source
    RefusedSourceWithinTarget, // ... the source lies within the target
    RefusedSourceMissing,      // ... the source is no folder
    RefusedTargetMissing,      // ... the target is no folder
    CreateTarget,              // the target is missing but its parent is there: create it? path, the target
    TreesAgree,                // a run found nothing to report
    TargetBusy,                // another update holds the target, nothing was done: path, the target root
    NotProject,                // the file opened as a project is not one of ours: path, the file
    ProjectCannotHold,         // the folders hold what a project file cannot
    ProjectNotWritten,         // the project could not be saved: path, the chosen file
    ReportNotWritten,          // the report could not be saved: path, the chosen file
    HelpCannotStart,           // path: the help viewer or document that could not be started
    HelpMissing,               // path: the help file that was looked for and is not there
    VersionsFolderMissing,     // path: the target's versions folder, which is not there
    VersionsFolderCannotOpen,  // path: the versions folder the file manager could not be started on
    About,                     // the about box
};

struct Question {
    QuestionKind kind = QuestionKind::CopyError;
    std::string path = {};
    // CopyError: the failure's number (1000: the source changed under its copy), and the system's own words
    // for a number that has no text of its own.
    int errorNumber = 0;
    std::string detail = {};
};

MessageBoxRequest MessageBoxFor(const Question& question);

} // namespace kvl
