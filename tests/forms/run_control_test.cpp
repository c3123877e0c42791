/*
 * Drives whole checks and updates through the main window's commands and looks at the buttons, the
 * status, the report and the message boxes on the way. A run is over by the time its command
 * returns, so whatever is to happen in the middle of one is hung on a numbered yield beforehand.
 * Answers to message boxes are queued before the box comes up, for the same reason. With the usual
 * trees a run takes a.txt, b.txt and c.txt in that order, and the first yield finds a.txt already
 * dealt with. Calling the running command again from a yield is how it is stopped.
 */
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/form_harness.h"
#include "support/run_trees.h"

namespace kvl::test {
namespace {

// A stopped run puts this after the lines of the files it finished, and it counts as a line in the
// caption.
const std::string StopLine = "!!用户中断!!";

// Fills both boxes with the roots of the trees, without starting anything.
void setBoxes(FormHarness& h, const RunTrees& trees) {
    h.window().setFolderText(SourceSide, trees.source());
    h.window().setFolderText(TargetSide, trees.target());
}

TEST(RunControl, ACheckRunsToTheReportWindow) {
    RunTrees trees;
    FormHarness h;
    setBoxes(h, trees);
    // These hold only while the run lasts, so they are checked from inside it. The check's own
    // button and menu item stay enabled because they are now the way to stop it, while those of
    // the update are disabled.
    h.atYield(1, [&] {
        EXPECT_EQ(h.window().runState(), RunState::Running);
        EXPECT_EQ(h.view.captions[RunControl::CheckButton], "停止检查");
        EXPECT_TRUE(h.view.enabled[RunControl::CheckButton]);
        EXPECT_TRUE(h.view.enabled[RunControl::CheckMenuItem]);
        EXPECT_FALSE(h.view.enabled[RunControl::UpdateButton]);
        EXPECT_FALSE(h.view.enabled[RunControl::UpdateMenuItem]);
        EXPECT_TRUE(h.view.progressVisible);
        EXPECT_EQ(h.view.outerHeight, 3120);
    });
    h.window().onCheck();

    // The target has none of the three files, so there is one line for each, in the order visited,
    // and the caption below counts 3.
    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                        trees.missingLine("c.txt")}));
    EXPECT_TRUE(h.reportShown());
    // The main window and the report window take turns: showing the report hides the main one.
    EXPECT_FALSE(h.view.shown);
    EXPECT_EQ(h.view.report->caption, "检查文件新旧情况报告..3条信息");
    // The status is not cleared at the end and still names the last file.
    EXPECT_EQ(h.view.status, "正在检查:" + trees.source() + "c.txt");
    expectIdle(h);
}

TEST(RunControl, StopInAYieldEndsTheCheckAfterTheFileInHand) {
    RunTrees trees;
    FormHarness h;
    setBoxes(h, trees);
    // The second yield comes with b.txt in hand. The nested onCheck returns at once with the
    // window looking idle, although the outer onCheck below has not returned yet and still has its
    // stop line to add.
    h.atYield(2, [&] {
        h.window().onCheck();
        EXPECT_EQ(h.window().runState(), RunState::Idle) << "the window looks idle at once";
        EXPECT_EQ(h.view.captions[RunControl::CheckButton], "开始检查");
        EXPECT_TRUE(h.view.enabled[RunControl::UpdateButton]);
        EXPECT_TRUE(h.view.enabled[RunControl::UpdateMenuItem]);
        EXPECT_FALSE(h.view.progressVisible);
    });
    h.window().onCheck();

    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"), StopLine}));
    // No third yield: the run ended without going on to c.txt.
    EXPECT_EQ(h.desktop.yields, 2);
    EXPECT_TRUE(h.reportShown());
    EXPECT_EQ(h.view.report->caption, "检查文件新旧情况报告..3条信息");
    expectIdle(h);
}

