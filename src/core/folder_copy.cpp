#include "folder_copy.h"

#include <functional>
#include <optional>
#include <utility>

#include "prompt.h"
#include "run_window.h"

namespace kvl {

namespace {

// A source changed under its copy is number 1000, which no system failure is given; every other failure
// carries the system's words too, for a number without a text of its own.
Question copyError(fs::NativeError error, const FileRef& target) {
    Question question{QuestionKind::CopyError, target.folder.path() + std::string(target.name)};
    if (error == fs::SourceChanged) {
        question.errorNumber = 1000;
        return question;
    }
    if (error == fs::CopyNotVerified) {
        question.errorNumber = 1001;
        return question;
    }
    if (error == fs::VersionNotKept) {
        question.errorNumber = 1002;
        return question;
    }
    question.errorNumber = fs::fileErrorNumber(error, target.folder.isOpen());
    question.detail = fs::systemMessage(error);
    return question;
}

// Runs one step until it succeeds or the user gives up at the copy error prompt; the outcome when given up.
std::optional<CopyOutcome> guarded(const std::function<fs::NativeError()>& step, const FileRef& target,
                                   Prompt& prompt) {
    for (;;) {
        fs::NativeError error = step();
        if (error == 0)
            return std::nullopt;
        if (error == fs::CopyStopped)
            return Stopped;
        switch (prompt.ask(copyError(error, target))) {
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
    if (prompt.ask({QuestionKind::ProtectedTarget, TargetFile}) != Answer::Ok)
        return NotCopied;
    auto clear = [&] {
        fs::ChangesAt at(target.folder, target.name);
        return fs::clearAttributes(target.folder, target.name);
    };
    return guarded(clear, target, prompt);
}

CopyOutcome copyStep(const FileRef& source, const FileRef& target, Prompt& prompt, const FirstCopy& first,
                     const KeepPlace& keep, bool verify, const fs::CopyGoOn& goOn) {
    bool firstTry = true;
    auto copy = [&]() -> fs::NativeError {
        const fs::Folder* keepIn = nullptr;
        if (keep.versions) {
            fs::NativeError made = 0;
            keepIn = keep.versions->folderFor(keep.below, made);
            if (keepIn == nullptr)
                return fs::VersionNotKept;
        }
        fs::ChangesAt at(target.folder, target.name);
        if (std::exchange(firstTry, false) && first)
            return first(keepIn);
        return fs::copyReplacing(source.folder, source.name, target.folder, target.name, keepIn, verify,
                                 goOn);
    };
    if (auto given = guarded(copy, target, prompt))
        return *given;
    return Copied;
}

} // namespace

fs::CopyGoOn TurnsWhileCopying(Prompt& prompt, const RunWindow& window) {
    return [&prompt, &window] {
        prompt.yield();
        return window.runState() == RunState::Running;
    };
}

bool EnsureFolder(const std::string& TargetRoot, const std::string& path, Prompt& prompt,
                  const TargetPlace& place, bool* created) {
    if (created != nullptr)
        *created = false;
    // Opened already, the folder needs one look at its permission rather than one open per folder above it,
    // and none where it was listed since, which asks for the same permission.
    if (place.opened != nullptr && (place.listed || fs::folderBelowEnterable(*place.opened)))
        return true;
    std::string_view relative = std::string_view(path).substr(std::min(TargetRoot.size(), path.size()));
    // From the folder above kept open, a deep folder costs no more than one near the root.
    auto exists = [&] {
        return place.from ? fs::folderBelowExists(*place.from, place.below)
                          : fs::folderBelowExists(TargetRoot, relative);
    };
    auto make = [&] {
        if (!place.from)
            return fs::makeFolderBelow(TargetRoot, relative);
        fs::ChangesAt at(*place.from, place.below);
        return fs::makeFolderBelow(*place.from, place.below);
    };
    // A Retry looks again first: the user may have made the folder meanwhile, or put one in a file's place.
    while (!exists()) {
        if (make() == 0) {
            if (created != nullptr)
                *created = true;
            return true;
        }
        if (prompt.ask({QuestionKind::FolderNotCreated, path}) != Answer::Retry)
            return false;
    }
    return true;
}

CopyOutcome CopyOneFile(const FileRef& source, const FileRef& target, const std::string& TargetFile,
                        Prompt& prompt, const FirstCopy& first, const KeepPlace& keep, bool verify,
                        const fs::CopyGoOn& goOn) {
    bool found = false;
    auto find = [&] { return fs::findFile(target.folder, target.name, found); };
    if (auto given = guarded(find, target, prompt))
        return *given;
    if (found) {
        if (auto given = unprotect(target, TargetFile, prompt))
            return *given;
    }
    return copyStep(source, target, prompt, first, found ? keep : KeepPlace{}, verify, goOn);
}

CopyOutcome CopyOneFileToAbsentTarget(const FileRef& source, const FileRef& target, Prompt& prompt,
                                      const FirstCopy& first, bool verify, const fs::CopyGoOn& goOn) {
    return copyStep(source, target, prompt, first, {}, verify, goOn);
}

} // namespace kvl
