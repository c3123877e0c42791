/*
 * Gives the main window's check and update commands on small temporary trees and compares the
 * report, captions, messages, visible window and target folder with what is expected. A test
 * typically fills the folder boxes, registers callbacks and answers, and gives the command last.
 * The command returns when its run is over, so whatever has to happen during the run sits in a
 * callback tied to a numbered yield. Expected wording is mostly built from the program's own text
 * constants, so a reworded text needs no change here, while the order and number of lines stay
 * fixed.
 */
#include <filesystem>

#include <QAction>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"
#include "ui/twips.h"

namespace kvl::test {
namespace {

// Adding a string_view to a std::string with + isn't available before C++26, so the first part is
// copied and the second appended.
std::string joined(std::string_view a, std::string_view b) {
    return std::string(a).append(b);
}

// A source tree of three files a, b, c; the target folder is empty, or holds copies when `same`.
struct Trees {
    // The copies get the same content and the same time as their sources, so a check of the two
    // trees has no difference to report.
    explicit Trees(bool same = false) {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            tree.file(std::string("src/") + name, name, timeAt(1'700'000'000));
            if (same)
                tree.file(std::string("dst/") + name, name, timeAt(1'700'000'000));
        }
        // Needed when no copies were made: the target folder then exists but is empty, and the
        // files are reported missing one by one.
        tree.folder("dst");
    }
    std::string source() const { return tree.path("src") + fs::FolderSeparator; }
    std::string target() const { return tree.path("dst") + fs::FolderSeparator; }
    // The fixed text follows the path here, while in a copied line it comes before the path.
    std::string missingLine(const char* name) const {
        return source() + name + std::string(texts::LineTargetMissing);
    }
    std::string copiedLine(const char* name) const {
        return std::string(texts::LineCopied) + source() + name;
    }

    TempTree tree;
};

// Box 0 is the source and box 1 the target. The boxes are read when a run starts, so this must
// come before the command.
void setBoxes(MainWindowHarness& h, const Trees& trees) {
    h.window().setBoxText(0, trees.source());
    h.window().setBoxText(1, trees.target());
}

QString reportCaption(MainWindowHarness& h) {
    return h.window().reportWindow().get().windowTitle();
}

TEST(RunControl, F3RunsACheckToTheReportWindow) {
    Trees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // Registered before the key is typed, because the run is over by the time type() returns; the
    // running state of the buttons, menu and progress bar is visible just inside a yield.
    h.atYield(1, [&] {
        EXPECT_EQ(h.window().runState(), 1);
        EXPECT_EQ(h.button("cmdCheck").text(), q(texts::StopCheck));
        EXPECT_TRUE(h.button("cmdCheck").isEnabled());
        EXPECT_FALSE(h.button("cmdUpdate").isEnabled());
        EXPECT_FALSE(h.menuItem("mnuUpdateFile").isEnabled());
        EXPECT_TRUE(h.control<QProgressBar>("ProgressBar1").isVisible());
        EXPECT_EQ(h.window().centralWidget()->height(), twipsY(h.window(), 2460));
    });
    h.type(Qt::Key_F3);

    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                        trees.missingLine("c.txt")}));
    EXPECT_TRUE(h.reportShown());
    EXPECT_FALSE(h.window().isVisible());
    // The number between the two texts is the count of report lines, one for each of the three
    // missing files.
    EXPECT_EQ(reportCaption(h), q(joined(texts::CheckCaption, "3") + std::string(texts::CaptionCount)));
    // The status keeps the last file compared, since the end of the run doesn't clear it.
    EXPECT_EQ(h.control<QPlainTextEdit>("txtMSG").toPlainText(),
              q(joined(texts::CheckingStatus, trees.source() + "c.txt")));
    expectIdle(h);
}

TEST(RunControl, StopInAYieldEndsTheCheckAfterTheFileInHand) {
    const std::pair<const char*, std::function<void(MainWindowHarness&)>> stops[] = {
        {"button", [](MainWindowHarness& h) { h.click("cmdCheck"); }},
        {"F3", [](MainWindowHarness& h) { h.type(Qt::Key_F3); }},
        {"menu item", [](MainWindowHarness& h) { h.menuItem("mnuCheckFile").trigger(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        Trees trees;
        MainWindowHarness h;
        setBoxes(h, trees);
        // A structured binding can't be captured by name in a lambda before C++20, hence the
        // init-capture. The callback runs during the click below, while the referenced entry is
        // still alive.
        h.atYield(2, [&h, &stop = stop] { stop(h); });
        h.click("cmdCheck");

        // At the second yield b.txt is in hand. Its line stays, c.txt is left out, and the
        // interrupt text is added as a line of its own, which makes the 3 in the caption.
        EXPECT_EQ(h.reportLines(),
                  (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                            std::string(texts::UserInterrupt)}));
        EXPECT_EQ(h.desktop.yields, 2);
        EXPECT_TRUE(h.reportShown());
        EXPECT_EQ(reportCaption(h), q(joined(texts::CheckCaption, "3") + std::string(texts::CaptionCount)));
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
    // F3 is the check's key and has no effect on an update, so that row copies the three files.
    // The other two stop at the first yield, one through the menu and one by calling the window's
    // method directly, and leave a.txt as the one file copied.
    const Row rows[] = {
        {"F3", [](MainWindowHarness& h) { h.type(Qt::Key_F3); }, {"a.txt", "b.txt", "c.txt"}, false},
        {"update menu item",
         [](MainWindowHarness& h) { h.menuItem("mnuUpdateFile").trigger(); },
         {"a.txt"},
         true},
        {"update button pressed from code",
         [](MainWindowHarness& h) { h.window().pressUpdateButton(); },
         {"a.txt"},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Trees trees;
        MainWindowHarness h;
        setBoxes(h, trees);
        h.atYield(1, [&] {
            EXPECT_EQ(h.button("cmdUpdate").text(), q(texts::StopUpdate));
            EXPECT_FALSE(h.button("cmdCheck").isEnabled());
            EXPECT_FALSE(h.menuItem("mnuCheckFile").isEnabled());
            row.atFirstYield(h);
        });
        h.click("cmdUpdate");

        std::vector<std::string> expected;
        for (const char* name : row.copied)
            expected.push_back(trees.copiedLine(name));
        if (row.stopped)
            expected.emplace_back(texts::UserInterrupt);
        EXPECT_EQ(h.reportLines(), expected);
        // c.txt is last in order, so its presence in the target shows whether the run went to its
        // end.
        EXPECT_EQ(trees.tree.exists("dst/c.txt"), !row.stopped);
        expectIdle(h);
    }
}

TEST(RunControl, RefusedStartKeepsThePreviousReportAndTheIdleWindow) {
    Trees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    h.click("cmdCheck");
    const std::vector<std::string> previous = h.reportLines();
    ASSERT_EQ(previous.size(), 3u);
    h.window().reportWindow().get().close();
    ASSERT_TRUE(h.window().isVisible());
    // A marker for the refused start: a run that got as far as emptying the report would remove
    // it. The first run's three lines are already gone when the report is compared below.
    h.window().report().AddReportLine("kept");

    // Source and target are now the same folder, which is refused with a message before a run
    // begins; the queued Ok answers that message.
    h.window().setBoxText(1, trees.source());
    h.desktop.answer(Answer::Ok);
    h.click("cmdCheck");
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text, texts::PathsEqual);
    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(h.reportShown());
    EXPECT_TRUE(h.window().isVisible());
    expectIdle(h);

    h.window().setBoxText(1, trees.target());
    h.click("cmdCheck");
    // Comparing with the whole earlier report also shows that a run which does start drops the
    // marker line.
    EXPECT_EQ(h.reportLines(), previous) << "the next click starts a run";
}

TEST(RunControl, ARunThatFindsNothingSaysSoAndStaysInTheMainWindow) {
    Trees trees(true);
    MainWindowHarness h;
    setBoxes(h, trees);
    // The agreement message comes up inside type(), so its answer has to be queued before the key.
    h.desktop.answer(Answer::Ok);
    h.type(Qt::Key_F3);
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text, texts::TreesAgree);
    EXPECT_FALSE(h.reportShown());
    EXPECT_TRUE(h.window().isVisible());
    expectIdle(h);
}

TEST(RunControl, F5ShowsTheReportWindowAtAnyTime) {
    Trees trees;
    MainWindowHarness h;
    h.type(Qt::Key_F5);
    EXPECT_TRUE(h.reportShown());
    EXPECT_FALSE(h.window().isVisible());
    EXPECT_TRUE(h.reportLines().empty());
    // The main window comes back when the report window is closed, and the second half starts its
    // run from there.
    h.window().reportWindow().get().close();

    setBoxes(h, trees);
    h.atYield(1, [&] {
        h.type(Qt::Key_F5);
        EXPECT_TRUE(h.reportShown());
        EXPECT_FALSE(h.window().isVisible());
    });
    h.click("cmdCheck");
    EXPECT_EQ(h.reportLines().size(), 3u) << "the run goes on behind the report window";
    h.window().reportWindow().get().close();
    expectIdle(h);
}

TEST(RunControl, OtherCommandsStayLiveDuringARunAndLeaveItsRootsAlone) {
    Trees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // Meant for the about box, which opens during the run; the answer must be waiting before the
    // first yield.
    h.desktop.answer(Answer::Ok);
    h.atYield(1, [&] {
        h.type(Qt::Key_F8);
        h.type(Qt::Key_F1);
        h.menuItem("mnuAbout").trigger();
    });
    h.click("cmdCheck");

    EXPECT_EQ(h.desktop.documents.size(), 1u);
    ASSERT_EQ(h.desktop.messages.size(), 1u) << "the about box";
    EXPECT_EQ(h.window().boxText(0), trees.target()) << "swapped during the run";
    // The box shows the swapped folder, but the running check holds on to the roots it started
    // with. Were they read again from the boxes, the lines for b.txt and c.txt would name the
    // wrong side.
    EXPECT_EQ(h.window().roots().SourceRoot, trees.source());
    EXPECT_EQ(h.reportLines(),
              (std::vector<std::string>{trees.missingLine("a.txt"), trees.missingLine("b.txt"),
                                        trees.missingLine("c.txt")}));
    expectIdle(h);
}

// Past the 32,726 lines the old list control held, a file's line and the stop line are still kept and
// counted.
TEST(RunControl, AStopAfterTensOfThousandsOfLinesKeepsItsLineAndTheCountCountsAll) {
    Trees trees;
    MainWindowHarness h;
    setBoxes(h, trees);
    // Fills the report up to 40,000 lines, whatever it already holds. The line for b.txt then
    // makes 40,001 and the stop at the second yield 40,002.
    h.atYield(1, [&] {
        while (h.window().report().ReportLineCount() < 40'000)
            h.window().report().AddReportLine("filler");
    });
    h.atYield(2, [&] { h.click("cmdCheck"); });
    h.click("cmdCheck");

    const std::vector<std::string> lines = h.reportLines();
    ASSERT_EQ(lines.size(), 40'002u);
    EXPECT_EQ(lines[lines.size() - 2], trees.missingLine("b.txt"));
    EXPECT_EQ(lines.back(), texts::UserInterrupt);
    // The caption has to show the full number, with the lines for the last file and the stop
    // included.
    EXPECT_EQ(reportCaption(h), q(joined(texts::CheckCaption, "40002")) + q(texts::CaptionCount));
}

TEST(RunControl, ExitDuringARunEndsAtOnceShowingAndChangingNothingMore) {
    for (const char* run : {"cmdCheck", "cmdUpdate"}) {
        SCOPED_TRACE(run);
        Trees trees;
        MainWindowHarness h;
        setBoxes(h, trees);
        h.atYield(1, [&] { h.click("cmdEND"); });
        h.click(run);

        // The harness records the end of the program instead of ending the process, so the click
        // returns and the remains of the run can be checked.
        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_TRUE(h.desktop.messages.empty());
        EXPECT_FALSE(h.window().isVisible());
        EXPECT_FALSE(h.reportShown());
        EXPECT_TRUE(h.reportLines().empty()) << "no file after the exit was reported";
        EXPECT_EQ(h.window().runState(), 0);
        // An update has copied a.txt by the first yield, and a check copies nothing. Listing the
        // whole folder also catches a temporary file left behind, and with one name at most there
        // is no order to sort out.
        std::vector<std::string> targetFiles;
        for (const auto& entry : std::filesystem::directory_iterator(trees.target()))
            targetFiles.push_back(entry.path().filename().string());
        EXPECT_EQ(targetFiles, std::string(run) == "cmdUpdate" ? std::vector<std::string>{"a.txt"}
                                                               : std::vector<std::string>{})
            << "no file copied after the exit, no temporary file left";
    }
}

} // namespace
} // namespace kvl::test
