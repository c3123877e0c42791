#include "main_window_harness.h"

#include <stdexcept>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "support_qt/qt_text.h"
#include "ui/twips.h"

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
        lines.emplace_back(list.line(i));
    return lines;
}

bool MainWindowHarness::reportShown() {
    return window_->reportWindow().exists() && window_->reportWindow().get().isVisible();
}

void expectIdle(MainWindowHarness& h) {
    EXPECT_EQ(h.window().runState(), 0);
    EXPECT_EQ(h.button("cmdCheck").text(), q(texts::StartCheck));
    EXPECT_EQ(h.button("cmdUpdate").text(), q(texts::StartUpdate));
    for (const char* name : {"cmdCheck", "cmdUpdate"})
        EXPECT_TRUE(h.button(name).isEnabled()) << name;
    for (const char* name : {"mnuCheckFile", "mnuUpdateFile"})
        EXPECT_TRUE(h.menuItem(name).isEnabled()) << name;
    EXPECT_TRUE(h.control<QProgressBar>("ProgressBar1").isHidden());
    EXPECT_EQ(h.window().centralWidget()->height(), twipsY(h.window(), 1390));
}

} // namespace kvl::test
