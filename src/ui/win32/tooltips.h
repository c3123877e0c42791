// The tooltips of one window's controls.
#pragma once

#include <string>

#include <windows.h>

namespace kvl::win32 {

class Tooltips {
public:
    explicit Tooltips(HWND window);
    void add(HWND control, const std::string& text);
    // The control's tip says text from now on, in lines that fit the control's monitor.
    void setText(HWND control, const std::string& text);
    void setFont(HFONT font);

private:
    HWND window_;
    HWND tips_;
};

} // namespace kvl::win32
