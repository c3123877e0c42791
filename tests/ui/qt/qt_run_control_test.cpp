// The run control through the real widgets: the run's states on the buttons, menu items and progress bar,
// and the clicks, menu items and shortcuts that reach it inside a run's yields.
#include <filesystem>

#include <QAction>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/run_trees.h"
#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"
#include "ui/qt/twips.h"

namespace kvl::test {
namespace {

// Puts the roots straight into the folder boxes, without the browse buttons. It has to come before
// the run starts, because a run takes its roots at the start and a later change of the boxes
// doesn't reach it.
void setBoxes(MainWindowHarness& h, const RunTrees& trees) {
    h.form().setFolderText(SourceSide, trees.source());
    h.form().setFolderText(TargetSide, trees.target());
}

TEST(RunControl, F3RunsACheckToTheReportWindow) {
    RunTrees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // The callback has to be in place before the key is typed: the whole run happens inside
    // type(), so a yield is where its running state can be observed.
    h.atYield(1, [&] {
        EXPECT_EQ(h.button("checkButton").text(), QStringLiteral("停止检查"));
        EXPECT_TRUE(h.button("checkButton").isEnabled());
        EXPECT_FALSE(h.button("updateButton").isEnabled());
        EXPECT_FALSE(h.menuItem("updateItem").isEnabled());
        EXPECT_TRUE(h.control<QProgressBar>("progressBar").isVisible());
        EXPECT_EQ(h.window().centralWidget()->height(), twipsY(h.window(), 2460));
    });
    h.type(Qt::Key_F3);

    // The target lacks the three files, so the check gives one line for each, in name order.
    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                        trees.missingLine("c.txt")}));
    EXPECT_TRUE(h.reportShown());
    EXPECT_FALSE(h.window().isVisible());
    // The 3 in the caption is the number of report lines, here one per missing file.
    EXPECT_EQ(h.reportWindow().windowTitle(), QStringLiteral("检查文件新旧情况报告..3条信息"));
    // The status text isn't cleared when the run ends, so it still names the last file compared.
    EXPECT_EQ(h.control<QPlainTextEdit>("statusBox").toPlainText(),
              q("正在检查:" + trees.source() + "c.txt"));
    expectIdle(h);
}

