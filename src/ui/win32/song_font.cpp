/*
 * Creates a GDI font from a point size and DPI, and passes its handle on so that one Font at a
 * time owns it.
 */
#include "song_font.h"

#include <cmath>

#include "texts/texts.h"
#include "wide_text.h"

namespace kvl::win32 {

Font::Font(double points, UINT dpi) {
    LOGFONTW face{};
    // Negative asks for character height, not cell height: 9 points at 96 DPI give -12.
    face.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = GB2312_CHARSET;
    face.lfQuality = DEFAULT_QUALITY;
    // copy() adds no terminator; the zeroed last element supplies it.
    wide(texts::FontFamily).copy(face.lfFaceName, LF_FACESIZE - 1);
    font_ = ::CreateFontIndirectW(&face);
}

Font& Font::operator=(Font&& other) noexcept {
    // Moving onto itself would otherwise delete the font and lose the handle.
    if (this != &other) {
        if (font_)
            ::DeleteObject(font_);
        font_ = other.font_;
        other.font_ = nullptr;
    }
    return *this;
}

Font::~Font() {
    if (font_)
        ::DeleteObject(font_);
}

} // namespace kvl::win32
