// Drives the main window's folder boxes and commands as a user would: clicks and shortcut keys on the shown,
// active window.
#pragma once

#include <string>

#include <QKeySequence>

#include "ui/form1.h"

namespace kvl::test {

class Form1Commands {
public:
    // Shows the window and waits until it is active, so that its shortcuts reach it.
    explicit Form1Commands(Form1& form);

    // The box's text; a test failure when the box shows anything else.
    std::string box(int index) const;
    void clickBrowse(int index);
    void press(const QKeySequence& keys);

private:
    Form1& form_;
};

} // namespace kvl::test
