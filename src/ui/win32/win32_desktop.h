// The Desktop of the Windows program: MessageBoxW, the common file dialogs, the number dialog, the Windows
// clipboard, processes started with CreateProcessW, and the yield through the program's message pump.
#pragma once

#include <optional>
#include <string>

#include "forms/desktop.h"
#include "forms/throttle.h"
#include "message_pump.h"

namespace kvl::win32 {

class Win32Desktop : public Desktop {
public:
    explicit Win32Desktop(MessagePump& pump) : pump_(pump) {}

    Answer showMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> showFileDialog(FileDialogKind kind, FileDialogSettings& settings) override;
    // A dialog of the program's own (number_dialog.cpp).
    std::optional<int> askNumber(const NumberRequest& request) override;
    void setClipboardText(const TextPieces& text) override;
    bool startProcess(const std::string& program, const std::vector<std::string>& arguments) override;
    bool openDocument(const std::string& path) override;
    void yield() override;
    [[noreturn]] void endProgram() override;
    std::chrono::steady_clock::duration quietLimit() const override { return DefaultQuietLimit; }

    // The desktop's own folder picker (under its own title where title is empty), opened in startFolder where
    // that is a folder; nullopt when cancelled.
    // A COM object of the shell: COM must be initialised on the calling thread.
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& startFolder);

private:
    MessagePump& pump_;
    Throttle messagePass_{Throttle::YieldInterval};
};

// The window a box or dialog belongs to, so that it is modal to the program: the active window of this
// thread, or else its first visible top-level window.
HWND dialogOwner();

} // namespace kvl::win32
