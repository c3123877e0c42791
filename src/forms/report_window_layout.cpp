// Placing the controls, in twips, as the window's Load and Resize events do. Sizes are read back from the
// controls, which may round them.
#include "report_window.h"

namespace kvl {

namespace {

constexpr int ProgressBarHeight = 330;
constexpr int ButtonHeight = 510;

} // namespace

void ReportWindow::placeAtLoad() {
    const TwipsSize window = view_->outerSize();
    view_->place(ReportControl::List, {0, 0, window.width - 120, window.height - 950});
    const int listHeight = view_->placeOf(ReportControl::List).height;
    view_->place(ReportControl::OkButton, {0, listHeight + 10, window.width - 120, ButtonHeight});
    // Only its design height: the first Resize places it.
    TwipsRect bar = view_->placeOf(ReportControl::ProgressBar);
    bar.height = ProgressBarHeight;
    view_->place(ReportControl::ProgressBar, bar);
}

void ReportWindow::onResize() {
    const TwipsSize window = view_->outerSize();
    TwipsRect list = view_->placeOf(ReportControl::List);
    if (window.height > 1000) {
        list.height = window.height - 950;
        view_->place(ReportControl::List, list);
        list = view_->placeOf(ReportControl::List);
    }
    TwipsRect ok = view_->placeOf(ReportControl::OkButton);
    ok.top = list.height + 10;
    view_->place(ReportControl::OkButton, ok);
    if (window.width > 150) {
        list.width = window.width - 120;
        view_->place(ReportControl::List, list);
        ok = view_->placeOf(ReportControl::OkButton);
        ok.width = window.width - 120;
        view_->place(ReportControl::OkButton, ok);
        list = view_->placeOf(ReportControl::List);
    }
    TwipsRect bar = view_->placeOf(ReportControl::ProgressBar);
    bar.width = list.width;
    bar.top = list.height - ProgressBarHeight;
    view_->place(ReportControl::ProgressBar, bar);
}

} // namespace kvl
