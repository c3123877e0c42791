/*
 * Closes the window and answers the help and about commands. Exit runs through onClose, so both
 * ways out end alike. Help and about go through desktop_, which silences them once the program has
 * ended.
 */
#include "texts/texts.h"
#include "main_window.h"
#include "platform/help_launch.h"

namespace kvl {

void MainWindow::onExit() {
    reportWindow_.unload();
    onClose();
}

void MainWindow::onClose() {
    // Must come before endProgram, which on the real desktop does not return.
    reportWindow_.unload();
    desktop_.endProgram();
    // Only a test's desktop comes back from endProgram: leave no run going behind the closed window.
    runState_ = RunState::Idle;
    view_.hideWindow();
}

void MainWindow::onHelp() {
    platform::HelpLaunch help = platform::helpLaunch(AppPath, {texts::HelpViewer, texts::HelpFile, texts::HelpPage});
    // An empty program means the help is a document for the default viewer; the message below
    // names whichever of the two was tried.
    const bool byDocument = help.program.empty();
    const bool started = byDocument ? desktop_.openDocument(help.document)
                                    : desktop_.startProcess(help.program, help.arguments);
    if (started)
        return;
    std::string text = std::string(texts::HelpCannotStart) + (byDocument ? help.document : help.program);
    desktop_.ask({std::move(text), Buttons::Ok, Answer::Ok, Icon::Exclamation, std::nullopt});
}

void MainWindow::onAbout() {
    const std::string cr(texts::CR);
    std::string text = TitleText + VersionText + cr + cr + std::string(texts::AboutIndent) +
                       std::string(texts::AboutCredit1) + cr + cr + std::string(texts::AboutCredit2) + cr +
                       cr + std::string(texts::AboutCredit3);
    desktop_.ask({std::move(text), Buttons::Ok, Answer::Ok, Icon::None, std::string()});
}

} // namespace kvl
