// A plain tooltip shows its text on one line however long, cut off at the screen's edge. A long path is
// broken into lines that each fit the screen, so that it is read whole.
#pragma once

#include <QString>

class QWidget;

namespace kvl {

// The text in lines no wider, in the tooltips' font, than the screen the widget is on; breaks after a folder
// separator where one lies in the line's second half, else between any two characters.
QString wrappedTip(const QString& text, const QWidget& widget);

} // namespace kvl
