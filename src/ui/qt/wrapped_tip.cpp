#include "wrapped_tip.h"

#include <QFontMetrics>
#include <QScreen>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace kvl {

namespace {

// The tip's own border and margins, in pixels on each side, and a little room at the screen's edges.
constexpr int TipMargins = 24;

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

QString wrappedTip(const QString& text, const QWidget& widget) {
    const QScreen* screen = widget.screen();
    if (!screen)
        return text;
    const int width = screen->availableGeometry().width() - TipMargins;
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines;
    QString line;
    for (QChar c : text) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
            qsizetype cut = line.size() - 1;
            while (cut > line.size() / 2 && !isSeparator(line[cut]))
                --cut;
            if (cut <= line.size() / 2)
                cut = line.size() - 1;
            lines << line.left(cut + 1);
            line = line.mid(cut + 1);
        }
        line += c;
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace kvl
