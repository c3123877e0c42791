// The MainWindowView of the Win32 main window: what the MainWindow changes on its controls.
#include "main_window.h"
#include "report_window.h"
#include "twips.h"
#include "wide_text.h"

namespace kvl::win32 {

namespace {

using Id = Win32MainWindow::Id;

int controlId(RunControl control) {
    switch (control) {
    case RunControl::CheckButton:
        return Id::CheckButton;
    case RunControl::CheckMenuItem:
        return Id::CheckItem;
    case RunControl::UpdateButton:
        return Id::UpdateButton;
    case RunControl::UpdateMenuItem:
        return Id::UpdateItem;
    }
    return 0;
}

bool isMenuItem(RunControl control) {
    return control == RunControl::CheckMenuItem || control == RunControl::UpdateMenuItem;
}

} // namespace

void Win32MainWindow::setTitle(const std::string& title) {
    ::SetWindowTextW(window_, wide(title).c_str());
}

// The box shows only what fits of a long path, so its tooltip gives all of it (the disk's name too).
void Win32MainWindow::setFolderText(int side, const std::string& text) {
    HWND box = control(side == SourceSide ? Id::SourceBox : Id::TargetBox);
    ::SetWindowTextW(box, wide(text).c_str());
    tooltips_->setText(box, text);
}

void Win32MainWindow::setButtonCaption(RunControl button, std::string_view caption) {
    ::SetWindowTextW(control(controlId(button)), wide(caption).c_str());
}

void Win32MainWindow::setEnabled(RunControl which, bool enabled) {
    const int id = controlId(which);
    if (isMenuItem(which)) {
        ::EnableMenuItem(::GetMenu(window_), static_cast<UINT>(id),
                         MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
        return;
    }
    ::EnableWindow(control(id), enabled);
}

RunDisplay::Painter& Win32MainWindow::runPainter() {
    return *runPainter_;
}

void Win32MainWindow::setProgressVisible(bool visible) {
    ::ShowWindow(control(Id::ProgressBar), visible ? SW_SHOW : SW_HIDE);
}

// The layout is drawn for a client area of the outer height less FrameAndMenuHeight, the title bar, one-line
// menu bar and border of the toolkit it was drawn in; today's frames take more, so the client area is sized
// and the frame added as this Windows draws it.
void Win32MainWindow::setOuterHeight(int twips) {
    outerHeightTwips_ = twips;
    const SIZE outer = outerSizeFor(window_, twipsToPixels(MainWindow::ClientWidth, dpi_),
                                    twipsToPixels(twips - MainWindow::FrameAndMenuHeight, dpi_), dpi_);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::UpdateWindow(window_);
}

void Win32MainWindow::showWindow() {
    if (!centred_) {
        centred_ = true;
        centreOnMonitor(window_);
    }
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
}

void Win32MainWindow::hideWindow() {
    ::ShowWindow(window_, SW_HIDE);
}

std::unique_ptr<ReportWindowView> Win32MainWindow::createReportWindow(ReportWindow& window) {
    return std::make_unique<Win32ReportWindow>(pump_, window);
}

} // namespace kvl::win32
