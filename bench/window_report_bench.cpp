// Select all, invert and copy on a report of N lines of ~120 characters (the first argument, 32,727 if none)
// through the real report window on the offscreen platform, with the event-loop yield after every line.
// Prints the median of five runs, what the lines and the window add to the process's memory at its peak, and
// the lines' own UTF-8 bytes beside it.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListView>

#include "texts/texts.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/qt_report_window.h"

namespace {

std::string reportLine(int index) {
    static const char* const people[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆"};
    static const char* const folders[] = {"财务部\\年度报表", "市场部\\客户资料", "技术部\\设计文档",
                                          "行政部\\会议纪要"};
    const std::string relative = std::string(folders[index % 4]) + "\\" + std::to_string(2015 + index % 9) +
                                 "年\\第" + std::to_string(1 + index % 12) + "期\\" + people[index % 6] +
                                 "的工作总结_" + std::to_string(index) + ".docx";
    return "D:\\共享资料\\" + relative + std::string(kvl::texts::LineSourceNewer) + "E:\\备份\\" + relative;
}

void pressCtrl(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(target, &release);
}

// Until the list has been painted again with its new selection.
double secondsFor(QWidget* target, Qt::Key key) {
    const auto start = std::chrono::steady_clock::now();
    pressCtrl(target, key);
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::atol(line.c_str() + 6);
    return 0;
}

long peakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvl::QtDesktop desktop;
    kvl::ReportWindowSlot slot(desktop, kvl::makeQtReportView, [] {});
    kvl::ReportWindow& form = slot.get();
    kvl::ReportList& list = form.list();
    const long lines = argc > 1 ? std::atol(argv[1]) : 32'727;
    const long before = residentKiB();
    for (long i = 0; i + 1 < lines; ++i)
        list.AddReportLine(reportLine(static_cast<int>(i)));
    list.AddReportLine({kvl::LineKind::Stopped});
    form.show();
    QCoreApplication::processEvents();
    QWidget* target = kvl::widgetOf(form).list;

    constexpr int Runs = 5;
    std::vector<double> selectAll, invert, copy;
    for (int run = 0; run < Runs; ++run) {
        for (std::size_t i = 0; i < list.size(); ++i)
            list.setSelected(i, false);
        selectAll.push_back(secondsFor(target, Qt::Key_A));
        // Every other line: the most ranges a selection can have.
        for (std::size_t i = 0; i < list.size(); ++i)
            list.setSelected(i, i % 2 == 0);
        invert.push_back(secondsFor(target, Qt::Key_I));
        pressCtrl(target, Qt::Key_A);
        copy.push_back(secondsFor(target, Qt::Key_C));
    }
    // Its length only: a converted copy of it would be counted in the peak.
    const auto copied = static_cast<std::size_t>(QGuiApplication::clipboard()->text().size());
    if (copied < list.size() * 50) {
        std::fprintf(stderr, "copy did not reach the clipboard (%zu units)\n", copied);
        return 1;
    }
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        textBytes += list.line(i).size();
    std::printf("report.%ld.selectall %.3f\n", lines, median(selectAll));
    std::printf("report.%ld.invert %.3f\n", lines, median(invert));
    std::printf("report.%ld.copy %.3f\n", lines, median(copy));
    std::printf("report.%ld.memory_mib %.1f\n", lines, (peakResidentKiB() - before) / 1024.0);
    std::printf("report.%ld.text_mib %.1f\n", lines, static_cast<double>(textBytes) / (1024.0 * 1024.0));
    return 0;
}
