// Placing the controls, in twips, as the window's Load and Resize events do. Sizes are read back from the
// controls, which may round them.
#include <algorithm>

#include "report_window.h"

namespace kvl {

namespace {

constexpr int ProgressBarHeight = 330;
constexpr int ButtonHeight = 510;
constexpr int Gap = 10;

// The list's height for the window's: room is left below it for the progress bar, so that the bar never
// covers the list's last line or its scroll bar, then for the OK button.
int listHeightFor(const TwipsSize& window) {
    return std::max(0, window.height - 950 - ProgressBarHeight);
}

} // namespace

void ReportWindow::placeAtLoad() {
    const TwipsSize window = view_->outerSize();
    view_->place(ReportControl::List, {0, 0, window.width - 120, listHeightFor(window)});
    const int listHeight = view_->placeOf(ReportControl::List).height;
    view_->place(ReportControl::OkButton,
                 {0, listHeight + ProgressBarHeight + Gap, window.width - 120, ButtonHeight});
    // Only its design height: the first Resize places it.
    TwipsRect bar = view_->placeOf(ReportControl::ProgressBar);
    bar.height = ProgressBarHeight;
    view_->place(ReportControl::ProgressBar, bar);
}

void ReportWindow::onResize() {
    const TwipsSize window = view_->outerSize();
    TwipsRect list = view_->placeOf(ReportControl::List);
    if (window.height > 1000)
        list.height = listHeightFor(window);
    if (window.width > 150)
        list.width = window.width - 120;
    view_->place(ReportControl::List, list);
    list = view_->placeOf(ReportControl::List);
    TwipsRect ok = view_->placeOf(ReportControl::OkButton);
    ok.top = list.height + ProgressBarHeight + Gap;
    if (window.width > 150)
        ok.width = window.width - 120;
    view_->place(ReportControl::OkButton, ok);
    // Between the list and the button, as wide as the list.
    view_->place(ReportControl::ProgressBar, {0, list.height, list.width, ProgressBarHeight});
}

} // namespace kvl
