/*
 * Drives the main window through a harness and checks its geometry, captions, tooltips, menus, run
 * display, keyboard handling, closing and rendering. The tests reach the form's own interface
 * through h.form() and the widgets by object name, so a renamed object breaks them at run time,
 * not at compile time. Expected places are written in twips and converted to pixels for the window
 * at hand. Messages, dialogs and opened documents are recorded by h.desktop, and an answer has to
 * be queued there before the action that asks for it. Tests share no state, as each builds its own
 * harness.
 */
#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"
#include "ui/qt/twips.h"

namespace kvl::test {
namespace {

// Measures the central widget, not the window, so that the menu bar above it doesn't count. The
// controls' geometry is relative to the same widget, so their edges can be compared with this
// height directly.
int clientHeight(MainWindowHarness& h) {
    return h.window().centralWidget()->height();
}

TEST(MainWindow, StartsIdleWithTitleAndFixedSize) {
    MainWindowHarness h;
    QtMainWindow& window = h.window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvalinde "));
    EXPECT_EQ(clientHeight(h), twipsY(window, 1390));
    EXPECT_EQ(window.centralWidget()->width(), twipsX(window, 6690));
    // Equal minimum and maximum sizes are what makes the window fixed.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user must not resize it";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The distance is the sum of the horizontal and vertical offsets. Two pixels are allowed
    // because centres are whole pixels, and an odd difference between window and screen size can't
    // be split evenly.
    const QPoint offCentre = window.frameGeometry().center() - window.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);

    EXPECT_FALSE(h.control<QProgressBar>("progressBar").isVisible());
    // The status box isn't hidden when idle but lies below the client area's lower edge: its top
    // is at 1665 twips and the client is 1390 high. Growing the window is enough to reveal it.
    EXPECT_GE(h.control<QPlainTextEdit>("statusBox").geometry().top(), clientHeight(h))
        << "status box in view";
    // The row starts at 810 twips and is 510 high, so it ends at 1320, inside the 1390 of the idle
    // height.
    EXPECT_LE(h.button("checkButton").geometry().bottom(), clientHeight(h)) << "button row cut off";
}

TEST(MainWindow, RunDisplayShowsStatusBoxUntilTheRunEnds) {
    MainWindowHarness h;
    QtMainWindow& window = h.window();
    auto& status = h.control<QPlainTextEdit>("statusBox");
    // Old text is put in first so that the emptiness check below proves beginRunDisplay clears the
    // box.
    status.setPlainText("left from before");

    h.form().beginRunDisplay();
    // The taller client has to take in the box's lower edge, at 1665 + 780 = 2445 twips, which
    // fits in 2460.
    EXPECT_EQ(clientHeight(h), twipsY(window, 2460));
    EXPECT_LE(status.geometry().bottom(), clientHeight(h));
    EXPECT_TRUE(status.toPlainText().isEmpty());

    // The loop itself gives the event loop no turn, and the text is read straight after
    // endRunDisplay with no wait. So endRunDisplay has to paint the last pending status itself and
    // not leave it to the timer.
    for (int i = 0; i < 1000; ++i)
        h.form().showStatus("file " + std::to_string(i));
    h.form().endRunDisplay();
    EXPECT_EQ(status.toPlainText(), QStringLiteral("file 999")) << "the last status is painted at the end";
    EXPECT_EQ(clientHeight(h), twipsY(window, 1390));
}

TEST(MainWindow, PendingStatusAndProgressArePaintedSoonWithoutTheRunEnding) {
    MainWindowHarness h;
    MainWindow& form = h.form();
    auto& status = h.control<QPlainTextEdit>("statusBox");
    auto& progress = h.control<QProgressBar>("progressBar");
    form.beginRunDisplay();
    form.showStatus("first");
    form.showStatus("second");
    form.setProgress(3, 4);
    // The painting waits for a timer of some tens of milliseconds; a loaded machine may take longer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.toPlainText() == QStringLiteral("second"); }, 5000));
    // Compared as a fraction, so the bar may use any scale: 3 of 4 is 0.75, whether that is shown
    // as 75 of 100 or 750 of 1000. There is no second wait, so the progress must have been painted
    // by the time the status text appears.
    EXPECT_NEAR(double(progress.value()) / progress.maximum(), 0.75, 0.001);
}

// The expected look of one control, found by its object name. An empty caption is also the right
// entry for a control that is neither a button nor a label.
struct ControlRow {
    const char* name;
    std::string_view caption;
    std::string_view tip;
    bool enabled;
    QRect twips; // an empty width: the control sizes itself to its caption
};

TEST(MainWindow, ControlsHaveTheirCaptionsTipsStatesAndPlaces) {
    // The last column is left, top, width and height in twips. The two labels give a width of 0,
    // so just their position is compared.
    const ControlRow rows[] = {
        {"sourceLabel", "源 目 录:", {}, true, {45, 90, 0, 0}},
        {"targetLabel", "目标目录:", {}, true, {45, 450, 0, 0}},
        {"sourceBox", {}, {}, true, {1170, 90, 4110, 285}},
        {"targetBox", {}, {}, true, {1170, 450, 4110, 285}},
        {"browseSourceButton", "浏览", "浏览选择源文件目录", true, {5310, 90, 555, 285}},
        {"browseTargetButton", "浏览", "浏览选择待更新文件目录", true, {5310, 450, 555, 285}},
        {"bidirectionalBox", "双向同步", "是否把源和目标文件同时更新", false, {6000, 180, 735, 465}},
        {"checkButton", "开始检查", "检查源文件与目标文件的新旧情况", true, {450, 810, 1230, 510}},
        {"updateButton", "开始更新", "开始把目标文件用源文件进行更新操作", true, {1980, 810, 1230, 510}},
        {"exitButton", "退出程序", {}, true, {3510, 810, 1230, 510}},
        {"helpButton", "帮助", {}, true, {5040, 810, 1230, 510}},
        {"progressBar", {}, {}, true, {5, 1350, 6660, 285}},
        {"statusBox", {}, {}, true, {5, 1665, 6660, 780}},
    };
    MainWindowHarness h;
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Fetched as a plain QWidget because the rows mix several classes. The casts below pick
        // out the two kinds that have a caption; for the others, such as the line edits and the
        // bars, caption stays empty and matches the empty table entry.
        auto& control = h.control<QWidget>(row.name);
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(&control))
            caption = button->text();
        else if (auto* label = qobject_cast<QLabel*>(&control))
            caption = label->text();
        EXPECT_EQ(caption, q(row.caption));
        EXPECT_EQ(control.toolTip(), q(row.tip));
        EXPECT_EQ(control.isEnabled(), row.enabled);
        const QRect expected =
            twipsRect(h.window(), row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height());
        // A label's size depends on the font in use, so a fixed width can't be expected of it.
        if (row.twips.width() == 0)
            EXPECT_EQ(control.pos(), expected.topLeft());
        else
            EXPECT_EQ(control.geometry(), expected);
    }
    for (const char* box : {"sourceBox", "targetBox"})
        EXPECT_TRUE(h.control<QLineEdit>(box).isReadOnly()) << box;
    EXPECT_FALSE(h.control<QPlainTextEdit>("statusBox").isReadOnly());
}

