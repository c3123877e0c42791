/*
 * Runs the main window against a scripted desktop and a temporary program folder. The constructor
 * prepares the folder, installs the yield hook, then makes and activates the window; tests queue
 * desktop answers, click or type, and read the state back from the form and its widgets. During a
 * run, the yield hook hands control to planned actions and then to pending Qt events.
 */
#include "main_window_harness.h"

#include <fstream>
#include <stdexcept>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support_qt/qt_text.h"
#include "ui/qt/twips.h"

namespace kvl::test {

// appFolder is declared before appPath_, so the tree exists when this initialiser asks it for the
// subfolder.
MainWindowHarness::MainWindowHarness(std::string_view appSubfolder,
                                     const std::function<void(const TempTree&)>& prepareAppFolder)
    : appPath_(appSubfolder.empty() ? appFolder.root() : appFolder.folder(appSubfolder)) {
    if (prepareAppFolder)
        prepareAppFolder(appFolder);
    desktop.onYield = [this](int yield) {
        // The exchange empties an action before running it, so it cannot run twice. Actions
        // planned for the same yield run in the order added, before Qt handles the events they
        // post.
        for (auto& [at, action] : yieldActions_)
            if (at == yield && action)
                std::exchange(action, {})();
        QCoreApplication::processEvents();
    };
    window_ = std::make_unique<QtMainWindow>(desktop, appPath_);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        throw std::runtime_error("the main window did not become active");
}

// Members are destroyed in reverse order, so the window goes before the desktop it was given; the
// desktop then checks for unused answers.
MainWindowHarness::~MainWindowHarness() = default;

std::string MainWindowHarness::layHelpPage() {
    const std::string page = appPath_ + "/Korvalinde.html";
    std::ofstream(page) << "<html></html>";
    return page;
}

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

// n is matched against the desktop's running count, which a new run does not restart: after a run
// of three yields, the next run's first is number 4.
void MainWindowHarness::atYield(int n, std::function<void()> action) {
    yieldActions_.emplace_back(n, std::move(action));
}

std::string MainWindowHarness::box(int side) {
    const std::string& text = form().folderText(side);
    EXPECT_EQ(control<QLineEdit>(side == SourceSide ? "sourceBox" : "targetBox").text(), q(text));
    return text;
}

std::vector<std::string> MainWindowHarness::reportLines() {
    ReportList& list = form().report();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.emplace_back(list.line(i));
    return lines;
}

QtReportWindow& MainWindowHarness::reportWindow() {
    return widgetOf(form().reportWindow().get());
}

bool MainWindowHarness::reportShown() {
    return window_->reportWidget() && window_->reportWidget()->isVisible();
}

void chooseFolders(MainWindowHarness& h, const std::string& sourceFolder, const std::string& targetFolder) {
    for (int side = 0; side < 2; ++side) {
        const std::string& folder = side == 0 ? sourceFolder : targetFolder;
        // The folder picker answers the folder without its separator.
        h.desktop.answerDialog(folder.substr(0, folder.size() - 1));
        // The answer must be queued before this click, because the picker asks for it while the
        // click is being handled.
        h.click(side == 0 ? "browseSourceButton" : "browseTargetButton");
        // The expected text ends in the separator that the picker's answer lacked, so the form
        // must have added it. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(h.form().folderText(side), folder);
    }
    h.desktop.dialogs.clear();
}

std::vector<std::string> messageTexts(const MainWindowHarness& h) {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& message : h.desktop.messages)
        texts.push_back(message.text);
    return texts;
}

void expectIdle(MainWindowHarness& h) {
    EXPECT_EQ(h.form().runState(), RunState::Idle);
    EXPECT_EQ(h.button("checkButton").text(), QStringLiteral("开始检查"));
    EXPECT_EQ(h.button("updateButton").text(), QStringLiteral("开始更新"));
    for (const char* name : {"checkButton", "updateButton"})
        EXPECT_TRUE(h.button(name).isEnabled()) << name;
    for (const char* name : {"checkItem", "updateItem"})
        EXPECT_TRUE(h.menuItem(name).isEnabled()) << name;
    // isHidden checks the bar's own hidden flag; a hidden parent alone would not satisfy it.
    EXPECT_TRUE(h.control<QProgressBar>("progressBar").isHidden());
    EXPECT_EQ(h.window().centralWidget()->height(), twipsY(h.window(), 1390));
}

} // namespace kvl::test
