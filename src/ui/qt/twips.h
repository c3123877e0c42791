// Places and sizes of the windows are given in twips; the screen's logical DPI turns them into pixels, so the
// windows scale with it.
#pragma once

#include <QRect>
#include <QWidget>
#include <QtMath>

namespace kvl {

inline constexpr double TwipsPerInch = 1440.0;

inline int twipsToPixels(int twips, double dotsPerInch) {
    return qRound(twips * dotsPerInch / TwipsPerInch);
}
inline int pixelsToTwips(int pixels, double dotsPerInch) {
    return qRound(pixels * TwipsPerInch / dotsPerInch);
}

inline int twipsX(const QWidget& widget, int twips) {
    return twipsToPixels(twips, widget.logicalDpiX());
}
inline int twipsY(const QWidget& widget, int twips) {
    return twipsToPixels(twips, widget.logicalDpiY());
}

inline QRect twipsRect(const QWidget& widget, int left, int top, int width, int height) {
    return {twipsX(widget, left), twipsY(widget, top), twipsX(widget, width), twipsY(widget, height)};
}

} // namespace kvl
