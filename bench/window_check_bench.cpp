// The program's check run in its real main window: the folder boxes filled, cmdCheck clicked, timed until
// the report window shows. Run on the offscreen platform. Prints "seconds lines".
#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <chrono>
#include <cstdio>

#include "report/report_list.h"
#include "ui/form1.h"
#include "ui/qt_desktop.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_check_bench SRC DST\n");
        return 2;
    }
    kvl::QtDesktop desktop;
    kvl::Form1 window(desktop, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    window.show();
    window.setBoxText(0, argv[1]);
    window.setBoxText(1, argv[2]);
    auto* cmdCheck = window.findChild<QPushButton*>("cmdCheck");
    if (cmdCheck == nullptr) {
        std::fprintf(stderr, "no cmdCheck in the main window\n");
        return 1;
    }
    QCoreApplication::processEvents();

    auto start = std::chrono::steady_clock::now();
    cmdCheck->click();
    QCoreApplication::processEvents();
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    if (!window.reportWindow().exists() || !window.reportWindow().get().isVisible()) {
        std::fprintf(stderr, "the report window did not show\n");
        return 1;
    }
    std::printf("%.4f %zu\n", seconds.count(), window.report().ReportLineCount());
    return 0;
}
