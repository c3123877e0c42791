/*
 * Tests the report window together with the slot that creates, shows and unloads it. The fixture's
 * slot makes the window on first use; showWith fills, shows and focuses it, and the tests then
 * send real key and mouse events. Results are read in several places, which have to agree: the
 * flags in the ReportList, the view's own selection, and the clipboard, dialogs and yield count
 * recorded by the scripted desktop. Long operations yield between lines, and the later tests use
 * that to change, clear or unload the report in the middle of one. Loops over cases unload the
 * window each time, because lines would otherwise pile up.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "ui/qt/qt_report_window.h"

namespace kvl {
namespace {

// Takes the length from the view, which need not end in a zero byte. Bytes that aren't valid UTF-8
// become replacement characters.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Like the two lookups below it, this depends on the object name and yields null when no child has
// it. The callers use the result unchecked, so a renamed widget crashes the tests.
QListView* listOf(QWidget& form) {
    return form.findChild<QListView*>("reportList");
}
QPushButton* okOf(QWidget& form) {
    return form.findChild<QPushButton*>("okButton");
}
QProgressBar* progressOf(QWidget& form) {
    return form.findChild<QProgressBar*>("progressBar");
}

// Objects given to deleteLater are normally destroyed when control returns to the event loop.
// Sending the deferred deletes by hand makes that happen now, so a test can check what is left.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The selection as the report's data holds it. viewSelectionOf reads the same thing from the
// widget, and tests compare both to show that the two stay in step.
std::vector<int> flagsOf(const ReportList& list) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.selected(i))
            rows.push_back(static_cast<int>(i));
    return rows;
}

std::vector<int> viewSelectionOf(QWidget& form) {
    std::vector<int> rows;
    for (const QModelIndex& index : listOf(form)->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // selectedIndexes promises no order, so the rows are sorted before they are compared with a
    // list in ascending order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Ctrl+click, as a user adds rows to the selection.
void clickRows(QWidget& form, const std::vector<int>& rows) {
    // With Ctrl held a click toggles the row: one that is already selected is switched off. The
    // point is in viewport coordinates, so the click goes to the viewport and not to the list
    // itself.
    QListView* list = listOf(form);
    for (int row : rows)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(list->model()->index(row, 0)).center());
}

// Asked again for each key, since a key may move the focus. The result is null when no widget of
// the application has it.
QWidget* focused() {
    return QApplication::focusWidget();
}

// Sends both press and release to the same widget, so it suits keys that leave that widget alive.
void typeCtrl(char key) {
    QTest::keyClick(focused(), key, Qt::ControlModifier);
}

// Holds one slot, and through it at most one report window at a time. Tests that run several cases
// share the desktop and the counter between them and have to reset what they compare.
class ReportWindowTest : public testing::Test {
protected:
    // Unloads while the desktop and the counter still exist, as unloading calls back into the
    // fixture. The flush then removes whatever was left for later deletion.
    ~ReportWindowTest() override {
        slot.unload();
        flushDeletes();
    }

    // Creates the window if there is none, so slot.exists() has to be checked before this is
    // called, not after.
    QtReportWindow& widget() { return widgetOf(slot.get()); }
    ReportList& lines() { return slot.get().list(); }

    // Adds to the lines already there and doesn't replace them. It waits for the window to become
    // active because a widget receives the keyboard focus only in an active window, and the key
    // helpers send to the focused widget.
    QtReportWindow& showWith(const std::vector<std::string>& lines) {
        QtReportWindow& form = widget();
        for (const std::string& line : lines)
            slot.get().list().AddReportLine(line);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        listOf(form)->setFocus();
        return form;
    }

    test::ScriptedDesktop desktop;
    int mainWindowShown = 0;
    // Declared last because it uses the two members above: members are built in order of
    // declaration and destroyed in reverse, so both outlive the slot. The callback counts how
    // often the main window would be brought back.
    ReportWindowSlot slot{desktop, makeQtReportView, [this] { ++mainWindowShown; }};
};

TEST_F(ReportWindowTest, FirstReferenceCreatesTheWindowHiddenAndEmpty) {
    EXPECT_FALSE(slot.exists());
    QtReportWindow& form = widget();
    EXPECT_TRUE(slot.exists());
    // A second reference must return the same window and not make another.
    EXPECT_EQ(&widget(), &form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(lines().ReportLineCount(), 0u);
    EXPECT_EQ(listOf(form)->model()->rowCount(), 0);
    EXPECT_EQ(form.windowTitle(), qs("检查文件新旧情况报告.."));
    EXPECT_EQ(listOf(form)->toolTip(), qs("快捷键:^A全选 ^I取反 ^C复制"));
    EXPECT_EQ(listOf(form)->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(okOf(form)->text(), qs("确定"));
    // Placed by Load: the list from the design size with room for the bar below it, the button under both.
    EXPECT_EQ(listOf(form)->geometry(), QRect(0, 0, 440, 192));
    EXPECT_EQ(okOf(form)->geometry(), QRect(0, 215, 440, 34));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The frame around the client area is known for certain only once the window is on the screen,
    // hence the wait before its centre is compared.
    EXPECT_EQ(form.frameGeometry().center(), form.screen()->availableGeometry().center());
}

TEST_F(ReportWindowTest, LinesShowAsUtf8TextAndFollowTheList) {
    QtReportWindow& form = showWith({"D:\\源\\甲.txt 无对应文件 ", "bad \xff byte"});
    const QAbstractItemModel* model = listOf(form)->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), qs("D:\\源\\甲.txt 无对应文件 "));
    EXPECT_EQ(model->index(1, 0).data().toString(),
              QString("bad ") + QChar(QChar::ReplacementCharacter) + " byte");
    // A run appending while the window is shown: the line joins the rows a moment later.
    lines().AddReportLine("!!用户中断!!");
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 3; }));
    EXPECT_EQ(model->index(2, 0).data().toString(), qs("!!用户中断!!"));
    lines().ClearReport();
    // Read with no wait, unlike the appended line above: clearing has to empty the rows at once,
    // so that the view never refers to lines that are gone.
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ReportWindowTest, KeyOperations) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int> clicked;
        std::string keys;
        std::vector<int> selected;
        std::vector<std::string> clipboard;
    };
    const std::vector<Case> cases = {
        {"copy first and third of three", {"l1", "l2", "l3"}, {0, 2}, "C", {0, 2}, {"l1\r\nl3\r\n"}},
        {"select all then invert leaves none", {"l1", "l2", "l3"}, {1}, "AI", {}, {}},
        {"invert first and third of four", {"a", "b", "c", "d"}, {0, 2}, "I", {1, 3}, {}},
        {"copy with nothing selected leaves the clipboard", {"l1", "l2"}, {}, "C", {}, {}},
        {"select all then copy keeps order, duplicates and bytes",
         {"b", "名\xff", "b"},
         {},
         "AC",
         {0, 1, 2},
         {"b\r\n名\xff\r\nb\r\n"}},
        {"empty list", {}, {}, "AIC", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop outlives each case, so what the previous one left is cleared here.
        desktop.clipboard.clear();
        desktop.yields = 0;
        QtReportWindow& form = showWith(c.lines);
        clickRows(form, c.clicked);
        for (char key : c.keys)
            typeCtrl(key);
        EXPECT_EQ(flagsOf(lines()), c.selected);
        EXPECT_EQ(viewSelectionOf(form), c.selected);
        EXPECT_EQ(desktop.clipboard, c.clipboard);
        // An operation yields once per line, whether or not the line is affected: three lines and
        // "AI" give 6, and copying from two unselected lines still gives 2.
        EXPECT_EQ(desktop.yields, static_cast<int>(c.lines.size() * c.keys.size()));
        EXPECT_TRUE(listOf(form)->isVisible());
        // The list is hidden during an operation and a hidden widget loses the focus, so the focus
        // has to be given back along with the visibility.
        EXPECT_EQ(focused(), listOf(form));
        if (!c.lines.empty()) {
            EXPECT_EQ(progressOf(form)->maximum(), static_cast<int>(c.lines.size()));
            EXPECT_EQ(progressOf(form)->value(), 0) << "the bar is empty again once the operation ends";
        }
        // The next case needs an empty report, and unloading drops the lines along with the
        // window.
        slot.unload();
    }
}

TEST_F(ReportWindowTest, CtrlSSavesTheLinesToTheChosenFile) {
    test::TempTree tree;
    QtReportWindow& form = showWith({"甲 无对应文件 ", "!!用户中断!!"});
    desktop.answerDialog(tree.path("报告.txt"));
    typeCtrl('S');
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    // Each line ends in CR LF, the last one included, and the space at the end of the first line
    // is kept.
    EXPECT_EQ(tree.read("报告.txt"), "甲 无对应文件 \r\n!!用户中断!!\r\n");
    EXPECT_EQ(focused(), listOf(form));
}

TEST_F(ReportWindowTest, CopyKeyIsSwallowedEvenWithNothingSelected) {
    // A list view left to itself copies its current row to the system clipboard.
    QGuiApplication::clipboard()->setText("before");
    QtReportWindow& form = showWith({"l1", "l2"});
    // Making a row current also selects it, so the selection is cleared afterwards. That leaves a
    // current but unselected row, the state in which the view's own copy would still find
    // something.
    listOf(form)->setCurrentIndex(listOf(form)->model()->index(1, 0));
    listOf(form)->selectionModel()->clearSelection();
    typeCtrl('C');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(desktop.clipboard.empty());
}

TEST_F(ReportWindowTest, TabMovesFocusAndDoesNotInvert) {
    QtReportWindow& form = showWith({"l1", "l2"});
    clickRows(form, {0});
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), okOf(form));
    EXPECT_EQ(flagsOf(lines()), std::vector<int>{0});
    EXPECT_EQ(desktop.yields, 0);
}

TEST_F(ReportWindowTest, EnterAndOkHideTheWindowAndKeepTheLines) {
    const std::vector<std::pair<const char*, std::function<void(QtReportWindow&)>>> ways = {
        {"Enter in the list", [](QtReportWindow&) { QTest::keyClick(focused(), Qt::Key_Return); }},
        {"Enter on the keypad",
         [](QtReportWindow&) { QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"OK clicked", [](QtReportWindow& form) { QTest::mouseClick(okOf(form), Qt::LeftButton); }},
    };
    for (const auto& [name, press] : ways) {
        SCOPED_TRACE(name);
        mainWindowShown = 0;
        QtReportWindow& form = showWith({"l1", "l2"});
        clickRows(form, {1});
        press(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(mainWindowShown, 1);
        // Checked ahead of widget(), which would quietly create a new window and hide the loss of
        // the old one.
        ASSERT_TRUE(slot.exists());
        EXPECT_EQ(&widget(), &form);
        EXPECT_EQ(lines().ReportLineCount(), 2u);
        EXPECT_EQ(flagsOf(lines()), std::vector<int>{1});
        slot.unload();
    }
}

// × does what OK does: the same window with its lines, selection and caption, until a new run clears them.
TEST_F(ReportWindowTest, CloseBoxDoesWhatOkDoesAndKeepsTheReport) {
    QtReportWindow& form = showWith({"l1", "l2"});
    slot.get().setCaption("检查文件新旧情况报告..2条信息");
    clickRows(form, {1});
    QPointer<QtReportWindow> closed(&form);
    form.close();
    // Had closing marked the window for deletion, it would be destroyed here and the QPointer
    // below would be null.
    flushDeletes();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(mainWindowShown, 1);
    ASSERT_FALSE(closed.isNull());
    ASSERT_TRUE(slot.exists());
    EXPECT_EQ(&widget(), &form);

    slot.get().show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(listOf(form)->model()->rowCount(), 2);
    EXPECT_EQ(flagsOf(lines()), std::vector<int>{1});
    EXPECT_EQ(viewSelectionOf(form), std::vector<int>{1});
    EXPECT_EQ(form.windowTitle(), qs("检查文件新旧情况报告..2条信息"));
}

// The list's context menu, opened as a right click opens it, each item chosen with the mouse: it does what
// its key does, so that saving the report is found without knowing Ctrl+S.
TEST_F(ReportWindowTest, TheContextMenuDoesWhatTheKeysDo) {
    // clickedFirst is the selection made before the menu opens, and the other fields are what must
    // hold once the item has been chosen.
    struct Row {
        const char* caption;
        std::vector<int> clickedFirst;
        std::vector<int> selected;
        std::vector<std::string> clipboard;
        bool saveDialog;
    };
    // Starting from rows 0 and 2, inverting leaves row 1, while copying leaves the selection as it
    // was. The save row has its dialog cancelled, so just the dialog itself is checked.
    const Row rows[] = {
        {"全选", {1}, {0, 1, 2}, {}, false},
        {"取反", {0, 2}, {1}, {}, false},
        {"复制", {0, 2}, {0, 2}, {"l1\r\nl3\r\n"}, false},
        {"保存为文本...", {1}, {1}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        desktop.clipboard.clear();
        desktop.dialogs.clear();
        QtReportWindow& form = showWith({"l1", "l2", "l3"});
        clickRows(form, row.clickedFirst);
        if (row.saveDialog)
            desktop.answerDialog(std::nullopt);

        QListView* list = listOf(form);
        // The menu is opened over row 1 in each case, also when that row isn't selected, and
        // opening it there must not change the selection.
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        QContextMenuEvent opened(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // sendEvent returns only after the event has been handled, so the menu has to open without
        // blocking; otherwise the test could never go on to click in it.
        QApplication::sendEvent(list->viewport(), &opened);
        QMenu* menu = form.findChild<QMenu*>("reportMenu");
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        EXPECT_EQ(captions, (QStringList{qs("全选"), qs("取反"), qs("复制"), qs("保存为文本...")}));
        // The item is found by its caption, after the comparison above has settled which captions
        // there are.
        const QAction* chosen = menu->actions().at(captions.indexOf(qs(row.caption)));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(const_cast<QAction*>(chosen)).center());

        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
        EXPECT_EQ(flagsOf(lines()), row.selected);
        EXPECT_EQ(viewSelectionOf(form), row.selected);
        EXPECT_EQ(desktop.clipboard, row.clipboard);
        ASSERT_EQ(desktop.dialogs.size(), row.saveDialog ? 1u : 0u);
        if (row.saveDialog) {
            EXPECT_EQ(desktop.dialogs[0].kind, FileDialogKind::Save);
            EXPECT_EQ(desktop.dialogs[0].settings.filter, "文本文件 (*.txt)|*.txt");
        }
        slot.unload();
        flushDeletes();
    }
}

// However small the user drags it, the OK button stays whole in view below a list of a few lines.
TEST_F(ReportWindowTest, AMinimumSizeKeepsTheOkButtonInView) {
    QtReportWindow& form = showWith({"l1", "l2"});
    form.resize(40, 30);
    QTest::qWait(0);
    // The height left at this size divides as in the layout test below: 120 - 57 = 63 pixels for
    // the list, then the bar, then the button from 86 to 119, the last row of the window.
    EXPECT_EQ(form.size(), QSize(160, 120)) << "2400 x 1800 twips at 96 dpi";
    const QRect ok = okOf(form)->geometry();
    EXPECT_GE(ok.top(), listOf(form)->geometry().bottom());
    EXPECT_LE(ok.bottom(), form.height() - 1);
    EXPECT_EQ(ok.width(), form.width());
    EXPECT_GT(listOf(form)->height(), 50) << "a few lines of the list stay in view too";
}

TEST_F(ReportWindowTest, UnloadRunsQueryUnloadThenDestroysAtOnce) {
    QPointer<QtReportWindow> form(&showWith({"l1"}));
    slot.unload();
    EXPECT_EQ(mainWindowShown, 1);
    // Null without a flush of deferred deletes, so unload destroys the window before it returns.
    EXPECT_TRUE(form.isNull());
    // The slot makes a new window here, and nothing of the old report may reappear in it.
    EXPECT_EQ(slot.get().list().ReportLineCount(), 0u);
}

// Outer size = client + 8 x 28 pixels on this platform; 15 twips a pixel. Each window starts at the design
// client size 440 x 249, so "kept" sizes are the design ones. The bar lies between the list and the button:
// the list's last line and its scroll bar stay in view.
TEST_F(ReportWindowTest, LayoutOnResize) {
    // client is the size given to the window, and the three rectangles are where the list, the
    // button and the bar must then lie, all in pixels.
    struct Case {
        const char* name;
        QSize client;
        QRect list;
        QRect ok;
        QRect progress;
    };
    // At 600 x 400 the list gets 400 - 57 = 343 pixels and the button starts at 400 - 34 = 366.
    // The limits are on the outer size: a client height of 38 is (38 + 28) x 15 = 990 twips and
    // leaves the heights alone, while 39 gives 1005 and sets them, the list's to 0. For widths, 2
    // is (2 + 8) x 15 = 150 twips and 3 is 165.
    const Case cases[] = {
        {"design size", {440, 249}, {0, 0, 440, 192}, {0, 215, 440, 34}, {0, 192, 440, 22}},
        {"larger", {600, 400}, {0, 0, 600, 343}, {0, 366, 600, 34}, {0, 343, 600, 22}},
        {"990 twips high keeps the list height",
         {300, 38},
         {0, 0, 300, 192},
         {0, 215, 300, 34},
         {0, 192, 300, 22}},
        {"1005 twips high leaves no room for the list",
         {300, 39},
         {0, 0, 300, 0},
         {0, 23, 300, 34},
         {0, 0, 300, 22}},
        {"150 twips wide keeps the widths", {2, 249}, {0, 0, 440, 192}, {0, 215, 440, 34}, {0, 192, 440, 22}},
        {"165 twips wide sets them", {3, 249}, {0, 0, 3, 192}, {0, 215, 3, 34}, {0, 192, 3, 22}},
        {"minimised-small keeps both", {1, 1}, {0, 0, 440, 192}, {0, 215, 440, 34}, {0, 192, 440, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtReportWindow& form = showWith({});
        // The pixel figures in the table hold at 96 dpi alone, so another resolution stops the
        // test here and doesn't fail row by row.
        ASSERT_EQ(form.logicalDpiY(), 96);
        // The layout's own rules below the minimum size, as a minimised window may still be given.
        form.setMinimumSize(0, 0);
        form.resize(c.client);
        QCoreApplication::processEvents();
        // Makes sure the window really took the size asked for, since a size held back by a limit
        // would make the rectangles below meaningless.
        ASSERT_EQ(form.size(), c.client);
        EXPECT_EQ(listOf(form)->geometry(), c.list);
        EXPECT_EQ(okOf(form)->geometry(), c.ok);
        EXPECT_EQ(progressOf(form)->geometry(), c.progress);
        EXPECT_FALSE(progressOf(form)->geometry().intersects(listOf(form)->geometry()));
        slot.unload();
    }
}

TEST_F(ReportWindowTest, ListStaysHiddenThroughNestedOperations) {
    QtReportWindow& form = showWith({"l1", "l2", "l3"});
    std::vector<bool> listVisible;
    // The callback receives the running number of the yield. Starting the nested operation at the
    // first yield alone keeps it from starting another inside itself.
    desktop.onYield = [&](int yield) {
        listVisible.push_back(listOf(form)->isVisible());
        if (yield == 1)
            typeCtrl('A');
    };
    typeCtrl('I');
    // Invert turns line 0 on, the nested select all turns every line on, and invert goes on with lines 1, 2.
    EXPECT_EQ(flagsOf(lines()), std::vector<int>{0});
    EXPECT_EQ(viewSelectionOf(form), std::vector<int>{0});
    EXPECT_EQ(listVisible, std::vector<bool>(6, false));
    EXPECT_TRUE(listOf(form)->isVisible());
    EXPECT_EQ(focused(), listOf(form));
}

TEST_F(ReportWindowTest, ListClearedOrGrownInsideAYield) {
    // inSecondYield changes the report while the operation is under way, and yields tells how far
    // the operation got: 2 means that it stopped there, 3 that it went through the original lines.
    struct Case {
        const char* name;
        char key;
        std::function<void(ReportList&)> inSecondYield;
        std::vector<int> selected;
        std::vector<std::string> clipboard;
        int yields;
    };
    // After a clear the operation must stop, even if new lines have come in: n1 and n2 stay
    // unselected, and nothing is copied. A line that is merely appended doesn't stop it, but it
    // isn't taken in either, so "late" is missing from the copied text.
    const std::vector<Case> cases = {
        {"select all, new run clears and refills",
         'A',
         [](ReportList& list) {
             list.ClearReport();
             list.AddReportLine("n1");
             list.AddReportLine("n2");
         },
         {},
         {},
         2},
        {"copy, new run clears", 'C', [](ReportList& list) { list.ClearReport(); }, {}, {}, 2},
        {"copy, a run appends a line",
         'C',
         [](ReportList& list) { list.AddReportLine("late"); },
         {0, 1, 2},
         {"l1\r\nl2\r\nl3\r\n"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.clipboard.clear();
        desktop.yields = 0;
        QtReportWindow& form = showWith({"l1", "l2", "l3"});
        clickRows(form, {0, 1, 2});
        // A second Ctrl+click on each row switches it off again, so select all starts with nothing
        // selected and a flag found later could only come from the operation.
        if (c.key == 'A')
            clickRows(form, {0, 1, 2});
        desktop.onYield = [&](int yield) {
            if (yield == 2)
                c.inSecondYield(lines());
        };
        typeCtrl(c.key);
        // The callback refers to variables of this pass of the loop, so it is removed before they
        // go out of scope.
        desktop.onYield = nullptr;
        EXPECT_EQ(desktop.yields, c.yields);
        EXPECT_EQ(flagsOf(lines()), c.selected);
        EXPECT_EQ(viewSelectionOf(form), c.selected);
        EXPECT_EQ(desktop.clipboard, c.clipboard);
        EXPECT_TRUE(listOf(form)->isVisible());
        slot.unload();
    }
}

TEST_F(ReportWindowTest, WindowUnloadedInsideAYieldEndsTheOperation) {
    // The same check for two operations: unloading at the second yield has to end the operation
    // although its own window is gone.
    struct Case {
        const char* name;
        char key;
        std::function<void(ReportWindowSlot&)> inSecondYield;
    };
    const Case cases[] = {
        {"shut-down unloads during a copy", 'C', [](ReportWindowSlot& slot) { slot.unload(); }},
        {"shut-down unloads during select all", 'A', [](ReportWindowSlot& slot) { slot.unload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainWindowShown = 0;
        desktop.yields = 0;
        QtReportWindow& form = showWith({"l1", "l2", "l3", "l4"});
        clickRows(form, {0, 1, 2, 3});
        // form dangles once the window is unloaded, so from here on just the QPointer tells
        // whether it still exists.
        QPointer<QtReportWindow> alive(&form);
        desktop.onYield = [&](int yield) {
            if (yield == 2)
                c.inSecondYield(slot);
        };
        // Press only: the key's release would go to a control that may no longer exist.
        QTest::keyPress(focused(), c.key, Qt::ControlModifier);
        desktop.onYield = nullptr;
        // The window is unloaded from within its own key handling, so part of its removal may have
        // been put off until now.
        flushDeletes();
        EXPECT_TRUE(alive.isNull());
        // There are four lines, so a count of 2 shows that the operation went no further after the
        // unload. A copy that is cut short like this puts nothing on the clipboard.
        EXPECT_EQ(desktop.yields, 2);
        EXPECT_TRUE(desktop.clipboard.empty());
        EXPECT_EQ(mainWindowShown, 1);
        // Nothing may have recreated the window in the meantime. The two checks that follow do
        // create a new one, which must come up empty and with its initial caption.
        EXPECT_FALSE(slot.exists());
        EXPECT_EQ(slot.get().list().ReportLineCount(), 0u);
        EXPECT_EQ(widget().windowTitle(), qs("检查文件新旧情况报告.."));
        slot.unload();
    }
}

} // namespace
} // namespace kvl
