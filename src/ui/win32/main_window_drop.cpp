// A folder dropped from a file manager onto a folder box fills that box, as browse does. The main window
// accepts the drop (WM_DROPFILES) and finds the box under the point; anything but one folder is let fall.
#include <windows.h>

#include <shellapi.h>

#include "main_window.h"
#include "wide_text.h"

namespace kvl::win32 {

namespace {

std::optional<std::wstring> droppedFolder(HDROP drop) {
    if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1)
        return std::nullopt;
    std::wstring path(::DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    path.resize(::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return path;
}

} // namespace

void Win32MainWindow::onDropFiles(HDROP drop) {
    POINT point{};
    ::DragQueryPoint(drop, &point);
    const std::optional<std::wstring> folder = droppedFolder(drop);
    ::DragFinish(drop);
    if (!folder)
        return;
    for (int side : {SourceSide, TargetSide}) {
        RECT box{};
        HWND control = this->control(side == SourceSide ? MainControl::SourceBox : MainControl::TargetBox);
        ::GetWindowRect(control, &box);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
        if (::PtInRect(&box, point)) {
            form_->onFolderDropped(side, utf8(*folder));
            return;
        }
    }
}

} // namespace kvl::win32
