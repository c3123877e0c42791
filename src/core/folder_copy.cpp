#include "folder_copy.h"

#include <functional>
#include <optional>
#include <utility>

#include "prompt.h"
#include "texts/texts.h"

namespace kvl {

namespace {

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

MessageBoxRequest folderErrorPrompt(const std::string& path) {
    return {concat({texts::FolderErrorOpen, path, texts::FolderErrorClose}), Buttons::RetryCancel,
            Answer::Cancel, Icon::None, std::nullopt};
}

MessageBoxRequest attributePrompt(const std::string& TargetFile) {
    return {concat({texts::AttributeOpen, TargetFile, texts::AttributeClose, texts::CR, texts::CR,
                    texts::AttributeQuestion}),
            Buttons::OkCancel, Answer::Ok, Icon::None, std::nullopt};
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
    default:
        return {};
    }
}

// Every failure says what went wrong: a known number its own text, any other its number and the system's
// words.
std::string errorLine(fs::NativeError error, bool parentFolderExists) {
    if (error == fs::SourceChanged)
        return std::string(texts::ErrorSourceChanged);
    const int number = fs::fileErrorNumber(error, parentFolderExists);
    std::string_view known = knownErrorLine(number);
    if (!known.empty())
        return std::string(known);
    return concat(
        {texts::ErrorOtherOpen, std::to_string(number), texts::ErrorOtherClose, fs::systemMessage(error)});
}

MessageBoxRequest copyErrorPrompt(const std::string& firstLine) {
    return {concat({firstLine, texts::CR, texts::CR, texts::RetryQuestion}), Buttons::AbortRetryIgnore,
            Answer::Retry, Icon::None, std::nullopt};
}

// Runs one step until it succeeds or the user gives up at the copy error prompt; the outcome when given up.
std::optional<CopyOutcome> guarded(const std::function<fs::NativeError()>& step, const FileRef& target,
                                   Prompt& prompt) {
    for (;;) {
        fs::NativeError error = step();
        if (error == 0)
            return std::nullopt;
        switch (prompt.ask(copyErrorPrompt(errorLine(error, target.folder.isOpen())))) {
        case Answer::Retry:
            continue;
        case Answer::Abort:
            return Aborted;
        default:
            return NotCopied;
        }
    }
}

// The attribute read, the protection test and the clear: the outcome when the target is to be left alone.
std::optional<CopyOutcome> unprotect(const FileRef& target, const std::string& TargetFile, Prompt& prompt) {
    std::uint32_t attributes = 0;
    auto read = [&] { return fs::readAttributes(target.folder, target.name, attributes); };
    if (auto given = guarded(read, target, prompt))
        return given;
    const std::uint32_t protectedBits =
        fs::attributes::ReadOnly | fs::attributes::Hidden | fs::attributes::System;
    if ((attributes & protectedBits) == 0)
        return std::nullopt;
    if (prompt.ask(attributePrompt(TargetFile)) != Answer::Ok)
        return NotCopied;
    auto clear = [&] { return fs::clearAttributes(target.folder, target.name); };
    return guarded(clear, target, prompt);
}

CopyOutcome copyStep(const FileRef& source, const FileRef& target, Prompt& prompt, const FirstCopy& first) {
    bool firstTry = true;
    auto copy = [&] {
        if (std::exchange(firstTry, false) && first)
            return first();
        return fs::copyReplacing(source.folder, source.name, target.folder, target.name);
    };
    if (auto given = guarded(copy, target, prompt))
        return *given;
    return Copied;
}

} // namespace

bool EnsureFolder(const std::string& TargetRoot, const std::string& path, Prompt& prompt,
                  const fs::Folder* opened, bool* created) {
    if (created != nullptr)
        *created = false;
    // Opened already, the folder needs one look at its permission rather than one open per folder above it.
    if (opened != nullptr && fs::folderBelowEnterable(*opened))
        return true;
    std::string_view relative = std::string_view(path).substr(std::min(TargetRoot.size(), path.size()));
    // A Retry looks again first: the user may have made the folder meanwhile, or put one in a file's place.
    while (!fs::folderBelowExists(TargetRoot, relative)) {
        if (fs::makeFolderBelow(TargetRoot, relative) == 0) {
            if (created != nullptr)
                *created = true;
            return true;
        }
        if (prompt.ask(folderErrorPrompt(path)) != Answer::Retry)
            return false;
    }
    return true;
}

CopyOutcome CopyOneFile(const FileRef& source, const FileRef& target, const std::string& TargetFile,
                        Prompt& prompt, const FirstCopy& first) {
    bool found = false;
    auto find = [&] { return fs::findFile(target.folder, target.name, found); };
    if (auto given = guarded(find, target, prompt))
        return *given;
    if (found) {
        if (auto given = unprotect(target, TargetFile, prompt))
            return *given;
    }
    return copyStep(source, target, prompt, first);
}

CopyOutcome CopyOneFileToAbsentTarget(const FileRef& source, const FileRef& target, Prompt& prompt,
                                      const FirstCopy& first) {
    return copyStep(source, target, prompt, first);
}

} // namespace kvl
