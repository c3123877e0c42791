/*
 * Checks the main window as a user meets it: its size and layout, captions and menus, the display
 * of a run, the help, the ways of closing and the drawing of Chinese text. Each test works on a
 * harness that holds a real window and finds its controls by object name, while a scripted desktop
 * records messages, opened documents and started processes. Expected places are given in twips and
 * turned into pixels for the window at hand. Where a message box will open, its answer is queued
 * before the action.
 */
#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"
#include "ui/twips.h"

namespace kvl::test {
namespace {

// The height of the central widget, so the menu bar and the frame do not count. The window grows
// and shrinks by this height when a run begins and ends.
int clientHeight(MainWindowHarness& h) {
    return h.window().centralWidget()->height();
}

TEST(MainWindow, StartsIdleWithTitleAndFixedSize) {
    MainWindowHarness h;
    Form1& window = h.window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvalinde "));
    EXPECT_EQ(clientHeight(h), twipsY(window, 1390));
    EXPECT_EQ(window.centralWidget()->width(), twipsX(window, 6690));
    // Equal minimum and maximum sizes are what fixes the size.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user must not resize it";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Whole pixels cannot always hit the centre exactly, so the horizontal and vertical offsets
    // may add up to 2.
    const QPoint offCentre = window.frameGeometry().center() - window.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);

    EXPECT_FALSE(h.control<QProgressBar>("ProgressBar1").isVisible());
    // The status box is not hidden but lies below the visible part: its top is at 1665 twips and
    // the idle height is 1390. The progress bar starts at 1350 and would show through at the
    // bottom edge, so it has to be invisible.
    EXPECT_GE(h.control<QPlainTextEdit>("txtMSG").geometry().top(), clientHeight(h)) << "status box in view";
    EXPECT_LE(h.button("cmdCheck").geometry().bottom(), clientHeight(h)) << "button row cut off";
}

TEST(MainWindow, RunDisplayShowsStatusBoxUntilTheRunEnds) {
    MainWindowHarness h;
    Form1& window = h.window();
    auto& status = h.control<QPlainTextEdit>("txtMSG");
    // Text left in the box, so that the check below can tell that beginning a run clears it.
    status.setPlainText("left from before");

    window.beginRunDisplay();
    // The larger height has room for the status box, which ends at 1665 + 780 = 2445 twips.
    EXPECT_EQ(clientHeight(h), twipsY(window, 2460));
    EXPECT_LE(status.geometry().bottom(), clientHeight(h));
    EXPECT_TRUE(status.toPlainText().isEmpty());

    for (int i = 0; i < 1000; ++i)
        window.showStatus("file " + std::to_string(i));
    // Statuses may wait to be painted, so the end of the run must paint the last one itself; the
    // check follows with no wait in between.
    window.endRunDisplay();
    EXPECT_EQ(status.toPlainText(), QStringLiteral("file 999")) << "the last status is painted at the end";
    EXPECT_EQ(clientHeight(h), twipsY(window, 1390));
}

// The run is never ended here, so the painting has to come from the timer. Of two statuses shown
// in quick succession the later one must win.
TEST(MainWindow, PendingStatusAndProgressArePaintedSoonWithoutTheRunEnding) {
    MainWindowHarness h;
    Form1& window = h.window();
    auto& status = h.control<QPlainTextEdit>("txtMSG");
    auto& progress = h.control<QProgressBar>("ProgressBar1");
    window.beginRunDisplay();
    window.showStatus("first");
    window.showStatus("second");
    window.setProgress(3, 4);
    // The painting waits for a timer of some tens of milliseconds; a loaded machine may take longer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.toPlainText() == QStringLiteral("second"); }, 5000));
    // The bar may use any scale for its maximum, so the ratio is compared: 3 of 4 is 0.75. The
    // cast to double keeps the division from being cut to a whole number.
    EXPECT_NEAR(double(progress.value()) / progress.maximum(), 0.75, 0.001);
}

// An empty caption or tip means that the control must have none. The rectangle holds left, top,
// width and height in twips, before conversion.
struct ControlRow {
    const char* name;
    std::string_view caption;
    std::string_view tip;
    bool enabled;
    QRect twips; // an empty width: the control sizes itself to its caption
};

TEST(MainWindow, ControlsHaveTheirCaptionsTipsStatesAndPlaces) {
    using namespace texts;
    const ControlRow rows[] = {
        {"lblResouce_0", SourceLabel, {}, true, {45, 90, 0, 0}},
        {"lblResouce_1", TargetLabel, {}, true, {45, 450, 0, 0}},
        {"Text1_0", {}, {}, true, {1170, 90, 4110, 285}},
        {"Text1_1", {}, {}, true, {1170, 450, 4110, 285}},
        {"cmdBrowseRT_0", Browse, BrowseSourceTip, true, {5310, 90, 555, 285}},
        {"cmdBrowseRT_1", Browse, BrowseTargetTip, true, {5310, 450, 555, 285}},
        {"Check1", Bidirectional, BidirectionalTip, false, {6000, 180, 735, 465}},
        {"cmdCheck", StartCheck, CheckTip, true, {450, 810, 1230, 510}},
        {"cmdUpdate", StartUpdate, UpdateTip, true, {1980, 810, 1230, 510}},
        {"cmdEND", ExitProgram, {}, true, {3510, 810, 1230, 510}},
        {"cmdHelp", Help, {}, true, {5040, 810, 1230, 510}},
        {"ProgressBar1", {}, {}, true, {5, 1350, 6660, 285}},
        {"txtMSG", {}, {}, true, {5, 1665, 6660, 780}},
    };
    MainWindowHarness h;
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Asking for a plain QWidget lets one loop serve all kinds of control; the casts below
        // then find where the caption is. A control that is neither button nor label leaves it
        // empty, as its row expects.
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
        // The labels are as wide as their text makes them in the font at hand, so only their top
        // left corner is compared.
        if (row.twips.width() == 0)
            EXPECT_EQ(control.pos(), expected.topLeft());
        else
            EXPECT_EQ(control.geometry(), expected);
    }
    for (const char* box : {"Text1_0", "Text1_1"})
        EXPECT_TRUE(h.control<QLineEdit>(box).isReadOnly()) << box;
    // Unlike the folder boxes, the status box is open to typing.
    EXPECT_FALSE(h.control<QPlainTextEdit>("txtMSG").isReadOnly());
}

