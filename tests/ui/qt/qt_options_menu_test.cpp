// The options menu as a user clicks it: the menu opened from the menu bar, its items clicked with the mouse,
// their check marks, the number dialogs answered, and the settings saved with the project.
#include <cstdlib>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"

namespace kvl::test {
namespace {

// Clicks the menu's title where the menu bar has laid it out, then waits, because the popup may
// appear a little later. The menu must be closed on entry, as a click on the title of an open menu
// closes it.
QMenu& openMenu(MainWindowHarness& h, const char* name) {
    QMenu& menu = h.control<QMenu>(name);
    QMenuBar& bar = *h.window().menuBar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu.menuAction()).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    return menu;
}

// Opens the menu afresh for each click, since choosing an item closes it. Waiting for it to
// disappear lets the next call start from a closed menu.
void clickItem(MainWindowHarness& h, const char* name) {
    QMenu& menu = openMenu(h, "optionMenu");
    QAction& item = h.menuItem(name);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
}

// Where KVL_SCREENSHOTS names a folder, the screen around the window and its open menu, for a person to look
// at.
void screenshot(MainWindowHarness& h, QMenu& menu, const char* name) {
    const char* folder = std::getenv("KVL_SCREENSHOTS");
    if (!folder)
        return;
    if (!QTest::qWaitForWindowExposed(&menu))
        return;
    // Lets outstanding paint events through, so that the picture doesn't catch a half-drawn menu.
    QCoreApplication::processEvents();
    // The popup is a window of its own and may reach beyond the main window's frame, so the
    // picture covers both, with 8 pixels around them. For the same reason the screen is grabbed
    // and not the window.
    const QRect around = h.window().frameGeometry().united(menu.geometry()).adjusted(-8, -8, 8, 8);
    QScreen* screen = h.window().screen();
    screen->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

TEST(OptionsMenu, ItsItemsClickedSetTheSettingsTheProjectSaves) {
    TempTree pair;
    MainWindowHarness h;

    QMenu& menu = openMenu(h, "optionMenu");
    // A separator is recorded as a dash, so the comparison covers the grouping as well as the
    // order of the items.
    QStringList shown;
    for (QAction* action : menu.actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(shown, (QStringList{q("转换源/目标"), q("双向同步"), "-", q("保留被替换文件的旧版本"),
                                  q("旧版本保留天数..."), q("打开旧版本文件夹"), "-", q("复制后校验"),
                                  q("FAT时差(整小时)...")}));
    screenshot(h, menu, "options-menu");
    // clickItem opens the menu itself and needs to find it closed.
    menu.close();
    h.form().setFolderText(SourceSide, pair.folder("src") + "/");
    h.form().setFolderText(TargetSide, pair.folder("dst") + "/");
    QAction& keep = h.menuItem("keepVersionsItem");
    QAction& verify = h.menuItem("verifyCopiesItem");
    EXPECT_TRUE(keep.isCheckable());
    EXPECT_TRUE(verify.isCheckable());
    EXPECT_FALSE(keep.isChecked());
    EXPECT_FALSE(verify.isChecked());

    clickItem(h, "keepVersionsItem");
    EXPECT_TRUE(keep.isChecked());
    // The check mark and the number of days are one setting seen twice: switching on gives 30
    // days, switching off gives 0.
    EXPECT_EQ(h.form().settings().get(KeepVersionsDays), 30);
    clickItem(h, "keepVersionsItem");
    EXPECT_FALSE(keep.isChecked());
    EXPECT_EQ(h.form().settings().get(KeepVersionsDays), 0);

    // The mark is off at this point, so entering 45 days has to switch it on as well.
    h.desktop.answerNumber(45);
    clickItem(h, "keepVersionsDaysItem");
    EXPECT_TRUE(keep.isChecked());
    clickItem(h, "verifyCopiesItem");
    EXPECT_TRUE(verify.isChecked());
    h.desktop.answerNumber(8);
    clickItem(h, "timeShiftItem");
    ASSERT_EQ(h.desktop.numberDialogs.size(), 2u);
    EXPECT_EQ(h.desktop.numberDialogs[0].title, "保留旧版本");
    EXPECT_EQ(h.desktop.numberDialogs[1].title, "FAT时差");

    h.desktop.answer(Answer::Ok);
    // The folder doesn't exist yet, so the first click ends in a message. Once it has been made,
    // the same click opens it.
    clickItem(h, "openVersionsItem");
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text, "旧版本文件夹不存在:" + pair.path("dst/.korvalinde-versions"));
    pair.folder("dst/.korvalinde-versions");
    clickItem(h, "openVersionsItem");
    // Comparing the whole list also proves that the first click opened nothing.
    EXPECT_EQ(h.desktop.documents, std::vector<std::string>{pair.path("dst/.korvalinde-versions")});

    h.desktop.answerDialog(pair.path("pair.KVL"));
    h.type(Qt::Key_S, Qt::ControlModifier);
    // The two folders keep their closing slash, the settings follow as name and value, and each
    // line ends in CR LF, the last one too. The 45, 1 and 8 are the values set by the clicks
    // above.
    EXPECT_EQ(pair.read("pair.KVL"),
              "Korvalinde.KVL\r\n" + pair.path("src") + "/\r\n" + pair.path("dst") +
                  "/\r\nKeepVersionsDays=45\r\nVerifyCopies=1\r\nFatTimeShiftHours=8\r\n");
}

} // namespace
} // namespace kvl::test
