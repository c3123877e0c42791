// The Desktop of the real program: Qt's message boxes, file dialog and number dialog in Chinese, the system
// clipboard, detached processes, the event loop.
#pragma once

#include <memory>

#include "forms/desktop.h"
#include "forms/throttle.h"

class QTranslator;

namespace kvl {

class QtDesktop : public Desktop {
public:
    // Loads Qt's own Simplified Chinese translations whatever the system's locale.
    QtDesktop();
    ~QtDesktop() override;

    Answer showMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> showFileDialog(FileDialogKind kind, FileDialogSettings& settings) override;
    std::optional<int> askNumber(const NumberRequest& request) override;
    void setClipboardText(const TextPieces& text) override;
    bool startProcess(const std::string& program, const std::vector<std::string>& arguments) override;
    bool openDocument(const std::string& path) override;
    void yield() override;
    [[noreturn]] void endProgram() override;
    std::chrono::steady_clock::duration quietLimit() const override { return DefaultQuietLimit; }

private:
    std::unique_ptr<QTranslator> translator_;
    Throttle eventPass_{Throttle::YieldInterval};
};

} // namespace kvl