TEST(RunControl, StopInAYieldEndsTheCheckAfterTheFileInHand) {
    // During a check the commands that start it are also the ones that stop it, so each row gives
    // one of them a second time.
    const std::pair<const char*, std::function<void(MainWindowHarness&)>> stops[] = {
        {"button", [](MainWindowHarness& h) { h.click("checkButton"); }},
        {"F3", [](MainWindowHarness& h) { h.type(Qt::Key_F3); }},
        {"menu item", [](MainWindowHarness& h) { h.menuItem("checkItem").trigger(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        RunTrees trees;
        MainWindowHarness h;
        setBoxes(h, trees);
        // The init-capture is needed because stop is a structured binding, which a lambda can't
        // capture by its plain name before C++20. A reference is enough, as the callback runs
        // within the click below.
        h.atYield(2, [&h, &stop = stop] { stop(h); });
        h.click("checkButton");

        // The stop comes at the second yield, with b.txt in hand: its line is kept, c.txt isn't
        // reached, and the interrupt line closes the report.
        EXPECT_EQ(h.reportLines(), (std::vector<std::string>{trees.missingLine("a.txt"),
                                                             trees.missingLine("b.txt"), "!!用户中断!!"}));
        // Still 2 after the stop, so the run doesn't yield again on its way out.
        EXPECT_EQ(h.desktop.yields, 2);
        EXPECT_TRUE(h.reportShown());
        // The stop line counts too: two files and the interrupt make 3.
        EXPECT_EQ(h.reportWindow().windowTitle(), QStringLiteral("检查文件新旧情况报告..3条信息"));
        expectIdle(h);
    }
}

TEST(RunControl, DuringAnUpdateF3DoesNothingAndTheUpdateItemStops) {
    struct Row {
        const char* name;
        std::function<void(MainWindowHarness&)> atFirstYield;
        std::vector<const char*> copied;
        bool stopped;
    };
    // F3 belongs to the check, which is disabled while an update runs, so that row copies the
    // three files. The update item stops the run at its first yield, with a.txt alone copied.
    const Row rows[] = {
        {"F3", [](MainWindowHarness& h) { h.type(Qt::Key_F3); }, {"a.txt", "b.txt", "c.txt"}, false},
        {"update menu item",
         [](MainWindowHarness& h) { h.menuItem("updateItem").trigger(); },
         {"a.txt"},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunTrees trees;
        MainWindowHarness h;
        setBoxes(h, trees);
        h.atYield(1, [&] {
            EXPECT_EQ(h.button("updateButton").text(), QStringLiteral("停止更新"));
            EXPECT_FALSE(h.button("checkButton").isEnabled());
            EXPECT_FALSE(h.menuItem("checkItem").isEnabled());
            row.atFirstYield(h);
        });
        h.click("updateButton");

        std::vector<std::string> expected;
        for (const char* name : row.copied)
            expected.push_back(trees.copiedLine(name));
        if (row.stopped)
            expected.emplace_back("!!用户中断!!");
        EXPECT_EQ(h.reportLines(), expected);
        // Checks the disk as well as the report: c.txt comes last, so it is in the target exactly
        // when the run wasn't stopped.
        EXPECT_EQ(trees.tree.exists("dst/c.txt"), !row.stopped);
        expectIdle(h);
    }
}

TEST(RunControl, F5ShowsTheReportWindowAtAnyTime) {
    RunTrees trees;
    MainWindowHarness h;
    // With no folder set and no run made, F5 still switches windows and shows an empty report.
    h.type(Qt::Key_F5);
    EXPECT_TRUE(h.reportShown());
    EXPECT_FALSE(h.window().isVisible());
    EXPECT_TRUE(h.reportLines().empty());
    h.reportWindow().close();

    setBoxes(h, trees);
    h.atYield(1, [&] {
        h.type(Qt::Key_F5);
        EXPECT_TRUE(h.reportShown());
        EXPECT_FALSE(h.window().isVisible());
    });
    h.click("checkButton");
    EXPECT_EQ(h.reportLines().size(), 3u) << "the run goes on behind the report window";
    h.reportWindow().close();
    expectIdle(h);
}

TEST(RunControl, OtherCommandsStayLiveDuringARunAndLeaveItsRootsAlone) {
    RunTrees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // The page for F1 and the answer for the about box are laid ready first, since both commands
    // are given inside the run's first yield.
    h.layHelpPage();
    h.desktop.answer(Answer::Ok);
    h.atYield(1, [&] {
        h.type(Qt::Key_F8);
        h.type(Qt::Key_F1);
        h.menuItem("aboutItem").trigger();
    });
    h.click("checkButton");

    EXPECT_EQ(h.desktop.documents.size(), 1u);
    ASSERT_EQ(h.desktop.messages.size(), 1u) << "the about box";
    EXPECT_EQ(h.box(SourceSide), trees.target()) << "swapped during the run";
    // F8 has swapped the boxes by now, but the run's roots stay as they were at its start, so the
    // report lines below still name the original source.
    EXPECT_EQ(h.form().roots().SourceRoot, trees.source());
    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                        trees.missingLine("c.txt")}));
    expectIdle(h);
}

TEST(RunControl, ExitDuringARunEndsAtOnceShowingAndChangingNothingMore) {
    for (const char* run : {"checkButton", "updateButton"}) {
        SCOPED_TRACE(run);
        RunTrees trees;
        MainWindowHarness h;
        setBoxes(h, trees);
        h.atYield(1, [&] { h.click("exitButton"); });
        h.click(run);

        // The harness counts the request to end the program and the process lives on, so the state
        // left behind can be examined.
        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_TRUE(h.desktop.messages.empty());
        EXPECT_FALSE(h.window().isVisible());
        EXPECT_FALSE(h.reportShown());
        EXPECT_TRUE(h.reportLines().empty()) << "no file after the exit was reported";
        EXPECT_EQ(h.form().runState(), RunState::Idle);
        // The folder is compared whole, so a leftover temporary file fails the test too. At most
        // one name is expected, so the unspecified order of directory_iterator doesn't matter.
        std::vector<std::string> targetFiles;
        for (const auto& entry : std::filesystem::directory_iterator(trees.target()))
            targetFiles.push_back(entry.path().filename().string());
        EXPECT_EQ(targetFiles, std::string(run) == "updateButton" ? std::vector<std::string>{"a.txt"}
                                                                  : std::vector<std::string>{})
            << "no file copied after the exit, no temporary file left";
    }
}

} // namespace
} // namespace kvl::test