// The byte 0xff can't occur in UTF-8, so the box shows the replacement character in its place.
// folderText must still give back the original byte, which means the path can't be read back from
// the box's text: the folder would no longer be found on disk.
TEST(MainWindow, FolderBoxesShowTheirBytes) {
    MainWindowHarness h;
    h.form().setFolderText(SourceSide, "/tmp/源 目录/");
    h.form().setFolderText(TargetSide, "/tmp/bad\xff/");
    EXPECT_EQ(h.form().folderText(TargetSide), "/tmp/bad\xff/");
    EXPECT_EQ(h.control<QLineEdit>("sourceBox").text(), QStringLiteral("/tmp/源 目录/"));
    EXPECT_EQ(h.control<QLineEdit>("targetBox").text(), QStringLiteral("/tmp/bad\uFFFD/"));
}

// The boxes show the tail of a long path; its tooltip holds all of it, in lines that each fit the screen, so
// that a 390-character path is read whole, the disk's name too. A short path is one line.
TEST(MainWindow, AFolderBoxsTooltipIsItsWholePathWrappedAtTheScreensWidth) {
    MainWindowHarness h;
    QLineEdit& box = h.control<QLineEdit>("targetBox");
    // Each added folder name carries the length reached so far, so the names differ and a lost or
    // repeated piece would show up. The loop starts at 26 bytes and ends at 395.
    std::string longPath = "/media/ann/备份盘 2024/";
    while (longPath.size() < 390)
        longPath += "项目资料-" + std::to_string(longPath.size()) + "/";
    const QString path = q(longPath);
    // Here the size is in UTF-16 units, where a Chinese character that takes three bytes counts as
    // one: the 395 bytes become 213 units. The check makes sure the path is still long enough to
    // need wrapping.
    ASSERT_GE(path.size(), 200);
    h.form().setFolderText(TargetSide, longPath);
    const QStringList lines = box.toolTip().split('\n');
    EXPECT_GT(lines.size(), 1);
    // Joining the lines with nothing between them must give the path again, so wrapping may insert
    // line breaks but not drop, add or replace a character.
    EXPECT_EQ(lines.join(QString()), path);
    // Measured with the tooltip's font, not the box's, since that is the font the lines are drawn
    // in.
    const QFontMetrics metrics(QToolTip::font());
    const int screenWidth = box.screen()->availableGeometry().width();
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(line), screenWidth);
    }
    EXPECT_TRUE(lines.front().endsWith('/')) << "broken after a separator";

    h.form().setFolderText(TargetSide, "/media/ann/备份盘/");
    EXPECT_EQ(box.toolTip(), q("/media/ann/备份盘/"));
    // An empty folder has to clear the tooltip as well, or the previous path would stay behind.
    h.form().setFolderText(TargetSide, "");
    EXPECT_TRUE(h.control<QLineEdit>("targetBox").toolTip().isEmpty());
}

