/*
 * Makes fonts of one family at a given point size, with a substitute family registered on first
 * use.
 */
#include "song_font.h"

#include "display_text.h"
#include "texts/texts.h"

namespace kvl {

namespace {

constexpr const char* InstalledCjkFamily = "WenQuanYi Micro Hei";

const QString& songFamily() {
    // Initialised once, so later calls do not register the substitution again.
    static const QString family = [] {
        QString name = toDisplay(texts::FontFamily);
        QFont::insertSubstitution(name, InstalledCjkFamily);
        return name;
    }();
    return family;
}

} // namespace

QFont songFont(double points) {
    QFont font(songFamily());
    font.setPointSizeF(points);
    return font;
}

} // namespace kvl
