// The report window's places and sizes in twips, for the ReportWindow's layout. Sizes are read back from the
// controls, which hold whole pixels.
#include <QGuiApplication>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

#include "qt_report_window.h"
#include "twips.h"

namespace kvl {

namespace {

// Outer minus client size where the platform reports no frame (offscreen, or not yet framed): a sizable
// window's borders and title bar, 8 x 28 pixels at 96 pixels per inch.
constexpr int FrameAllowanceWidth = 120;
constexpr int FrameAllowanceHeight = 420;

} // namespace

QWidget& QtReportView::control(ReportControl control) const {
    switch (control) {
    case ReportControl::List:
        return *widget_->list;
    case ReportControl::OkButton:
        return *widget_->okButton;
    case ReportControl::ProgressBar:
        break;
    }
    return *widget_->progressBar;
}

TwipsSize QtReportView::outerSize() const {
    const QWidget& window = *widget_;
    QSize outer = window.frameGeometry().size();
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || outer == window.size())
        outer =
            window.size() + QSize(twipsX(window, FrameAllowanceWidth), twipsY(window, FrameAllowanceHeight));
    return {pixelsToTwips(outer.width(), window.logicalDpiX()),
            pixelsToTwips(outer.height(), window.logicalDpiY())};
}

TwipsRect QtReportView::placeOf(ReportControl which) const {
    const QWidget& shown = control(which);
    const QRect place = shown.geometry();
    const int dpiX = widget_->logicalDpiX();
    const int dpiY = widget_->logicalDpiY();
    return {pixelsToTwips(place.x(), dpiX), pixelsToTwips(place.y(), dpiY),
            pixelsToTwips(place.width(), dpiX), pixelsToTwips(place.height(), dpiY)};
}

void QtReportView::place(ReportControl which, const TwipsRect& where) {
    control(which).setGeometry(twipsRect(*widget_, where.left, where.top, where.width, where.height));
}

} // namespace kvl
