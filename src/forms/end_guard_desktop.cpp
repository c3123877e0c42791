/*
 * Passes calls on to the wrapped desktop until endProgram sets ended_, the flag the methods here
 * share; after that each call answers as if refused, with the default button, no value, false or
 * nothing.
 */
#include "end_guard_desktop.h"

namespace kvl {

Answer EndGuardDesktop::showMessageBox(const MessageBoxRequest& request) {
    if (ended_)
        return request.defaultButton;
    beforeQuestion_();
    return desktop_.showMessageBox(request);
}

void EndGuardDesktop::yield() {
    if (!ended_)
        desktop_.yield();
}

std::optional<std::string> EndGuardDesktop::showFileDialog(FileDialogKind kind,
                                                           FileDialogSettings& settings) {
    if (ended_)
        return std::nullopt;
    return desktop_.showFileDialog(kind, settings);
}

std::optional<int> EndGuardDesktop::askNumber(const NumberRequest& request) {
    if (ended_)
        return std::nullopt;
    return desktop_.askNumber(request);
}

void EndGuardDesktop::setClipboardText(const TextPieces& text) {
    if (!ended_)
        desktop_.setClipboardText(text);
}

bool EndGuardDesktop::startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    // The false after the end looks like a failed start; a message box the caller then shows is
    // answered silently too.
    return !ended_ && desktop_.startProcess(program, arguments);
}

bool EndGuardDesktop::openDocument(const std::string& path) {
    return !ended_ && desktop_.openDocument(path);
}

void EndGuardDesktop::endProgram() {
    if (ended_)
        return;
    // Set before the call, so a call arriving while the desktop is ending is already held back.
    ended_ = true;
    desktop_.endProgram();
}

} // namespace kvl
