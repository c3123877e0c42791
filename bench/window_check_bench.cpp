// The program's check run in its real main window: the folder boxes filled, the check button clicked, timed
// until the report window shows. Run on the offscreen platform. Prints "seconds lines".
#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <chrono>
#include <cstdio>

#include "report/report_list.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_report_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_check_bench SRC DST\n");
        return 2;
    }
    kvl::QtDesktop desktop;
    kvl::QtMainWindow window(desktop,
                             QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    window.show();
    kvl::MainWindow& form = window.form();
    form.setFolderText(kvl::SourceSide, argv[1]);
    form.setFolderText(kvl::TargetSide, argv[2]);
    auto* checkButton = window.findChild<QPushButton*>("checkButton");
    if (checkButton == nullptr) {
        std::fprintf(stderr, "no check button in the main window\n");
        return 1;
    }
    QCoreApplication::processEvents();

    auto start = std::chrono::steady_clock::now();
    checkButton->click();
    QCoreApplication::processEvents();
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    if (!window.reportWidget() || !window.reportWidget()->isVisible()) {
        std::fprintf(stderr, "the report window did not show\n");
        return 1;
    }
    std::printf("%.4f %zu\n", seconds.count(), form.report().ReportLineCount());
    return 0;
}
