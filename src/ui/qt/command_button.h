// A push button that Enter presses while it has the focus, as Windows buttons are pressed; Qt's own take only
// the space bar outside a dialog.
#pragma once

#include <QPushButton>

namespace kvl {

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kvl
