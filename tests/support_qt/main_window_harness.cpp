#include "main_window_harness.h"

#include <stdexcept>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace kvl::test {

MainWindowHarness::MainWindowHarness(std::string_view appSubfolder,
                                     const std::function<void(const TempTree&)>& prepareAppFolder)
    : appPath_(appSubfolder.empty() ? appFolder.root() : appFolder.folder(appSubfolder)) {
    if (prepareAppFolder)
        prepareAppFolder(appFolder);
    desktop.onYield = [this](int yield) {
        for (auto& [at, action] : yieldActions_)
            if (at == yield && action)
                std::exchange(action, {})();
        QCoreApplication::processEvents();
    };
    window_ = std::make_unique<Form1>(desktop, appPath_);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        throw std::runtime_error("the main window did not become active");
}

MainWindowHarness::~MainWindowHarness() = default;

QPushButton& MainWindowHarness::button(const char* name) {
    return control<QPushButton>(name);
}

QAction& MainWindowHarness::menuItem(const char* name) {
    return control<QAction>(name);
}

void MainWindowHarness::click(const char* buttonName) {
    QTest::mouseClick(&button(buttonName), Qt::LeftButton);
}

void MainWindowHarness::type(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::activeWindow();
    QTest::keyClick(target ? target : window_.get(), key, modifiers);
}

void MainWindowHarness::atYield(int n, std::function<void()> action) {
    yieldActions_.emplace_back(n, std::move(action));
}

std::vector<std::string> MainWindowHarness::reportLines() {
    ReportList& list = window_->report();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.push_back(list.line(i));
    return lines;
}

bool MainWindowHarness::reportShown() {
    return window_->reportWindow().exists() && window_->reportWindow().get().isVisible();
}

} // namespace kvl::test
