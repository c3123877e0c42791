/*
 * Plays the user for code that shows boxes, file dialogs and number prompts. Tests queue answers
 * beforehand; each request is recorded first, then takes the front of the queue for its kind, so
 * order matters within a kind but not between kinds. An empty queue fails the test and gives an
 * answer that ends the request, and the destructor fails the test for answers left over.
 */
#include "scripted_desktop.h"

#include <gtest/gtest.h>

namespace kvl::test {

namespace {

// The answer that ends whatever asked, so an unexpected box fails the test instead of looping on Retry.
Answer giveUp(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::YesNo:
        return Answer::No;
    }
    return Answer::Cancel;
}

} // namespace

ScriptedDesktop::~ScriptedDesktop() {
    // Non-fatal checks, so one run reports leftovers in all three queues.
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted box answer(s) never used";
    EXPECT_TRUE(dialogAnswers_.empty()) << dialogAnswers_.size() << " scripted dialog answer(s) never used";
    EXPECT_TRUE(numberAnswers_.empty()) << numberAnswers_.size() << " scripted number answer(s) never used";
}

void ScriptedDesktop::answer(Answer answer, std::function<void()> whileShown) {
    answers_.push_back({answer, std::move(whileShown)});
}

void ScriptedDesktop::answerDialog(std::optional<std::string> path, std::function<void()> whileShown) {
    dialogAnswers_.push_back({std::move(path), std::move(whileShown)});
}

void ScriptedDesktop::answerNumber(std::optional<int> number) {
    numberAnswers_.push_back(number);
}

Answer ScriptedDesktop::showMessageBox(const MessageBoxRequest& request) {
    messages.push_back(request);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << request.text;
        return giveUp(request.buttons);
    }
    // Taken off the queue before whileShown runs, since the callback may itself open a box. With
    // Cancel then Ok queued, the outer box still returns Cancel and the nested one gets Ok.
    ScriptedAnswer next = std::move(answers_.front());
    answers_.pop_front();
    if (next.whileShown)
        next.whileShown();
    return next.answer;
}

std::optional<std::string> ScriptedDesktop::showFileDialog(FileDialogKind kind,
                                                           FileDialogSettings& settings) {
    // Copied before fileName is overwritten below, so the record keeps the settings as the caller
    // passed them.
    dialogs.push_back({kind, settings});
    if (dialogAnswers_.empty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
    }
    ScriptedDialogAnswer next = std::move(dialogAnswers_.front());
    dialogAnswers_.pop_front();
    if (next.whileShown)
        next.whileShown();
    // A cancel leaves the caller's fileName untouched.
    if (next.path)
        settings.fileName = *next.path;
    return next.path;
}

std::optional<int> ScriptedDesktop::askNumber(const NumberRequest& request) {
    numberDialogs.push_back(request);
    if (numberAnswers_.empty()) {
        ADD_FAILURE() << "unexpected number dialog: " << request.title;
        return std::nullopt;
    }
    const std::optional<int> number = numberAnswers_.front();
    numberAnswers_.pop_front();
    // Both bounds are allowed: for 1 to 10, 10 passes and 11 fails the test, though 11 is still
    // returned.
    if (number && (*number < request.minimum || *number > request.maximum))
        ADD_FAILURE() << "the dialog gives no " << *number << " outside " << request.minimum << ".."
                      << request.maximum;
    return number;
}

void ScriptedDesktop::setClipboardText(const TextPieces& text) {
    // The entry is made first, so a call adds exactly one, even with no pieces; "ab" and "c"
    // become the single entry "abc".
    std::string& joined = clipboard.emplace_back();
    text.forEachPiece([&joined](std::string_view piece) { joined += piece; });
}

bool ScriptedDesktop::startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    processes.push_back({program, arguments});
    return processStarts;
}

bool ScriptedDesktop::openDocument(const std::string& path) {
    documents.push_back(path);
    return processStarts;
}

void ScriptedDesktop::yield() {
    ++yields;
    if (onYield)
        onYield(yields);
}

void ScriptedDesktop::endProgram() {
    ++endProgramCalls;
}

} // namespace kvl::test
