/*
 * Paints in two passes: the style draws the check box without its caption, then the caption is
 * drawn with word wrap in the style's contents rectangle.
 */
#include "wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kvl {

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Left in place, the caption would be drawn twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    QRect captionRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    style()->drawItemText(&painter, captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          palette(), isEnabled(), caption, QPalette::WindowText);
}

} // namespace kvl
