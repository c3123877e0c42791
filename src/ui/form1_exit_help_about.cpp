/*
 * Closes the main window, opens the help and shows the about text. The close button and the
 * window's own close both end in closeEvent, which unloads the report window before it ends the
 * program. Help is either a document or a program with arguments, and a failed start is reported
 * with the name of what was tried.
 */
#include "form1.h"

#include <QCloseEvent>

#include "fs/fs.h"
#include "core/texts.h"

namespace kvl {

void Form1::cmdEND_Click() {
    // closeEvent unloads again after this; with the slot already empty, that second call returns
    // at once.
    reportWindow_.unload();
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    reportWindow_.unload();
    desktop_.endProgram();
    // Only a test's desktop comes back from endProgram: leave no run going behind the closed window.
    RunState = 0;
    event->accept();
}

void Form1::cmdHelp_Click() {
    fs::HelpLaunch help = fs::helpLaunch(AppPath);
    const bool byDocument = help.program.empty();
    const bool started = byDocument ? desktop_.openDocument(help.document)
                                    : desktop_.startProcess(help.program, help.arguments);
    if (started)
        return;
    std::string text = std::string(texts::HelpCannotStart) + (byDocument ? help.document : help.program);
    desktop_.showMessage({std::move(text), Buttons::Ok, Answer::Ok, Icon::Exclamation, std::nullopt});
}

void Form1::mnuAbout_Click() {
    const std::string cr(texts::CR);
    std::string text = TitleText + VersionText + cr + cr + std::string(texts::AboutIndent) +
                       std::string(texts::AboutCredit1) + cr + cr + std::string(texts::AboutCredit2) + cr +
                       cr + std::string(texts::AboutCredit3);
    desktop_.showMessage({std::move(text), Buttons::Ok, Answer::Ok, Icon::None, std::string()});
}

} // namespace kvl
