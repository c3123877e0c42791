/*
 * Plain or keypad Enter runs animateClick; Enter with Shift, Ctrl or Alt goes on to QPushButton
 * like other keys.
 */
#include "command_button.h"

#include <QKeyEvent>

namespace kvl {

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace kvl
