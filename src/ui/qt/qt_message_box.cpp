/*
 * Shows a modal message box for a request and returns the answer that belongs to the button
 * pressed. One list of buttons, chosen by the requested set, supplies the buttons on screen, the
 * captions for the copied text and the final lookup of the answer, which keeps the three in step.
 * The QMessageBox subclass changes only how keys and closing are handled.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "display_text.h"
#include "message_box_copy.h"
#include "qt_desktop.h"
#include "texts/texts.h"

namespace kvl {

namespace {

struct BoxButton {
    QMessageBox::StandardButton button;
    Answer answer;
    std::string_view caption;
};

// In the order Windows shows and copies them.
std::vector<BoxButton> buttonsOf(Buttons set) {
    const BoxButton ok{QMessageBox::Ok, Answer::Ok, texts::Ok};
    const BoxButton cancel{QMessageBox::Cancel, Answer::Cancel, texts::Cancel};
    const BoxButton retry{QMessageBox::Retry, Answer::Retry, texts::Retry};
    switch (set) {
    case Buttons::Ok:
        return {ok};
    case Buttons::OkCancel:
        return {ok, cancel};
    case Buttons::RetryCancel:
        return {retry, cancel};
    case Buttons::AbortRetryIgnore:
        return {{QMessageBox::Abort, Answer::Abort, texts::Abort},
                retry,
                {QMessageBox::Ignore, Answer::Ignore, texts::Ignore}};
    case Buttons::YesNo:
        return {{QMessageBox::Yes, Answer::Yes, texts::Yes}, {QMessageBox::No, Answer::No, texts::No}};
    }
    return {ok};
}

// Ctrl+C copies the box as Windows boxes do. A box that offers no way out (Abort, Retry, Ignore; Yes, No)
// cannot be escaped or closed without a choice, also as on Windows.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    std::string copyText;
    bool escapable = true;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(toDisplay(copyText));
            return;
        }
        if (!escapable && event->key() == Qt::Key_Escape)
            return;
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        // clickedButton() is null until a button is chosen, so closing without a choice is
        // refused, while a close that follows a choice goes through.
        if (!escapable && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

// The pair is replaced before the lone carriage return; the other way round, "a\r\nb" would show
// an empty line between a and b.
QString onScreen(const std::string& text) {
    QString shown = toDisplay(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace

Answer QtDesktop::showMessageBox(const MessageBoxRequest& request) {
    // Only an absent title becomes the program's; an empty one stays empty.
    const std::string title = request.title.value_or(std::string(texts::ProgramTitle));
    const std::vector<BoxButton> buttons = buttonsOf(request.buttons);

    CopyableMessageBox box(QApplication::activeWindow());
    // Qt shows the program's file name in place of an empty title; a lone blank shows as empty.
    box.setWindowTitle(title.empty() ? QStringLiteral(" ") : toDisplay(title));
    // Without this Qt guesses the format, and a text that looks like HTML would lose its tags.
    box.setTextFormat(Qt::PlainText);
    box.setText(onScreen(request.text));
    box.setIcon(request.icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
    std::vector<std::string> captions;
    for (const BoxButton& b : buttons) {
        box.addButton(b.button)->setText(toDisplay(b.caption));
        if (b.answer == request.defaultButton)
            box.setDefaultButton(b.button);
        captions.emplace_back(b.caption);
    }
    box.escapable = request.buttons != Buttons::AbortRetryIgnore && request.buttons != Buttons::YesNo;
    // The copy gets the title and text as requested, not the blank title or the changed line ends
    // shown on screen.
    box.copyText = messageBoxCopyText(title, request.text, captions);
    box.exec();

    for (const BoxButton& b : buttons)
        if (box.clickedButton() == box.button(b.button))
            return b.answer;
    // Reached when exec() ended without one of these buttons being recorded as clicked.
    return request.defaultButton;
}

} // namespace kvl