// The form gives back the exact bytes it was given, while the box shows U+FFFD for a byte that is
// not UTF-8. That character cannot be turned back into \xff, so the path must not be read from the
// widget's text.
TEST(MainWindow, FolderBoxesShowTheirBytes) {
    MainWindowHarness h;
    h.window().setBoxText(0, "/tmp/源 目录/");
    h.window().setBoxText(1, "/tmp/bad\xff/");
    EXPECT_EQ(h.window().boxText(1), "/tmp/bad\xff/");
    EXPECT_EQ(h.control<QLineEdit>("Text1_0").text(), QStringLiteral("/tmp/源 目录/"));
    EXPECT_EQ(h.control<QLineEdit>("Text1_1").text(), QStringLiteral("/tmp/bad\uFFFD/"));
}

// The first field is the object name of the menu that must contain the item. An empty shortcut
// means that the item must have none.
struct MenuItemRow {
    const char* menu;
    const char* name;
    std::string_view caption;
    QKeySequence shortcut;
    bool enabled;
};

TEST(MainWindow, MenusHaveTheirCaptionsShortcutsAndStates) {
    using namespace texts;
    const std::pair<const char*, std::string_view> menus[] = {
        {"mnuFile", MenuFile}, {"mnuUpdate", MenuUpdate}, {"mnuOption", MenuOption}, {"mnuhelp", MenuHelp}};
    const MenuItemRow items[] = {
        {"mnuFile", "mnuOpen", MenuOpen, QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"mnuFile", "mnuSave", MenuSave, QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"mnuFile", "mnuEND", MenuExit, {}, true},
        {"mnuUpdate", "mnuCheckFile", MenuCheckFile, QKeySequence(Qt::Key_F3), true},
        {"mnuUpdate", "mnuUpdateFile", MenuUpdateFile, {}, true},
        {"mnuUpdate", "mnuShowMSG", MenuShowReport, QKeySequence(Qt::Key_F5), true},
        {"mnuOption", "mnuSwitchRD", MenuSwitch, QKeySequence(Qt::Key_F8), true},
        {"mnuOption", "mnuBidirectional", MenuBidirectional, {}, false},
        {"mnuhelp", "mnuHekp1", MenuHelpItem, QKeySequence(Qt::Key_F1), true},
        {"mnuhelp", "mnuAbout", MenuAbout, {}, true},
    };
    MainWindowHarness h;
    // Comparing the whole list of titles also checks their order and that there is no further
    // menu. For the items, the last check below asks only whether the menu contains them.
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
        EXPECT_TRUE(h.control<QMenu>(row.menu).actions().contains(&item));
    }
}

// Lone CRs separate the lines: the version and three credits with an empty line between each two
// make seven.
TEST(MainWindow, AboutBoxShowsSevenLinesUnderAnEmptyTitle) {
    MainWindowHarness h;
    h.desktop.answer(Answer::Ok);
    h.menuItem("mnuAbout").trigger();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    const MessageBoxRequest& box = h.desktop.messages[0];
    EXPECT_EQ(box.text, "Korvalinde Ver 0.8\r\r      " + std::string(texts::AboutCredit1) + "\r\r" +
                            std::string(texts::AboutCredit2) + "\r\r" + std::string(texts::AboutCredit3));
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.icon, Icon::None);
    // The title is present and empty, which is not the same as std::nullopt.
    EXPECT_EQ(box.title, std::optional<std::string>(""));
}

