// The MainWindowView of the Win32 main window: what the MainWindow changes on its controls.
#include "main_window.h"
#include "report_window.h"
#include "twips.h"
#include "wide_text.h"

namespace kvl::win32 {

class Win32MainWindow::View final : public MainWindowView {
public:
    explicit View(Win32MainWindow& window) : window_(window) {}

    void setTitle(const std::string& title) override {
        ::SetWindowTextW(window_.window_, wide(title).c_str());
    }

    // The box shows only what fits of a long path, so its tooltip gives all of it (the disk's name too).
    void setFolderText(int side, const std::string& text) override {
        HWND box = window_.control(side == SourceSide ? MainControl::SourceBox : MainControl::TargetBox);
        ::SetWindowTextW(box, wide(text).c_str());
        window_.tooltips_->setText(box, text);
    }

    void setButtonCaption(RunControl button, std::string_view caption) override {
        ::SetWindowTextW(window_.control(*buttonOf(button)), wide(caption).c_str());
    }

    void setEnabled(RunControl which, bool enabled) override {
        if (const auto button = buttonOf(which))
            ::EnableWindow(window_.control(*button), enabled);
        else
            ::EnableMenuItem(::GetMenu(window_.window_), static_cast<UINT>(*menuItemOf(which)),
                             MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }

    void setChecked(OptionItem item, bool checked) override {
        ::CheckMenuItem(::GetMenu(window_.window_), static_cast<UINT>(menuItemOf(item)),
                        MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }

    RunDisplay::Painter& runPainter() override { return *window_.runPainter_; }

    void setProgressVisible(bool visible) override {
        ::ShowWindow(window_.control(MainControl::ProgressBar), visible ? SW_SHOW : SW_HIDE);
    }

    // The layout is drawn for a client area of the outer height less FrameAndMenuHeight, the title bar,
    // one-line menu bar and border of the toolkit it was drawn in; today's frames take more, so the client
    // area is sized and the frame added as this Windows draws it.
    void setOuterHeight(int twips) override {
        window_.outerHeightTwips_ = twips;
        const UINT dpi = window_.dpi_;
        const SIZE outer = outerSizeFor(window_.window_, twipsToPixels(MainWindow::ClientWidth, dpi),
                                        twipsToPixels(twips - MainWindow::FrameAndMenuHeight, dpi), dpi);
        ::SetWindowPos(window_.window_, nullptr, 0, 0, outer.cx, outer.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::UpdateWindow(window_.window_);
    }

    void showWindow() override {
        if (!window_.centred_) {
            window_.centred_ = true;
            centreOnMonitor(window_.window_);
        }
        ::ShowWindow(window_.window_, SW_SHOW);
        ::SetForegroundWindow(window_.window_);
    }

    void hideWindow() override { ::ShowWindow(window_.window_, SW_HIDE); }

    std::unique_ptr<ReportWindowView> createReportWindow(ReportWindow& window) override {
        return std::make_unique<Win32ReportWindow>(window_.pump_, window);
    }

private:
    Win32MainWindow& window_;
};

std::unique_ptr<MainWindowView> Win32MainWindow::makeView() {
    return std::make_unique<View>(*this);
}

} // namespace kvl::win32
