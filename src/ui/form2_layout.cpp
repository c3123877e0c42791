// Placing the controls, in twips, as the window's Load and Resize events do. Sizes are read back from the
// controls, which hold whole pixels.
#include <QGuiApplication>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

#include "form2.h"
#include "report_window_parts.h"
#include "twips.h"

namespace kvl {
namespace {

constexpr int ProgressBarHeight = 330;
constexpr int ButtonHeight = 510;
// Outer minus client size where the platform reports no frame (offscreen, or not yet framed): a sizable
// window's borders and title bar, 8 x 28 pixels at 96 pixels per inch.
constexpr int FrameAllowanceWidth = 120;
constexpr int FrameAllowanceHeight = 420;

struct TwipsSize {
    int width;
    int height;
};

TwipsSize outerSize(const QWidget& window) {
    QSize outer = window.frameGeometry().size();
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || outer == window.size())
        outer =
            window.size() + QSize(twipsX(window, FrameAllowanceWidth), twipsY(window, FrameAllowanceHeight));
    return {pixelsToTwips(outer.width(), window.logicalDpiX()),
            pixelsToTwips(outer.height(), window.logicalDpiY())};
}

int heightInTwips(const QWidget& control) {
    return pixelsToTwips(control.height(), control.logicalDpiY());
}

} // namespace

void Form2::placeAtLoad() {
    Parts& p = *parts_;
    const TwipsSize window = outerSize(*this);
    p.List1->setGeometry(twipsRect(*this, 0, 0, window.width - 120, window.height - 950));
    p.Command1->setGeometry(
        twipsRect(*this, 0, heightInTwips(*p.List1) + 10, window.width - 120, ButtonHeight));
    // Only its design height: the first Resize places it.
    p.ProgressBar1->resize(p.ProgressBar1->width(), twipsY(*this, ProgressBarHeight));
}

void Form2::Form_Resize() {
    Parts& p = *parts_;
    const TwipsSize window = outerSize(*this);
    if (window.height > 1000)
        p.List1->resize(p.List1->width(), twipsY(*this, window.height - 950));
    p.Command1->move(p.Command1->x(), twipsY(*this, heightInTwips(*p.List1) + 10));
    if (window.width > 150) {
        p.List1->resize(twipsX(*this, window.width - 120), p.List1->height());
        p.Command1->resize(twipsX(*this, window.width - 120), p.Command1->height());
    }
    p.ProgressBar1->resize(p.List1->width(), p.ProgressBar1->height());
    p.ProgressBar1->move(p.ProgressBar1->x(), twipsY(*this, heightInTwips(*p.List1) - ProgressBarHeight));
}

void Form2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

} // namespace kvl