// The folder the program is taken to lie in, given to the harness; empty stands for the plain
// case.
struct HelpRow {
    const char* name;
    std::string_view appSubfolder;
};

// Button, menu item and F1 each open the page once, so three equal entries are expected. Blanks
// and non-ASCII letters in the folder must reach the desktop unchanged, as one path.
TEST(MainWindow, HelpOpensThePageBesideTheProgramByButtonMenuAndF1) {
    const HelpRow rows[] = {
        {"plain", ""}, {"blanks", "Program Files/Korvalinde 0.8"}, {"non-ASCII", "程序 文件夹"}};
    for (const HelpRow& row : rows) {
        SCOPED_TRACE(row.name);
        MainWindowHarness h(row.appSubfolder);
        h.click("cmdHelp");
        h.menuItem("mnuHekp1").trigger();
        h.type(Qt::Key_F1);
        const std::string page = h.appPath() + "/Korvalinde.html";
        EXPECT_EQ(h.desktop.documents, std::vector<std::string>(3, page));
        EXPECT_TRUE(h.desktop.processes.empty());
        EXPECT_TRUE(h.desktop.messages.empty());
    }
}

TEST(MainWindow, HelpThatCannotBeOpenedSaysSo) {
    MainWindowHarness h;
    // Makes the desktop report that nothing could be started, which is what leads to the message.
    h.desktop.processStarts = false;
    h.desktop.answer(Answer::Ok);
    h.click("cmdHelp");
    // The message names the full path of the page, has the exclamation icon and carries no title
    // of its own.
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text,
              std::string(texts::HelpCannotStart) + h.appPath() + "/Korvalinde.html");
    EXPECT_EQ(h.desktop.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(h.desktop.messages[0].title, std::nullopt);
}

TEST(MainWindow, EveryWayOfClosingEndsTheProgramAndUnloadsTheReport) {
    // The ways are functions on a harness, so one loop can run the same checks after each.
    const std::pair<const char*, std::function<void(MainWindowHarness&)>> ways[] = {
        {"exit button", [](MainWindowHarness& h) { h.click("cmdEND"); }},
        {"exit menu item", [](MainWindowHarness& h) { h.menuItem("mnuEND").trigger(); }},
        {"close box", [](MainWindowHarness& h) { h.window().close(); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // A new window for each way, since the previous one is closed by then.
        MainWindowHarness h;
        // Gives the report a line, so the window is closed with something in its report.
        h.window().report().AddReportLine("a line of the last run");
        close(h);
        // Exactly one call: closing by the button or the menu must not end the program a second
        // time when the window goes.
        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_FALSE(h.window().reportWindow().exists());
        EXPECT_FALSE(h.window().isVisible());
        EXPECT_TRUE(h.desktop.messages.empty());
    }
}

TEST(MainWindow, ChineseCaptionsRenderWithACjkFont) {
    MainWindowHarness h;
    const QImage shot = h.window().grab().toImage();
    // The picture is in device pixels, so the window's size is multiplied by the ratio before the
    // two are compared.
    ASSERT_EQ(shot.size(), h.window().size() * shot.devicePixelRatio());

    for (const char* name : {"cmdCheck", "cmdUpdate", "cmdEND", "cmdHelp", "cmdBrowseRT_0"}) {
        SCOPED_TRACE(name);
        QAbstractButton& button = h.button(name);
        const QString family = QFontInfo(button.font()).family();
        // Either of two families will do, as the first may not be installed.
        EXPECT_TRUE(family == q(texts::FontFamily) || family == QStringLiteral("WenQuanYi Micro Hei"))
            << family.toStdString();
        // The family name alone does not prove that the font has the characters, so each one is
        // looked up.
        const QFontMetrics metrics(button.font());
        for (QChar c : button.text())
            EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();

        // The caption draws ink inside the button: some pixels there are much darker than the face.
        const QRect area = button.geometry().translated(h.window().centralWidget()->pos());
        // Four pixels are cut off at each side, so that a dark border is not taken for ink.
        const QImage face = shot.copy(area.adjusted(4, 4, -4, -4));
        // Starts at the lightest grey, 255, and goes down to the darkest pixel found. A button
        // that drew no caption would keep the light grey of its face and fail the limit of 100.
        int darkest = 255;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                darkest = std::min(darkest, qGray(face.pixel(x, y)));
        EXPECT_LT(darkest, 100);
    }
}

} // namespace
} // namespace kvl::test
