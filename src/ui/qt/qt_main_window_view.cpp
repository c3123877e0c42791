// What the MainWindow shows through the widgets.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "display_text.h"
#include "forms/run_display.h"
#include "qt_main_window.h"
#include "qt_report_window.h"
#include "run_painter.h"
#include "twips.h"
#include "wrapped_tip.h"

namespace kvl {

void QtMainWindow::setTitle(const std::string& title) {
    setWindowTitle(toDisplay(title));
}

// The box shows only what fits of a long path, so the tooltip gives all of it (the disk's name too).
void QtMainWindow::setFolderText(int side, const std::string& text) {
    folderBoxes_[side]->setText(toDisplay(text));
    folderBoxes_[side]->setToolTip(wrappedTip(toDisplay(text), *folderBoxes_[side]));
}

void QtMainWindow::setButtonCaption(RunControl button, std::string_view caption) {
    QPushButton* shown = button == RunControl::CheckButton ? checkButton_ : updateButton_;
    shown->setText(toDisplay(caption));
}

void QtMainWindow::setEnabled(RunControl control, bool enabled) {
    switch (control) {
    case RunControl::CheckButton:
        checkButton_->setEnabled(enabled);
        break;
    case RunControl::CheckMenuItem:
        checkItem_->setEnabled(enabled);
        break;
    case RunControl::UpdateButton:
        updateButton_->setEnabled(enabled);
        break;
    case RunControl::UpdateMenuItem:
        updateItem_->setEnabled(enabled);
        break;
    }
}

RunDisplay::Painter& QtMainWindow::runPainter() {
    return *runPainter_;
}

void QtMainWindow::setProgressVisible(bool visible) {
    progressBar_->setVisible(visible);
}

void QtMainWindow::setOuterHeight(int twips) {
    // Qt's window height leaves out the frame that the window manager draws, so only the menu bar is added.
    setFixedSize(twipsX(*this, MainWindow::ClientWidth),
                 menuBar()->sizeHint().height() + twipsY(*this, twips - MainWindow::FrameAndMenuHeight));
}

void QtMainWindow::showWindow() {
    show();
}

void QtMainWindow::hideWindow() {
    hide();
}

std::unique_ptr<ReportWindowView> QtMainWindow::createReportWindow(ReportWindow& window) {
    return makeQtReportView(window);
}

QtReportWindow* QtMainWindow::reportWidget() {
    ReportWindowSlot& slot = form_->reportWindow();
    return slot.exists() ? &widgetOf(slot.get()) : nullptr;
}

} // namespace kvl
