// The content check through the real widgets: its menu item, the check's stop, its report window.
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/run_trees.h"
#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"

namespace kvl::test {
namespace {

// Copies of the three sources, b.txt with a byte of its own at the same time and length.
struct RottenTrees : RunTrees {
    // The base lays the trees first and this overwrites one copy. Time and length must equal the
    // source's, as the expected line says that only the contents differ.
    RottenTrees() : RunTrees(true) { tree.file("dst/b.txt", "b.txT", timeAt(1'700'000'000)); }
    std::string rottenLine() const { return source() + "b.txt 时间大小相同,内容不同 " + target() + "b.txt"; }
};

void setBoxes(MainWindowHarness& h, const RunTrees& trees) {
    h.form().setFolderText(SourceSide, trees.source());
    h.form().setFolderText(TargetSide, trees.target());
}

TEST(ContentCheck, ItsMenuItemRunsACheckOfContentsToTheReportWindow) {
    RottenTrees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // Registered before trigger(), which returns only when the run is over, so the state during
    // the run can be seen from a yield alone. The content check's own item stays enabled while
    // both ways to an update are closed.
    h.atYield(1, [&] {
        EXPECT_EQ(h.button("checkButton").text(), QStringLiteral("停止检查"));
        EXPECT_FALSE(h.button("updateButton").isEnabled());
        EXPECT_FALSE(h.menuItem("updateItem").isEnabled());
        EXPECT_TRUE(h.menuItem("contentCheckItem").isEnabled());
        EXPECT_TRUE(h.control<QProgressBar>("progressBar").isVisible());
    });
    h.menuItem("contentCheckItem").trigger();

    // One line only: the other two copies match their sources and are not reported.
    EXPECT_EQ(h.reportLines(), (std::vector<std::string>{trees.rottenLine()}));
    EXPECT_TRUE(h.reportShown());
    EXPECT_EQ(h.reportWindow().windowTitle(), QStringLiteral("按内容检查文件情况报告..1条信息"));
    expectIdle(h);
}

TEST(ContentCheck, TheCheckButtonStopsIt) {
    RottenTrees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // Stopped at the first yield, so the report holds just the interruption line, and the title
    // counts that line as its one message.
    h.atYield(1, [&] { h.click("checkButton"); });
    h.menuItem("contentCheckItem").trigger();

    EXPECT_EQ(h.reportLines(), (std::vector<std::string>{"!!用户中断!!"}));
    EXPECT_EQ(h.reportWindow().windowTitle(), QStringLiteral("按内容检查文件情况报告..1条信息"));
    expectIdle(h);
}

TEST(ContentCheck, AnUpdateDisablesItsMenuItem) {
    RunTrees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // Without this flag an update that never yielded would skip the two checks in the lambda and
    // still pass.
    bool seen = false;
    h.atYield(1, [&] {
        seen = true;
        EXPECT_FALSE(h.menuItem("contentCheckItem").isEnabled());
        EXPECT_FALSE(h.menuItem("checkItem").isEnabled());
    });
    h.click("updateButton");
    EXPECT_TRUE(seen);
    EXPECT_TRUE(h.menuItem("contentCheckItem").isEnabled());
}

} // namespace
} // namespace kvl::test
