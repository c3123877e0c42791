/*
 * Tests the report window through its slot, which creates the window on first use and destroys it
 * on unload, with a recording view and a scripted desktop in place of the screen. Keys act on the
 * report list line by line: select all, invert and copy yield to the desktop after a line, and
 * Ctrl+S saves the whole list to a file. Since a yield lets other code in, several tests close,
 * clear, extend or unload from there and check how the running operation ends. Others cover hiding
 * against unloading, and the layout on resize.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/copy_test_support.h"
#include "forms/report_window.h"
#include "support/recording_views.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

constexpr int CtrlA = 1;
constexpr int CtrlI = 9;
constexpr int CtrlC = 3;
constexpr int CtrlS = 19;

// Row numbers of the selected lines in rising order, so a result can be compared directly with a
// written-out list.
std::vector<int> flagsOf(ReportWindow& window) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < window.list().size(); ++i)
        if (window.list().selected(i))
            rows.push_back(static_cast<int>(i));
    return rows;
}

// The slot's two callbacks write into the members above it: one makes a view and remembers it, the
// other counts requests to show the main window. The slot is declared last so that those members
// exist before it and outlive it.
class ReportWindowTest : public testing::Test {
protected:
    // Lines are appended to whatever window the slot already has. A test that loops over cases
    // must therefore unload between them, or the lines of the previous case would still be in
    // front.
    ReportWindow& shownWith(const std::vector<std::string>& lines, const std::vector<int>& selected = {}) {
        ReportWindow& window = slot.get();
        for (const std::string& line : lines)
            window.list().AddReportLine(line);
        for (int row : selected)
            window.list().setSelected(static_cast<std::size_t>(row), true);
        window.show();
        return window;
    }

    ScriptedDesktop desktop;
    int mainWindowShown = 0;
    // Not owned here: the view is handed over to the slot. After an unload it must not be read
    // until slot.get() has made the next one.
    RecordingReportView* view = nullptr; // the latest window's
    int viewsMade = 0;
    ReportWindowSlot slot{desktop,
                          [this](ReportWindow&) {
                              auto made = std::make_unique<RecordingReportView>();
                              view = made.get();
                              ++viewsMade;
                              return made;
                          },
                          [this] { ++mainWindowShown; }};
};

TEST_F(ReportWindowTest, FirstReferenceCreatesTheWindowHiddenAndEmptyAndPlacesItsControls) {
    EXPECT_FALSE(slot.exists());
    ReportWindow& window = slot.get();
    EXPECT_TRUE(slot.exists());
    EXPECT_EQ(&slot.get(), &window);
    EXPECT_EQ(viewsMade, 1);
    EXPECT_FALSE(view->shown);
    EXPECT_EQ(window.list().ReportLineCount(), 0u);
    EXPECT_EQ(view->caption, "检查文件新旧情况报告..");
    // The list from the outer size with room for the progress bar below it, the button under both from the
    // list's height as read back (2875 held as 2880).
    EXPECT_EQ(view->placeOf(ReportControl::List).width, 6600);
    // The button's top follows from this height: 2880 for the list, 330 for the bar and 15 between
    // bar and button give 3225.
    EXPECT_EQ(view->placeOf(ReportControl::List).height, 2880);
    const TwipsRect ok = view->placeOf(ReportControl::OkButton);
    EXPECT_EQ(ok.top, 3225);
    EXPECT_EQ(ok.width, 6600);
    EXPECT_EQ(ok.height, 510);
    EXPECT_EQ(view->placeOf(ReportControl::ProgressBar).height, 330) << "only its height until a resize";

    // The caption is set while the window is hidden and must still be there once it is shown.
    window.setCaption("检查文件新旧情况报告..2条信息");
    window.show();
    EXPECT_TRUE(view->shown);
    EXPECT_EQ(view->caption, "检查文件新旧情况报告..2条信息");
}

// Each case runs its keys in order on a fresh window and compares the selection, the clipboard,
// the returned key codes and the number of yields.
TEST_F(ReportWindowTest, KeyOperations) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int> selectedBefore;
        std::vector<int> keys;
        std::vector<int> selected;
        std::vector<std::string> clipboard;
        // What onKeyPress() returned for each key. Copy uses its key up and returns 0, while
        // select all and invert return the key unchanged, like characters the window does not
        // handle.
        std::vector<int> passedOn;
        int yields; // one after every line of every pass
    };
    // Copied lines each end in CR LF, the last one included, so rows 0 and 2 of l1, l2, l3 give
    // "l1\r\nl3\r\n". With no line selected the clipboard is not set at all. Yields count lines
    // visited, not lines selected: two passes over three lines make 6.
    const std::vector<Case> cases = {
        {"copy first and third of three",
         {"l1", "l2", "l3"},
         {0, 2},
         {CtrlC},
         {0, 2},
         {"l1\r\nl3\r\n"},
         {0},
         3},
        {"select all then invert leaves none",
         {"l1", "l2", "l3"},
         {1},
         {CtrlA, CtrlI},
         {},
         {},
         {CtrlA, CtrlI},
         6},
        {"invert first and third of four", {"a", "b", "c", "d"}, {0, 2}, {CtrlI}, {1, 3}, {}, {CtrlI}, 4},
        {"copy with nothing selected leaves the clipboard", {"l1", "l2"}, {}, {CtrlC}, {}, {}, {0}, 2},
        {"select all then copy keeps order, duplicates and bytes",
         {"b", "名\xff", "b"},
         {},
         {CtrlA, CtrlC},
         {0, 1, 2},
         {"b\r\n名\xff\r\nb\r\n"},
         {CtrlA, 0},
         6},
        {"empty list", {}, {}, {CtrlA, CtrlI, CtrlC}, {}, {}, {CtrlA, CtrlI, 0}, 0},
        {"other characters pass untouched", {"l1"}, {}, {'a', 22, 13}, {}, {}, {'a', 22, 13}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop is shared by the cases, so its clipboard and yield count are set back before
        // the next keys.
        desktop.clipboard.clear();
        desktop.yields = 0;
        ReportWindow& window = shownWith(c.lines, c.selectedBefore);
        std::vector<int> passedOn;
        for (int key : c.keys)
            passedOn.push_back(window.onKeyPress(key));
        EXPECT_EQ(passedOn, c.passedOn);
        EXPECT_EQ(flagsOf(window), c.selected);
        EXPECT_EQ(desktop.clipboard, c.clipboard);
        EXPECT_EQ(desktop.yields, c.yields);
        EXPECT_TRUE(view->listVisible);
        // The progress checks apply only where a pass visited lines. The bar runs by line index,
        // so three lines give a maximum of 3 and a highest value of 2, and the selection is shown
        // once per key instead of once per line.
        if (c.yields != 0) {
            EXPECT_EQ(view->progressMaximum, static_cast<float>(c.lines.size()));
            EXPECT_EQ(view->highestProgressValue, static_cast<float>(c.lines.size() - 1));
            EXPECT_EQ(view->progressValue, 0) << "the bar is empty again once the operation ends";
            EXPECT_EQ(view->selectionsShown, static_cast<int>(c.keys.size()));
        }
        // Destroys the window and its view, so the next case starts with an empty list and fresh
        // view counters.
        slot.unload();
    }
}

// Hiding is not unloading: the same window object stays in the slot with its lines and selection,
// and the main window is asked to show once.
TEST_F(ReportWindowTest, OkHidesTheWindowAndKeepsTheLines) {
    ReportWindow& window = shownWith({"l1", "l2"}, {1});
    window.onOk();
    EXPECT_FALSE(view->shown);
    EXPECT_EQ(mainWindowShown, 1);
    ASSERT_TRUE(slot.exists());
    EXPECT_EQ(&slot.get(), &window);
    EXPECT_EQ(window.list().ReportLineCount(), 2u);
    EXPECT_EQ(flagsOf(window), std::vector<int>{1});
}

// A report of 40,000 lines must not be lost to a click on ×: the next F5 shows it again.
TEST_F(ReportWindowTest, CloseBoxDoesWhatOkDoesAndKeepsTheReport) {
    ReportWindow& window = shownWith({"l1", "l2"}, {1});
    window.setCaption("检查文件新旧情况报告..2条信息");
    window.onClose();
    EXPECT_FALSE(view->shown);
    EXPECT_EQ(mainWindowShown, 1);
    ASSERT_TRUE(slot.exists());
    EXPECT_EQ(&slot.get(), &window);
    EXPECT_EQ(viewsMade, 1);
    EXPECT_EQ(window.list().ReportLineCount(), 2u);
    EXPECT_EQ(flagsOf(window), std::vector<int>{1});
    EXPECT_EQ(view->caption, "检查文件新旧情况报告..2条信息");

    // Showing the window again needs no refill, since its list was untouched while hidden.
    window.show();
    EXPECT_TRUE(view->shown);
    EXPECT_EQ(window.list().ReportLineCount(), 2u);
}

// Only a new run's clearing takes the lines away.
TEST_F(ReportWindowTest, CloseBoxDuringAKeyOperationLetsItFinish) {
    ReportWindow& window = shownWith({"l1", "l2", "l3"}, {0, 2});
    // The close arrives after the second of three lines. The third must still be visited, as the
    // complete clipboard text and the three yields below prove.
    desktop.onYield = [&](int yield) {
        if (yield == 2)
            window.onClose();
    };
    EXPECT_EQ(window.onKeyPress(CtrlC), 0);
    // The callback refers to a local variable of this test, so it is taken off the desktop once
    // the operation is over.
    desktop.onYield = nullptr;
    EXPECT_EQ(desktop.yields, 3);
    EXPECT_EQ(desktop.clipboard, std::vector<std::string>{"l1\r\nl3\r\n"});
    EXPECT_FALSE(view->shown);
    // The list's own visibility is separate from the window's: it is switched back on at the end
    // of the operation although the window is now hidden.
    EXPECT_TRUE(view->listVisible);
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_EQ(window.list().ReportLineCount(), 3u);
}

// Unlike hiding, this ends the window. The query step asks for the main window on the way, and the
// slot.get() at the end has to build a new window with no lines.
TEST_F(ReportWindowTest, UnloadRunsQueryUnloadThenDestroysAtOnce) {
    shownWith({"l1"});
    slot.unload();
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_FALSE(slot.exists());
    EXPECT_EQ(slot.get().list().ReportLineCount(), 0u);
}

// The outer size against where the list, the button and the bar go, in twips held as 15-twips pixels. The bar
// lies between the list and the button, never over either, at any size.
TEST_F(ReportWindowTest, LayoutOnResize) {
    struct Case {
        const char* name;
        TwipsSize outer;
        TwipsRect list;
        TwipsRect ok;
        TwipsRect progress;
    };
    // In the rows that set the sizes, the width is the outer width less 120 and the list height
    // the outer height less 1275, not below 0: 9120 by 6420 gives 9000 by 5145. The button's top
    // is the list height plus 345, here 5490. At 990 high or 150 wide the previous value stays;
    // one pixel more, 1005 or 165, sets it.
    const Case cases[] = {
        {"design size", {6720, 4155}, {0, 0, 6600, 2880}, {0, 3225, 6600, 510}, {0, 2880, 6600, 330}},
        {"larger", {9120, 6420}, {0, 0, 9000, 5145}, {0, 5490, 9000, 510}, {0, 5145, 9000, 330}},
        {"990 twips high keeps the list height",
         {4620, 990},
         {0, 0, 4500, 2880},
         {0, 3225, 4500, 510},
         {0, 2880, 4500, 330}},
        {"1005 twips high leaves no room for the list",
         {4620, 1005},
         {0, 0, 4500, 0},
         {0, 345, 4500, 510},
         {0, 0, 4500, 330}},
        {"1500 twips high", {4620, 1500}, {0, 0, 4500, 225}, {0, 570, 4500, 510}, {0, 225, 4500, 330}},
        {"150 twips wide keeps the widths",
         {150, 4155},
         {0, 0, 6600, 2880},
         {0, 3225, 6600, 510},
         {0, 2880, 6600, 330}},
        {"165 twips wide sets them", {165, 4155}, {0, 0, 45, 2880}, {0, 3225, 45, 510}, {0, 2880, 45, 330}},
        {"minimised-small keeps both",
         {135, 435},
         {0, 0, 6600, 2880},
         {0, 3225, 6600, 510},
         {0, 2880, 6600, 330}},
    };
    auto expectPlace = [](const TwipsRect& shown, const TwipsRect& expected, const char* what) {
        EXPECT_EQ(shown.left, expected.left) << what;
        EXPECT_EQ(shown.top, expected.top) << what;
        EXPECT_EQ(shown.width, expected.width) << what;
        EXPECT_EQ(shown.height, expected.height) << what;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window begins with the design layout, which is why the rows that keep a size
        // expect 6600 or 2880.
        ReportWindow& window = shownWith({});
        // Changing the recorded size does not notify the window by itself, so onResize() is called
        // by hand.
        view->outer = c.outer;
        window.onResize();
        expectPlace(view->placeOf(ReportControl::List), c.list, "list");
        expectPlace(view->placeOf(ReportControl::OkButton), c.ok, "OK button");
        expectPlace(view->placeOf(ReportControl::ProgressBar), c.progress, "progress bar");
        const TwipsRect list = view->placeOf(ReportControl::List);
        const TwipsRect bar = view->placeOf(ReportControl::ProgressBar);
        // Holds the order of list, bar and button for every row, independently of the exact places
        // written in the table.
        EXPECT_GE(bar.top, list.top + list.height) << "the bar over the list";
        EXPECT_GE(view->placeOf(ReportControl::OkButton).top, bar.top + bar.height)
            << "the bar over the button";
        slot.unload();
    }
}

// A key pressed inside a yield starts a second operation within the first. The list must come back
// only when the outer one ends, not when the inner one does.
TEST_F(ReportWindowTest, ListStaysHiddenThroughNestedOperations) {
    ReportWindow& window = shownWith({"l1", "l2", "l3"});
    std::vector<bool> listVisible;
    int nestedPassedOn = -1;
    desktop.onYield = [&](int yield) {
        listVisible.push_back(view->listVisible);
        if (yield == 1)
            nestedPassedOn = window.onKeyPress(CtrlA);
    };
    EXPECT_EQ(window.onKeyPress(CtrlI), CtrlI);
    // Invert turns line 0 on, the nested select all turns every line on, and invert goes on with lines 1, 2.
    EXPECT_EQ(nestedPassedOn, CtrlA);
    EXPECT_EQ(flagsOf(window), std::vector<int>{0});
    // Six yields in all: one from invert's first line, three from the nested select all and two
    // from the rest of invert. The list was hidden at each of them.
    EXPECT_EQ(listVisible, std::vector<bool>(6, false));
    EXPECT_TRUE(view->listVisible);
}

// The list may change under a running pass. Clearing it ends the pass, even when new lines have
// been added since, while a line appended at the end does not disturb the pass and is not visited
// by it.
TEST_F(ReportWindowTest, ListClearedOrGrownInsideAYield) {
    struct Case {
        const char* name;
        int key;
        std::vector<int> selectedBefore;
        std::function<void(ReportList&)> inSecondYield;
        std::vector<int> selected;
        std::vector<std::string> clipboard;
        // 2 where the list was cleared, because the pass does not go on after that yield. 3 where
        // a line was added, as the pass keeps to the three lines it began with.
        int yields;
        // Copy returns 0 in either event, so the select all case is the telling one: its key would
        // be passed on after a complete pass and is dropped here.
        int passedOn;
    };
    const std::vector<Case> cases = {
        {"select all, new run clears and refills",
         CtrlA,
         {},
         [](ReportList& list) {
             // Refilled at once, so an empty list cannot be what ends the pass. The new lines must
             // stay unselected although select all was running.
             list.ClearReport();
             list.AddReportLine("n1");
             list.AddReportLine("n2");
         },
         {},
         {},
         2,
         0},
        {"copy, new run clears",
         CtrlC,
         {0, 1, 2},
         [](ReportList& list) { list.ClearReport(); },
         {},
         {},
         2,
         0},
        {"copy, a run appends a line",
         CtrlC,
         {0, 1, 2},
         [](ReportList& list) { list.AddReportLine("late"); },
         {0, 1, 2},
         {"l1\r\nl2\r\nl3\r\n"},
         3,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.clipboard.clear();
        desktop.yields = 0;
        ReportWindow& window = shownWith({"l1", "l2", "l3"}, c.selectedBefore);
        desktop.onYield = [&](int yield) {
            if (yield == 2)
                c.inSecondYield(window.list());
        };
        EXPECT_EQ(window.onKeyPress(c.key), c.passedOn);
        // The callback refers to variables of this loop turn, so it must not stay on the desktop
        // beyond them.
        desktop.onYield = nullptr;
        EXPECT_EQ(desktop.yields, c.yields);
        EXPECT_EQ(flagsOf(window), c.selected);
        EXPECT_EQ(desktop.clipboard, c.clipboard);
        EXPECT_TRUE(view->listVisible);
        slot.unload();
    }
}

// Here the window is destroyed while its own onKeyPress() is still running. The operation has to
// notice this after the yield and return without using the window again, and the test does not
// touch its reference afterwards either.
TEST_F(ReportWindowTest, WindowUnloadedInsideAYieldEndsTheOperation) {
    struct Case {
        const char* name;
        int key;
        std::function<void(ReportWindowSlot&)> inSecondYield;
    };
    const Case cases[] = {
        {"shut-down unloads during a copy", CtrlC, [](ReportWindowSlot& s) { s.unload(); }},
        {"shut-down unloads during select all", CtrlA, [](ReportWindowSlot& s) { s.unload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, because the unload at the end of the previous one asked for the
        // main window as well.
        mainWindowShown = 0;
        desktop.yields = 0;
        // With every line selected, the copy has already met two lines to take when the unload
        // comes. The empty clipboard below shows that no partial text is delivered.
        ReportWindow& window = shownWith({"l1", "l2", "l3", "l4"}, {0, 1, 2, 3});
        desktop.onYield = [&](int yield) {
            if (yield == 2)
                c.inSecondYield(slot);
        };
        EXPECT_EQ(window.onKeyPress(c.key), 0) << "a key whose pass ended early is dropped";
        desktop.onYield = nullptr;
        EXPECT_EQ(desktop.yields, 2);
        EXPECT_TRUE(desktop.clipboard.empty());
        EXPECT_EQ(mainWindowShown, 1);
        EXPECT_FALSE(slot.exists());
        // The slot builds a new window here; it starts without the old lines and with the plain
        // caption.
        EXPECT_EQ(slot.get().list().ReportLineCount(), 0u);
        EXPECT_EQ(view->caption, "检查文件新旧情况报告..");
        slot.unload();
    }
}

// Ctrl+S saves every line, selected or not, as UTF-8 with CR LF; a file that cannot be written is left as it
// was and a box says so; Cancel writes nothing.
TEST_F(ReportWindowTest, CtrlSSavesTheLinesAsUtf8TextWithCrLf) {
    TempTree tree;
    const std::string old = "an earlier report\r\n";
    tree.file("reports/old.txt", old, timeAt(1'600'000'000));
    // A folder under the chosen name makes the write fail without any change of permissions.
    tree.folder("reports/a folder");
    struct Row {
        const char* name;
        std::optional<std::string> chosen; // nullopt: cancel
        std::string expected;              // the file's bytes afterwards; empty: no file
        bool box;
    };
    // Three lines although only the second is selected. The byte \xff is not valid UTF-8 and must
    // reach the file as it is, without being replaced.
    const std::string lines = "D:\\源\\甲.txt 无对应文件 \r\n\xff byte\r\n!!用户中断!!\r\n";
    const Row rows[] = {
        {"a new file", tree.path("reports/new.txt"), lines, false},
        {"over an earlier file", tree.path("reports/old.txt"), lines, false},
        {"cancel", std::nullopt, "", false},
        {"a folder's name: nothing can be written", tree.path("reports/a folder"), "", true},
    };
    // One window serves all four rows, so a save that altered the lines or the selection would
    // show in a later row or in the checks at the end.
    ReportWindow& window = shownWith({"D:\\源\\甲.txt 无对应文件 ", "\xff byte", "!!用户中断!!"}, {1});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        desktop.dialogs.clear();
        desktop.answerDialog(row.chosen);
        if (row.box)
            desktop.answer(Answer::Ok);

        // The key is used up whatever the outcome, also after a cancel or a failed write.
        EXPECT_EQ(window.onKeyPress(CtrlS), 0);

        ASSERT_EQ(desktop.dialogs.size(), 1u);
        const DialogCall& dialog = desktop.dialogs[0];
        EXPECT_EQ(dialog.kind, FileDialogKind::Save);
        EXPECT_EQ(dialog.settings.flags, 0x88806u);
        EXPECT_EQ(dialog.settings.filter, "文本文件 (*.txt)|*.txt");
        EXPECT_EQ(dialog.settings.defaultExtension, ".txt");
        EXPECT_EQ(dialog.settings.fileName, "");
        // TempTree reads by a path relative to its root, so the root and the separator after it
        // are cut off. Rows that expect no file are skipped here and covered by the folder listing
        // at the end.
        if (row.chosen && !row.expected.empty()) {
            EXPECT_EQ(tree.read(row.chosen->substr(tree.root().size() + 1)), row.expected);
        }
        if (row.box) {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, "文件:" + *row.chosen + "无法写入,报告没有保存");
            EXPECT_EQ(desktop.messages[0].buttons, Buttons::Ok);
            EXPECT_EQ(desktop.messages[0].title, std::nullopt);
        } else {
            EXPECT_TRUE(desktop.messages.empty());
        }
        desktop.messages.clear();
    }
    // Of the four rows only the first may add a name; cancel and the failed write leave none.
    EXPECT_EQ(namesIn(tree.path("reports")), (std::vector<std::string>{"a folder", "new.txt", "old.txt"}))
        << "no temporary file left";
    EXPECT_EQ(flagsOf(window), std::vector<int>{1}) << "saving selects nothing";
    EXPECT_EQ(desktop.clipboard, std::vector<std::string>{}) << "saving copies nothing";
}

// Lines over many of the list's blocks, one longer than a block among them: invert, a copy of a selection
// from one block into the next and a save each see every line whole, where its block ends too.
TEST_F(ReportWindowTest, ManyLinesAcrossTheListsBlocksInvertCopyAndSaveWhole) {
    // The run of x grows from 0 to 96 characters and starts again, so line ends fall at ever
    // different offsets and do not line up with the block ends.
    std::vector<std::string> lines;
    for (int i = 0; i < 30'000; ++i)
        lines.push_back("D:\\源\\第" + std::to_string(i) + "期\\" + std::string(i % 97, 'x') +
                        " 无对应文件 ");
    // 3 << 19 is 1,572,864 bytes, one and a half times 1,048,576. The index 12,345 is divisible by
    // 3, so this line is selected after the invert and goes through the copy as well as the save.
    lines[12'345] = std::string(3 << 19, 'L'); // a block and a half
    std::vector<int> chosen;
    // Selects the 20,000 lines whose index is not divisible by 3. Inverting leaves the other
    // 10,000, which lie spread over the whole list.
    for (int i = 0; i < 30'000; ++i)
        if (i % 3 != 0)
            chosen.push_back(i);
    ReportWindow& window = shownWith(lines, chosen);

    window.onKeyPress(CtrlI);

    std::vector<int> inverted;
    std::string copied;
    std::string all;
    // The expected texts are built from the test's own lines and not from the list, so a line
    // damaged while being stored would show too.
    for (int i = 0; i < 30'000; ++i) {
        all += lines[static_cast<std::size_t>(i)] + "\r\n";
        if (i % 3 == 0) {
            inverted.push_back(i);
            copied += lines[static_cast<std::size_t>(i)] + "\r\n";
        }
    }
    EXPECT_EQ(flagsOf(window), inverted);
    window.onKeyPress(CtrlC);
    ASSERT_EQ(desktop.clipboard.size(), 1u);
    EXPECT_EQ(desktop.clipboard[0], copied);

    TempTree tree;
    desktop.answerDialog(tree.path("all.txt"));
    window.onKeyPress(CtrlS);
    // The save takes all 30,000 lines, including the 20,000 that are not selected at this point.
    EXPECT_EQ(tree.read("all.txt"), all);
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
} // namespace kvl::test
