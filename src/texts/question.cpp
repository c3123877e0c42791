/*
 * Turns a question's kind and details into a complete message box request. MessageBoxFor makes the
 * path showable once, then picks text, buttons and default answer by kind. Kinds that only inform
 * go through notice, while those with a choice spell out their buttons. A failed copy takes its
 * wording from errorLine, which tries the known numbers first.
 */
#include "texts/question.h"

#include <initializer_list>
#include <string_view>

#include "texts/shown_name.h"
#include "texts/texts.h"

namespace kvl {

namespace {

// The parts are views, read only during the call, so a caller may pass temporaries that live to
// the end of its own expression.
std::string concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

// The only button is Ok, so the answer carries no choice. Leaving out the title gives nullopt,
// which is not the same as an empty title.
MessageBoxRequest notice(std::string text, Icon icon = Icon::None, std::optional<std::string> title = {}) {
    return {std::move(text), Buttons::Ok, Answer::Ok, icon, std::move(title)};
}

std::string_view knownErrorLine(int number) {
    switch (number) {
    case 53:
        return texts::Error53;
    case 57:
        return texts::Error57;
    case 61:
        return texts::Error61;
    case 62:
        return texts::Error62;
    case 67:
        return texts::Error67;
    case 70:
        return texts::Error70;
    case 71:
        return texts::Error71;
    case 75:
        return texts::Error75;
    case 76:
        return texts::Error76;
    case 1000:
        return texts::ErrorSourceChanged;
    case 1001:
        return texts::ErrorCopyNotVerified;
    case 1002:
        return texts::ErrorVersionNotKept;
    default:
        // The empty view tells errorLine that the number has no text of its own.
        return {};
    }
}

// Every failure says what went wrong: a known number its own text, any other its number and the system's
// words.
std::string errorLine(const Question& question) {
    std::string_view known = knownErrorLine(question.errorNumber);
    if (!known.empty())
        return std::string(known);
    // Number 5 with detail "denied" gives the opening text, "5", the closing text and "denied".
    // The string from to_string lives until concat has returned.
    return concat({texts::ErrorOtherOpen, std::to_string(question.errorNumber), texts::ErrorOtherClose,
                   question.detail});
}

// Each pair of CRs ends a line and leaves a blank one after it; title and version are joined with
// nothing added between them.
std::string aboutText() {
    const std::string_view cr = texts::CR;
    return concat({texts::TitleText, texts::VersionText, cr, cr, texts::AboutIndent, texts::AboutCredit1, cr,
                   cr, texts::AboutCredit2, cr, cr, texts::AboutCredit3});
}

} // namespace

MessageBoxRequest MessageBoxFor(const Question& question) {
    // Done before the kind is known, so each case below can use it. A line feed in a file name
    // becomes a backslash and an n here, and cannot break the box's lines.
    const std::string path = ShownName(question.path);
    switch (question.kind) {
    case QuestionKind::CopyError:
        return {concat({errorLine(question), texts::CR, texts::CR, texts::RetryQuestion}),
                Buttons::AbortRetryIgnore, Answer::Retry, Icon::None, std::nullopt};
    case QuestionKind::ProtectedTarget:
        return {concat({texts::AttributeOpen, path, texts::AttributeClose, texts::CR, texts::CR,
                        texts::AttributeQuestion}),
                Buttons::OkCancel, Answer::Ok, Icon::None, std::nullopt};
    case QuestionKind::FolderNotCreated:
        // Cancel is the default here, where the other questions with a choice default to going
        // ahead or trying again.
        return {concat({texts::FolderErrorOpen, path, texts::FolderErrorClose}), Buttons::RetryCancel,
                Answer::Cancel, Icon::None, std::nullopt};
    case QuestionKind::RefusedEmpty:
        return notice(std::string(texts::PathsEmpty), Icon::None, std::string(texts::PathsEmptyTitle));
    case QuestionKind::RefusedSame:
        return notice(std::string(texts::PathsEqual));
    case QuestionKind::RefusedTargetWithinSource:
        return notice(std::string(texts::TargetWithinSource));
    case QuestionKind::RefusedSourceWithinTarget:
        return notice(std::string(texts::SourceWithinTarget));
    case QuestionKind::RefusedSourceMissing:
        return notice(std::string(texts::SourceMissing));
    case QuestionKind::RefusedTargetMissing:
        return notice(std::string(texts::TargetMissingFolder), Icon::Exclamation);
    case QuestionKind::CreateTarget:
        return {std::string(texts::CreateTargetQuestion), Buttons::YesNo, Answer::Yes, Icon::None,
                std::nullopt};
    case QuestionKind::TreesAgree:
        return notice(std::string(texts::TreesAgree));
    case QuestionKind::TargetBusy:
        return notice(std::string(texts::TargetBusy));
    case QuestionKind::NotProject:
        return notice(concat({texts::NotProjectOpen, path, texts::NotProjectClose}));
    case QuestionKind::ProjectCannotHold:
        return notice(std::string(texts::ProjectCannotHold));
    case QuestionKind::ProjectNotWritten:
        // Shares its opening text with NotProject and ReportNotWritten, so a change to that text
        // shows in all three.
        return notice(concat({texts::NotProjectOpen, path, texts::ProjectNotWritten}));
    case QuestionKind::ReportNotWritten:
        return notice(concat({texts::NotProjectOpen, path, texts::ReportNotWritten}));
    case QuestionKind::HelpCannotStart:
        return notice(concat({texts::HelpCannotStart, path}), Icon::Exclamation);
    case QuestionKind::HelpMissing:
        return notice(concat({texts::HelpMissing, path}), Icon::Exclamation);
    case QuestionKind::VersionsFolderMissing:
        return notice(concat({texts::VersionsFolderMissing, path}));
    case QuestionKind::VersionsFolderCannotOpen:
        return notice(concat({texts::VersionsFolderCannotOpen, path}), Icon::Exclamation);
    case QuestionKind::About:
        // The empty string is a title in its own right; nullopt would bring back the program's
        // title.
        return notice(aboutText(), Icon::None, std::string());
    }
    // Reached only by a value outside the enumeration, since each kind returns above. Without a
    // default case, a compiler can warn of a kind that was left out.
    return notice({});
}

} // namespace kvl