TEST(RunControl, DuringAnUpdateTheCheckIsDisabledAndTheUpdateStops) {
    struct Row {
        const char* name;
        // Called on the window at the first yield; null leaves the run alone.
        void (MainWindow::*atFirstYield)();
        std::vector<const char*> copied;
        bool stopped;
    };
    // The last two rows stop the run in different ways and must leave the same result: a.txt
    // copied, its line and the stop line in the report, and a caption that counts 2.
    const Row rows[] = {
        {"nothing", nullptr, {"a.txt", "b.txt", "c.txt"}, false},
        {"the update command", &MainWindow::onUpdate, {"a.txt"}, true},
        {"the run aborted", &MainWindow::runAborted, {"a.txt"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunTrees trees;
        FormHarness h;
        setBoxes(h, trees);
        h.atYield(1, [&] {
            EXPECT_EQ(h.view.captions[RunControl::UpdateButton], "停止更新");
            EXPECT_FALSE(h.view.enabled[RunControl::CheckButton]);
            EXPECT_FALSE(h.view.enabled[RunControl::CheckMenuItem]);
            if (row.atFirstYield)
                (h.window().*row.atFirstYield)();
        });
        // The update takes the same path as the check with the roles of the buttons turned round,
        // so its own button is the stop.
        h.window().onUpdate();

        std::vector<std::string> expected;
        for (const char* name : row.copied)
            expected.push_back(trees.copiedLine(name));
        if (row.stopped)
            expected.push_back(StopLine);
        EXPECT_EQ(h.reportLines(), expected);
        EXPECT_EQ(h.view.report->caption,
                  "Korvalinde情况报告.." + std::to_string(expected.size()) + "条信息");
        // c.txt comes last, so it is in the target only if the run was let go to its end.
        EXPECT_EQ(trees.tree.exists("dst/c.txt"), !row.stopped);
        expectIdle(h);
    }
}

// A second window's update into the target of a running one is told so and touches nothing; its check may
// run beside it. The first goes on to its end.
TEST(RunControl, ASecondUpdateIntoARunningUpdatesTargetIsRefusedAndTouchesNothing) {
    RunTrees trees;
    // The second window's source holds a file the first one's lacks, so a dst/d.txt could only
    // come from the refused update.
    trees.tree.file("other/d.txt", "d", timeAt(1'700'000'000));
    FormHarness first;
    FormHarness second;
    setBoxes(first, trees);
    second.window().setFolderText(SourceSide, trees.tree.path("other"));
    second.window().setFolderText(TargetSide, trees.target());
    // A started run would replace this line, so finding it alone afterwards shows that the refusal
    // came before the report was touched.
    second.window().report().AddReportLine("kept");
    second.desktop.answer(Answer::Ok);
    // The second window acts while the first is in the middle of its update, with the target in
    // use.
    first.atYield(1, [&] {
        second.window().onUpdate();
        // Inside a lambda a failed ASSERT leaves only the lambda. That is enough to keep
        // messages[0] from being read out of an empty list.
        ASSERT_EQ(second.desktop.messages.size(), 1u);
        EXPECT_EQ(second.desktop.messages[0].text, "另一个更新正在写入目标路径,请稍后再试");
        EXPECT_EQ(second.desktop.messages[0].buttons, Buttons::Ok);
        EXPECT_EQ(second.desktop.messages[0].icon, Icon::None);
        EXPECT_EQ(second.desktop.messages[0].title, std::nullopt);
        EXPECT_EQ(second.reportLines(), std::vector<std::string>{"kept"});
        EXPECT_FALSE(second.reportShown());
        expectIdle(second);
        EXPECT_FALSE(trees.tree.exists("dst/d.txt"));

        // By the first yield a.txt has been copied, so a check of the same trees misses only b.txt
        // and c.txt. It needs no box: a check is not held up by the other window's update.
        second.window().setFolderText(SourceSide, trees.source());
        second.window().onCheck();
        EXPECT_EQ(second.reportLines(),
                  (std::vector<std::string>{trees.missingLine("b.txt"), trees.missingLine("c.txt")}));
    });

    first.window().onUpdate();

    EXPECT_EQ(first.reportLines(),
              (std::vector<std::string>{trees.copiedLine("a.txt"), trees.copiedLine("b.txt"),
                                        trees.copiedLine("c.txt")}));
    // The lock file must go with the run, whatever the other window tried meanwhile.
    EXPECT_FALSE(trees.tree.exists("dst/.korvalinde-lock"));
    expectIdle(first);
}

TEST(RunControl, RefusedStartKeepsThePreviousReportAndTheIdleWindow) {
    RunTrees trees;
    FormHarness h;
    setBoxes(h, trees);
    h.window().onCheck();
    const std::vector<std::string> previous = h.reportLines();
    ASSERT_EQ(previous.size(), 3u);
    // The finished check left the report in front; closing it brings the main window back, which
    // is where the next click has to start from.
    h.window().reportWindow().get().onClose();
    ASSERT_TRUE(h.view.shown);
    // The earlier lines are swapped for one no run would write, so a report kept as it was can be
    // told from one filled again by a new check.
    h.window().report().ClearReport();
    h.window().report().AddReportLine("kept");

    // Source and target are now the same folder, which is refused with a box before a run begins.
    h.window().setFolderText(TargetSide, trees.source());
    h.desktop.answer(Answer::Ok);
    h.window().onCheck();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text, "源路径与目标路径相同,请换路径");
    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(h.reportShown());
    EXPECT_TRUE(h.view.shown);
    expectIdle(h);

    // With the target put right the same command runs again, so the refusal left nothing behind
    // that blocks a start.
    h.window().setFolderText(TargetSide, trees.target());
    h.window().onCheck();
    EXPECT_EQ(h.reportLines(), previous) << "the next click starts a run";
}

TEST(RunControl, ARunThatFindsNothingSaysSoAndStaysInTheMainWindow) {
    // With true the trees leave a check nothing to report.
    RunTrees trees(true);
    FormHarness h;
    setBoxes(h, trees);
    // The callback runs while the box is up, which shows that the progress bar is already gone by
    // then and not just after the answer.
    h.desktop.answer(Answer::Ok, [&] { EXPECT_FALSE(h.view.progressVisible) << "beside the box"; });
    h.window().onCheck();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
    EXPECT_EQ(h.desktop.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(h.desktop.messages[0].title, std::nullopt);
    EXPECT_FALSE(h.reportShown());
    EXPECT_TRUE(h.view.shown);
    expectIdle(h);
}

// The display paints at most every so often, and the harness's clock stands still: without a flush before the
// box, the status box would still show the first file while the box asks about the folder after the last.
TEST(RunControl, TheRunDisplayIsPaintedBeforeEveryQuestion) {
    RunTrees trees;
    trees.tree.file("src/x/d.txt", "d", timeAt(1'700'000'000));
    // A file named x stands where the update has to make the folder x, so making it fails and the
    // box comes up. That happens after a.txt, b.txt and c.txt have been copied, and Cancel leaves
    // it at the one box.
    trees.tree.file("dst/x", "a file where the folder goes", timeAt(1'700'000'000));
    FormHarness h;
    setBoxes(h, trees);
    h.desktop.answer(Answer::Cancel, [&] {
        EXPECT_EQ(h.view.status, "正在COPY:" + trees.source() + "c.txt");
        EXPECT_FALSE(h.view.paintTimerRunning) << "nothing left pending behind the box";
    });
    h.window().onUpdate();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text,
              "建立目录:[ " + trees.target() + "x" + fs::FolderSeparator + "]出错!");
}

TEST(RunControl, ShowReportShowsTheReportWindowAtAnyTime) {
    RunTrees trees;
    FormHarness h;
    // No run has taken place, so the report is empty and its caption ends without a count.
    h.window().onShowReport();
    EXPECT_TRUE(h.reportShown());
    EXPECT_FALSE(h.view.shown);
    EXPECT_TRUE(h.reportLines().empty());
    EXPECT_EQ(h.view.report->caption, "检查文件新旧情况报告..");
    h.window().reportWindow().get().onClose();

    setBoxes(h, trees);
    // Showing the report in the middle of a run neither stops it nor loses lines: all three are
    // there at the end.
    h.atYield(1, [&] {
        h.window().onShowReport();
        EXPECT_TRUE(h.reportShown());
        EXPECT_FALSE(h.view.shown);
    });
    h.window().onCheck();
    EXPECT_EQ(h.reportLines().size(), 3u) << "the run goes on behind the report window";
    h.window().reportWindow().get().onClose();
    expectIdle(h);
}

TEST(RunControl, OtherCommandsStayLiveDuringARunAndLeaveItsRootsAlone) {
    RunTrees trees;
    FormHarness h;
    setBoxes(h, trees);
    // One answer each for the help box and the about box, queued in advance because both come up
    // inside the yield.
    h.desktop.answer(Answer::Ok);
    h.desktop.answer(Answer::Ok);
    h.atYield(1, [&] {
        h.window().onSwapFolders();
        h.window().onHelp();
        h.window().onAbout();
    });
    h.window().onCheck();

    ASSERT_EQ(h.desktop.messages.size(), 2u) << "help's (no help file lies here), then the about box";
    EXPECT_TRUE(h.desktop.messages[0].text.starts_with("找不到帮助文件:"));
    // The boxes on the form show the swapped folders, while the run keeps the roots it started
    // with, so the three lines still name files of the old source.
    EXPECT_EQ(h.window().folderText(SourceSide), trees.target()) << "swapped during the run";
    EXPECT_EQ(h.view.folderTexts[SourceSide], trees.target());
    EXPECT_EQ(h.window().roots().SourceRoot, trees.source());
    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                        trees.missingLine("c.txt")}));
    expectIdle(h);
}

// Past the 32,726 lines the old list control held, a file's line and the stop line are still kept and
// counted.
TEST(RunControl, AStopAfterTensOfThousandsOfLinesKeepsItsLineAndTheCountCountsAll) {
    RunTrees trees;
    FormHarness h;
    setBoxes(h, trees);
    // The line of a.txt is already in the report here, so the filler brings the count to 40,000
    // with it included. The line of b.txt and the stop line then make 40,002.
    h.atYield(1, [&] {
        while (h.window().report().ReportLineCount() < 40'000)
            h.window().report().AddReportLine("filler");
    });
    h.atYield(2, [&] { h.window().onCheck(); });
    h.window().onCheck();

    const std::vector<std::string> lines = h.reportLines();
    ASSERT_EQ(lines.size(), 40'002u);
    EXPECT_EQ(lines[lines.size() - 2], trees.missingLine("b.txt"));
    EXPECT_EQ(lines.back(), StopLine);
    EXPECT_EQ(h.view.report->caption, "检查文件新旧情况报告..40002条信息");
}

TEST(RunControl, ExitDuringARunEndsAtOnceShowingAndChangingNothingMore) {
    // Both commands go through the same steps; what differs is what the target holds at the end.
    for (void (MainWindow::*run)() : {&MainWindow::onCheck, &MainWindow::onUpdate}) {
        const bool update = run == &MainWindow::onUpdate;
        SCOPED_TRACE(update ? "update" : "check");
        RunTrees trees;
        FormHarness h;
        setBoxes(h, trees);
        // No answer is queued, since after an exit no box may come up, not even to tell of the end
        // of the run.
        h.atYield(1, [&] { h.window().onExit(); });
        (h.window().*run)();

        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_TRUE(h.desktop.messages.empty());
        EXPECT_FALSE(h.view.shown);
        EXPECT_FALSE(h.reportShown());
        // This includes a.txt, although the run had dealt with it before the exit.
        EXPECT_TRUE(h.reportLines().empty()) << "no file after the exit was reported";
        EXPECT_EQ(h.window().runState(), RunState::Idle);
        std::vector<std::string> targetFiles;
        for (const auto& entry : std::filesystem::directory_iterator(trees.target()))
            targetFiles.push_back(entry.path().filename().string());
        // An update had copied a.txt before the first yield and leaves it in place; a check writes
        // nothing, so its target stays empty.
        EXPECT_EQ(targetFiles, update ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{})
            << "no file copied after the exit, no temporary file left";
    }
}

// Folders whose files are never visited yield only for the clock's sake, as often as the desktop asks: a
// window needs it to stay alive, a test that counts yields must never see one.
TEST(RunControl, TheRunYieldsForTheClockAsTheDesktopSays) {
    struct Row {
        const char* name;
        std::chrono::steady_clock::duration quietLimit;
        int yields;
    };
    // The source root and the folders a, b and c make four, so a limit of zero gives 4 yields.
    // With NeverQuiet the clock is no reason to yield, and there is no file that would be.
    const Row rows[] = {
        {"at every folder", std::chrono::steady_clock::duration::zero(), 4},
        {"never", NeverQuiet, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.folder("src/a/b/c");
        tree.folder("dst/a/b/c");
        FormHarness h;
        h.desktop.runQuietLimit = row.quietLimit;
        // The trees hold no files, so the check ends with the box that says there is nothing to
        // update.
        h.desktop.answer(Answer::Ok);
        h.window().setFolderText(SourceSide, tree.path("src") + fs::FolderSeparator);
        h.window().setFolderText(TargetSide, tree.path("dst") + fs::FolderSeparator);
        h.window().onCheck();

        EXPECT_EQ(h.desktop.yields, row.yields);
        ASSERT_EQ(h.desktop.messages.size(), 1u);
        EXPECT_EQ(h.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
    }
}

} // namespace
} // namespace kvl::test
