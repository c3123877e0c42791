// The font the windows' captions are in, "宋体" with the Chinese character set, made for a DPI.
#pragma once

#include <windows.h>

namespace kvl::win32 {

// Deletes the font when it goes.
class Font {
public:
    Font() = default;
    Font(double points, UINT dpi);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
    Font& operator=(Font&& other) noexcept;
    ~Font();

    HFONT get() const { return font_; }

private:
    HFONT font_ = nullptr;
};

} // namespace kvl::win32