TEST(MainWindow, EnterOnAFocusedButtonPressesIt) {
    // script queues what the button's action will need before the key is pressed, and expect
    // checks what the desktop recorded afterwards.
    struct Row {
        const char* button;
        std::function<void(MainWindowHarness&)> script;
        std::function<void(MainWindowHarness&)> expect;
    };
    const Row rows[] = {
        {"checkButton", [](MainWindowHarness& h) { h.desktop.answer(Answer::Ok); },
         [](MainWindowHarness& h) {
             ASSERT_EQ(h.desktop.messages.size(), 1u);
             EXPECT_EQ(h.desktop.messages[0].text, "路径不得为空,请选择路径后再操作");
         }},
        {"browseTargetButton", [](MainWindowHarness& h) { h.desktop.answerDialog(std::nullopt); },
         [](MainWindowHarness& h) { EXPECT_EQ(h.desktop.dialogs.size(), 1u); }},
        {"helpButton", [](MainWindowHarness& h) { h.layHelpPage(); },
         [](MainWindowHarness& h) {
             // Help may be opened as a document or by starting a process. The sum accepts either
             // one, but not both and not neither.
             EXPECT_EQ(h.desktop.documents.size() + h.desktop.processes.size(), 1u);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // A new harness for each row keeps the recorded messages and dialogs of one button out of
        // the counts of the next.
        MainWindowHarness h;
        row.script(h);
        QPushButton& button = h.button(row.button);
        button.setFocus();
        // Focus is asserted first, because the case is about a button that really holds the focus
        // when Enter arrives.
        ASSERT_TRUE(button.hasFocus());
        QTest::keyClick(&button, Qt::Key_Return);
        // A pressed button lets go a moment later, and its click is handled as it does.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !button.isDown(); }));
        row.expect(h);
    }
}

// Tab goes round every control that takes input, the folder boxes too, but never into the status box.
TEST(MainWindow, TabNeverStopsInTheStatusBox) {
    MainWindowHarness h;
    h.button("checkButton").setFocus();
    std::vector<QString> visited;
    // Twenty steps are more than the window has controls, so the walk goes round at least once.
    // The focused widget is looked up anew for each key, as the previous Tab has moved it.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QString());
    }
    EXPECT_EQ(std::count(visited.begin(), visited.end(), QStringLiteral("statusBox")), 0);
    // Without these two checks the test would also pass if Tab moved nothing at all, since the
    // status box would then never be visited either.
    EXPECT_GT(std::count(visited.begin(), visited.end(), QStringLiteral("sourceBox")), 0);
    EXPECT_GT(std::count(visited.begin(), visited.end(), QStringLiteral("helpButton")), 0);
}

// The expected state of one menu item and the menu it must belong to. Items are not checkable
// unless a row says so.
struct MenuItemRow {
    const char* menu;
    const char* name;
    std::string_view caption;
    QKeySequence shortcut;
    bool enabled;
    bool checkable = false;
};

TEST(MainWindow, MenusHaveTheirCaptionsShortcutsAndStates) {
    // The order matters: the titles are collected in this order and compared as a list with those
    // of the menu bar, from left to right.
    const std::pair<const char*, std::string_view> menus[] = {{"fileMenu", "文件(&F)"},
                                                              {"runMenu", "更新与检查"},
                                                              {"optionMenu", "选项(&O)"},
                                                              {"helpMenu", "帮助(&H)"}};
    const MenuItemRow items[] = {
        {"fileMenu", "openItem", "打开项目", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"fileMenu", "saveItem", "保存项目", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"fileMenu", "exitItem", "退    出", {}, true},
        {"runMenu", "checkItem", "检查文件", QKeySequence(Qt::Key_F3), true},
        {"runMenu", "contentCheckItem", "按内容检查", {}, true},
        {"runMenu", "updateItem", "更新文件", {}, true},
        {"runMenu", "showReportItem", "显示结果", QKeySequence(Qt::Key_F5), true},
        {"optionMenu", "swapItem", "转换源/目标", QKeySequence(Qt::Key_F8), true},
        {"optionMenu", "bidirectionalItem", "双向同步", {}, false},
        {"optionMenu", "keepVersionsItem", "保留被替换文件的旧版本", {}, true, true},
        {"optionMenu", "keepVersionsDaysItem", "旧版本保留天数...", {}, true},
        {"optionMenu", "openVersionsItem", "打开旧版本文件夹", {}, true},
        {"optionMenu", "verifyCopiesItem", "复制后校验", {}, true, true},
        {"optionMenu", "timeShiftItem", "FAT时差(整小时)...", {}, true},
        {"helpMenu", "helpItem", "帮助", QKeySequence(Qt::Key_F1), true},
        {"helpMenu", "aboutItem", "关于", {}, true},
    };
    MainWindowHarness h;
    QStringList menuBarTitles;
    for (QAction* action : h.window().menuBar()->actions())
        menuBarTitles << action->text();
    QStringList expectedTitles;
    for (const auto& [name, title] : menus) {
        expectedTitles << q(title);
        EXPECT_EQ(h.control<QMenu>(name).title(), q(title)) << name;
    }
    EXPECT_EQ(menuBarTitles, expectedTitles);

    for (const MenuItemRow& row : items) {
        SCOPED_TRACE(row.name);
        QAction& item = h.menuItem(row.name);
        EXPECT_EQ(item.text(), q(row.caption));
        EXPECT_EQ(item.shortcut(), row.shortcut);
        EXPECT_EQ(item.isEnabled(), row.enabled);
        EXPECT_EQ(item.isCheckable(), row.checkable);
        // Shows that the item sits in the right menu. Its position within the menu is not checked
        // here.
        EXPECT_TRUE(h.control<QMenu>(row.menu).actions().contains(&item));
    }
}

TEST(MainWindow, EveryWayOfClosingEndsTheProgramAndUnloadsTheReport) {
    const std::pair<const char*, std::function<void(MainWindowHarness&)>> ways[] = {
        {"exit button", [](MainWindowHarness& h) { h.click("exitButton"); }},
        {"exit menu item", [](MainWindowHarness& h) { h.menuItem("exitItem").trigger(); }},
        {"close box", [](MainWindowHarness& h) { h.window().close(); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        MainWindowHarness h;
        // Writing a line and then fetching the report window makes sure there is a report to
        // unload when the program ends.
        h.form().report().AddReportLine("a line of the last run");
        // A QPointer turns null when its widget is destroyed, so it can tell destroyed from merely
        // hidden, where a plain pointer would dangle.
        QPointer<QtReportWindow> report(&h.reportWindow());
        close(h);
        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_TRUE(report.isNull());
        EXPECT_FALSE(h.window().isVisible());
        // Closing asks no question on any of the three ways.
        EXPECT_TRUE(h.desktop.messages.empty());
    }
}

TEST(MainWindow, ChineseCaptionsRenderWithACjkFont) {
    MainWindowHarness h;
    const QImage shot = h.window().grab().toImage();
    // grab() returns device pixels while the window's size is in logical ones, so at a ratio of 2
    // the image is twice as wide and high.
    ASSERT_EQ(shot.size(), h.window().size() * shot.devicePixelRatio());

    for (const char* name :
         {"checkButton", "updateButton", "exitButton", "helpButton", "browseSourceButton"}) {
        SCOPED_TRACE(name);
        QAbstractButton& button = h.button(name);
        // QFontInfo names the font that is really used, whereas the button's QFont holds just the
        // one requested.
        const QString family = QFontInfo(button.font()).family();
        EXPECT_TRUE(family == QStringLiteral("宋体") || family == QStringLiteral("WenQuanYi Micro Hei"))
            << family.toStdString();
        const QFontMetrics metrics(button.font());
        // Checked apart from the ink below, since a font without the character may draw a
        // placeholder box, which leaves dark pixels too.
        for (QChar c : button.text())
            EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();

        // The caption draws ink inside the button: some pixels there are much darker than the face.
        const QRect area = button.geometry().translated(h.window().centralWidget()->pos());
        // The button's place is relative to the central widget and is shifted to the window's
        // coordinates, which the shot uses. Four pixels are cut from each side so that a dark
        // border isn't taken for the caption.
        const QImage face = shot.copy(area.adjusted(4, 4, -4, -4));
        int darkest = 255;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                darkest = std::min(darkest, qGray(face.pixel(x, y)));
        // darkest starts at 255, so a blank face or an empty area fails the check and doesn't slip
        // through.
        EXPECT_LT(darkest, 100);
    }
}

} // namespace
} // namespace kvl::test
