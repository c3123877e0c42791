// The main window's way to the desktop. Once the program has ended nothing more may be shown or started; the
// real desktop never returns from endProgram, but a test double does, and then this keeps the rest of a run
// that was under way silent, as the ended program would have been. Before every question it calls
// beforeQuestion, so that the window behind the box shows what the question is about.
#pragma once

#include <functional>
#include <utility>

#include "desktop.h"

namespace kvl {

class EndGuardDesktop : public Desktop {
public:
    EndGuardDesktop(Desktop& desktop, std::function<void()> beforeQuestion)
        : desktop_(desktop), beforeQuestion_(std::move(beforeQuestion)) {}

    bool ended() const { return ended_; }

    Answer showMessageBox(const MessageBoxRequest& request) override;
    void yield() override;
    std::optional<std::string> showFileDialog(FileDialogKind kind, FileDialogSettings& settings) override;
    std::optional<int> askNumber(const NumberRequest& request) override;
    void setClipboardText(const TextPieces& text) override;
    bool startProcess(const std::string& program, const std::vector<std::string>& arguments) override;
    bool openDocument(const std::string& path) override;
    void endProgram() override;
    std::chrono::steady_clock::duration quietLimit() const override { return desktop_.quietLimit(); }

private:
    Desktop& desktop_;
    std::function<void()> beforeQuestion_;
    bool ended_ = false;
};

} // namespace kvl
