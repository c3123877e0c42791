/*
 * Checks runKeyOperation, which walks a report list for copy, invert or select all, reporting
 * progress and then yielding after each line. One table runs undisturbed passes and compares
 * selection, copied text and the order of callbacks; another changes or destroys the list inside a
 * yield. The outcome only marks which lines were copied, and the text is put together from the
 * list afterwards, so the list must still hold those lines at that point.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/key_operation.h"
#include "report/report_text.h"

namespace kvl {
namespace {

// Selection is set only after all the lines are in, because an index refers to a line already
// added. The indexes must be non-negative and below the number of lines; a negative one would turn
// into a huge size_t.
std::unique_ptr<ReportList> makeList(const std::vector<std::string>& lines,
                                     const std::vector<int>& selected) {
    auto list = std::make_unique<ReportList>();
    for (const std::string& line : lines)
        list->AddReportLine(line);
    for (int index : selected)
        list->setSelected(static_cast<std::size_t>(index), true);
    return list;
}

// Gives the indexes in ascending order, so the expected lists in the tables must be ascending too.
std::vector<int> selectedOf(const ReportList& list) {
    std::vector<int> selected;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.selected(i))
            selected.push_back(static_cast<int>(i));
    return selected;
}

// What a completed copy puts on the clipboard; nothing when no line was copied.
std::string copyTextOf(const ReportList* list, const KeyOperationOutcome& outcome) {
    std::string text;
    if (list && outcome.copiedCount != 0)
        ReportText(*list, "\r\n", &outcome.copied).forEachPiece([&text](std::string_view piece) {
            text += piece;
        });
    return text;
}

TEST(KeyOperation, StepsOverEveryLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int> selectedBefore;
        KeyOperation operation;
        std::vector<int> selectedAfter;
        std::string copyText;
    };
    // The byte \xff is never valid in UTF-8, so that case shows that copying neither checks nor
    // converts the text. Its two equal lines must both appear, since lines are chosen by position
    // and not by content.
    const std::vector<Case> cases = {
        {"copy first and third of three",
         {"l1", "l2", "l3"},
         {0, 2},
         KeyOperation::Copy,
         {0, 2},
         "l1\r\nl3\r\n"},
        {"copy with nothing selected", {"l1", "l2"}, {}, KeyOperation::Copy, {}, ""},
        {"copy keeps duplicates and raw bytes",
         {"dup", "\xff名", "dup"},
         {0, 1, 2},
         KeyOperation::Copy,
         {0, 1, 2},
         "dup\r\n\xff名\r\ndup\r\n"},
        {"invert first and third of four", {"a", "b", "c", "d"}, {0, 2}, KeyOperation::Invert, {1, 3}, ""},
        {"invert all selected", {"a", "b"}, {0, 1}, KeyOperation::Invert, {}, ""},
        {"select all", {"a", "b", "c"}, {1}, KeyOperation::SelectAll, {0, 1, 2}, ""},
        {"empty list", {}, {}, KeyOperation::SelectAll, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList(c.lines, c.selectedBefore);
        // Both callbacks write to one list, so their interleaving is checked as well as their
        // number.
        std::vector<std::string> calls;
        const KeyOperationOutcome outcome = runKeyOperation(
            *list, c.operation,
            [&](std::size_t index) { calls.push_back("progress " + std::to_string(index)); },
            [&] {
                calls.push_back("yield");
                return true;
            });
        EXPECT_TRUE(outcome.completed);
        EXPECT_EQ(copyTextOf(list.get(), outcome), c.copyText);
        EXPECT_EQ(selectedOf(*list), c.selectedAfter);
        // Two lines give progress 0, yield, progress 1, yield; an empty list gives no calls at
        // all, yet still completes.
        std::vector<std::string> expectedCalls;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            expectedCalls.push_back("progress " + std::to_string(i));
            expectedCalls.push_back("yield");
        }
        EXPECT_EQ(calls, expectedCalls);
    }
}

TEST(KeyOperation, SelectAllThenInvertLeavesNothingSelected) {
    auto list = makeList({"a", "b", "c"}, {1});
    const auto progress = [](std::size_t) {};
    const auto yield = [] { return true; };
    runKeyOperation(*list, KeyOperation::SelectAll, progress, yield);
    runKeyOperation(*list, KeyOperation::Invert, progress, yield);
    EXPECT_TRUE(selectedOf(*list).empty());
}

TEST(KeyOperation, ChangesInsideAYield) {
    struct Case {
        const char* name;
        KeyOperation operation;
        // Runs in the second yield; answers what that yield answers.
        std::function<bool(std::unique_ptr<ReportList>&)> inSecondYield;
        bool completed;
        std::string copyText;
        int yields;
    };
    const std::vector<Case> cases = {
        {"cleared and refilled: stops, new lines untouched", KeyOperation::SelectAll,
         [](std::unique_ptr<ReportList>& list) {
             list->ClearReport();
             for (int i = 0; i < 4; ++i)
                 list->AddReportLine("new");
             return true;
         },
         false, "", 2},
        {"cleared during a copy: no copy text", KeyOperation::Copy,
         [](std::unique_ptr<ReportList>& list) {
             list->ClearReport();
             return true;
         },
         false, "", 2},
        {"appended: the new line is left out", KeyOperation::Copy,
         [](std::unique_ptr<ReportList>& list) {
             list->AddReportLine("late");
             return true;
         },
         true, "l0\r\nl1\r\nl2\r\nl3\r\n", 4},
        {"clicked meanwhile: a line is copied as it was selected when the pass reached it",
         KeyOperation::Copy,
         [](std::unique_ptr<ReportList>& list) {
             list->setSelected(0, false);
             list->setSelected(3, false);
             return true;
         },
         true, "l0\r\nl1\r\nl2\r\n", 4},
        {"window gone: stops without touching the list", KeyOperation::Invert,
         [](std::unique_ptr<ReportList>& list) {
             list.reset();
             return false;
         },
         false, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owned here but handed to the actions by reference, so that one of them can destroy it
        // while the pass is running. The false answer from that yield is then the pass's only sign
        // that its list is gone.
        auto list = makeList({"l0", "l1", "l2", "l3"}, {0, 1, 2, 3});
        int yields = 0;
        // Yields 1, 3 and 4 answer true without running the action; only the second runs it and
        // passes its answer on.
        const KeyOperationOutcome outcome = runKeyOperation(
            *list, c.operation, [](std::size_t) {}, [&] { return ++yields != 2 || c.inSecondYield(list); });
        EXPECT_EQ(outcome.completed, c.completed);
        // The text is asked for only after a completed pass, because the marks of a stopped one
        // may refer to lines that have been cleared or to a list that no longer exists.
        EXPECT_EQ(outcome.completed ? copyTextOf(list.get(), outcome) : "", c.copyText);
        EXPECT_EQ(yields, c.yields);
        // The pointer is null once the window case has run. The select-all case began with every
        // old line selected, so an empty result shows that the refilled lines neither inherited a
        // flag nor were given one.
        if (list && c.operation == KeyOperation::SelectAll) {
            EXPECT_TRUE(selectedOf(*list).empty());
        }
    }
}

} // namespace
} // namespace kvl
