// A Desktop that answers from a script and records every call with all its arguments. A box, dialog or yield
// the script did not expect is a test failure.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/desktop.h"
#include "support/counted_yields.h"

namespace kvl::test {

struct ScriptedAnswer {
    Answer answer;
    // Runs while the box is "open", before it answers: for events that happen during a modal box.
    std::function<void()> whileShown;
};

struct ScriptedDialogAnswer {
    std::optional<std::string> path; // nullopt: cancel
    std::function<void()> whileShown;
};

struct DialogCall {
    FileDialogKind kind;
    FileDialogSettings settings; // as they were when the dialog was shown
};

struct ProcessCall {
    std::string program;
    std::vector<std::string> arguments;
};

class ScriptedDesktop : public Desktop {
public:
    ~ScriptedDesktop() override;

    // Script
    void answer(Answer answer, std::function<void()> whileShown = {});
    void answerDialog(std::optional<std::string> path, std::function<void()> whileShown = {});
    // The number dialog's next answer; nullopt: cancel. A number outside the range asked is a test failure,
    // since the dialog gives none.
    void answerNumber(std::optional<int> number);
    // Called on every yield, with the number of the yield (from 1).
    std::function<void(int)> onYield;
    // Tests count yields: by default a run yields once a file, never for the clock's sake.
    std::chrono::steady_clock::duration runQuietLimit = NeverQuiet;
    bool processStarts = true;

    // Record
    std::vector<MessageBoxRequest> messages;
    std::vector<DialogCall> dialogs;
    std::vector<NumberRequest> numberDialogs;
    std::vector<std::string> clipboard; // every text put there, in order
    std::vector<ProcessCall> processes;
    std::vector<std::string> documents;
    int yields = 0;
    int endProgramCalls = 0;

    // Whether every scripted answer was used.
    bool scriptUsed() const { return answers_.empty() && dialogAnswers_.empty() && numberAnswers_.empty(); }

    Answer showMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> showFileDialog(FileDialogKind kind, FileDialogSettings& settings) override;
    std::optional<int> askNumber(const NumberRequest& request) override;
    void setClipboardText(const TextPieces& text) override;
    bool startProcess(const std::string& program, const std::vector<std::string>& arguments) override;
    bool openDocument(const std::string& path) override;
    void yield() override;
    void endProgram() override;
    std::chrono::steady_clock::duration quietLimit() const override { return runQuietLimit; }

private:
    std::deque<ScriptedAnswer> answers_;
    std::deque<ScriptedDialogAnswer> dialogAnswers_;
    std::deque<std::optional<int>> numberAnswers_;
};

} // namespace kvl::test
