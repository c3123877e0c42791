// What the MainWindow shows through the widgets.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "display_text.h"
#include "forms/run_display.h"
#include "qt_main_window.h"
#include "qt_report_window.h"
#include "run_painter.h"
#include "twips.h"
#include "wrapped_tip.h"

namespace kvl {

class QtMainWindow::View final : public MainWindowView {
public:
    explicit View(QtMainWindow& window) : window_(window) {}

    void setTitle(const std::string& title) override { window_.setWindowTitle(toDisplay(title)); }

    // The box shows only what fits of a long path, so the tooltip gives all of it (the disk's name too).
    void setFolderText(int side, const std::string& text) override {
        auto& box =
            window_.control<QLineEdit>(side == SourceSide ? MainControl::SourceBox : MainControl::TargetBox);
        box.setText(toDisplay(text));
        box.setToolTip(wrappedTip(toDisplay(text), box));
    }

    void setButtonCaption(RunControl button, std::string_view caption) override {
        window_.control<QPushButton>(*buttonOf(button)).setText(toDisplay(caption));
    }

    void setEnabled(RunControl which, bool enabled) override {
        if (const auto button = buttonOf(which))
            window_.control<QWidget>(*button).setEnabled(enabled);
        else
            window_.menuItem(*menuItemOf(which)).setEnabled(enabled);
    }

    void setChecked(OptionItem item, bool checked) override {
        window_.menuItem(menuItemOf(item)).setChecked(checked);
    }

    RunDisplay::Painter& runPainter() override { return *window_.runPainter_; }

    void setProgressVisible(bool visible) override {
        window_.control<QWidget>(MainControl::ProgressBar).setVisible(visible);
    }

    // Qt's window height leaves out the frame that the window manager draws, so only the menu bar is added.
    void setOuterHeight(int twips) override {
        window_.setFixedSize(twipsX(window_, MainWindow::ClientWidth),
                             window_.menuBar()->sizeHint().height() +
                                 twipsY(window_, twips - MainWindow::FrameAndMenuHeight));
    }

    void showWindow() override { window_.show(); }
    void hideWindow() override { window_.hide(); }

    std::unique_ptr<ReportWindowView> createReportWindow(ReportWindow& window) override {
        return makeQtReportView(window);
    }

private:
    QtMainWindow& window_;
};

std::unique_ptr<MainWindowView> QtMainWindow::makeView() {
    return std::make_unique<View>(*this);
}

QtReportWindow* QtMainWindow::reportWidget() {
    ReportWindowSlot& slot = form_->reportWindow();
    return slot.exists() ? &widgetOf(slot.get()) : nullptr;
}

} // namespace kvl
