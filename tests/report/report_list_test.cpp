/*
 * Checks that a report list keeps lines byte for byte with their kinds and selection flags, tells
 * its observer about changes, and can count lines without storing them. It also checks the text
 * that ReportText makes from a list. Large and oddly sized inputs are used because the list stores
 * its text in blocks, where mistakes would show at the edges.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/report_list.h"
#include "report/report_text.h"

namespace kvl {
namespace {

// Numbering starts at 0 on each call, so a second fill repeats the same texts.
void fill(ReportList& list, int count) {
    for (int i = 0; i < count; ++i)
        list.AddReportLine("line " + std::to_string(i));
}

// The old list control held 32,726 lines; nothing past them may be lost, nor the count stop there.
TEST(ReportList, KeepsEveryLineAndCountsThemAll) {
    // After 32'767 lines one more no longer fits a signed 16-bit count, and 65'536 itself is past
    // an unsigned one.
    for (int held : {0, 32'725, 32'726, 32'767, 65'536}) {
        SCOPED_TRACE(held);
        ReportList list;
        fill(list, held);
        list.AddReportLine("new");
        EXPECT_EQ(list.ReportLineCount(), std::size_t(held) + 1);
        EXPECT_EQ(list.line(list.size() - 1), "new");
        // With nothing held before, size() is 1 and size() - 2 would wrap round to a huge index.
        if (held != 0) {
            EXPECT_EQ(list.line(list.size() - 2), "line " + std::to_string(held - 1));
        }
    }
}

TEST(ReportList, KeepsLinesUnchangedInOrderWithDuplicates) {
    // The explicit length 3 keeps the zero byte inside the string; built from the literal alone it
    // would end there. The CR LF in the first entry must not split it into two lines.
    const std::vector<std::string> lines = {" a \r\n b ", "x", "x", "", std::string("\xff\0\xe4", 3), "x"};
    ReportList list;
    for (const std::string& line : lines)
        list.AddReportLine(line);
    ASSERT_EQ(list.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(list.line(i), lines[i]) << i;
        EXPECT_FALSE(list.selected(i)) << "appending must not select, line " << i;
    }
}

TEST(ReportList, ClearDropsLinesAndFlagsAndStartsANewGeneration) {
    ReportList list;
    fill(list, 3);
    list.setSelected(1, true);
    const auto generation = list.generation();
    list.ClearReport();
    EXPECT_EQ(list.ReportLineCount(), 0u);
    EXPECT_NE(list.generation(), generation);
    // Two lines bring index 1 back into use, the one selected before the clear, so a flag that
    // outlived its line would show here.
    fill(list, 2);
    EXPECT_FALSE(list.selected(1));
}

// Notes the list's size inside each callback, which shows whether the call comes before or after
// the change itself. The list must outlive the observer, so the tests declare the list first.
class RecordingObserver : public ReportListObserver {
public:
    explicit RecordingObserver(const ReportList& list) : list_(list) {}
    std::vector<std::string> events;

    void lineAppended(std::string_view line, std::optional<LineKind> kind) override {
        events.push_back("appended " + std::string(line) + (kind ? " with a kind" : "") + ", size " +
                         std::to_string(list_.size()));
    }
    void linesAboutToBeCleared() override {
        events.push_back("clear at size " + std::to_string(list_.size()));
    }
    void linesCleared() override { events.push_back("cleared, size " + std::to_string(list_.size())); }

private:
    const ReportList& list_;
};

TEST(ReportList, TellsItsObserverAroundEveryChange) {
    ReportList list;
    fill(list, 2);
    RecordingObserver observer(list);
    // Attached after two lines are in, so those leave no event, but the first recorded size is 3.
    list.setObserver(&observer);
    list.AddReportLine("third");
    list.AddReportLine({LineKind::Stopped});
    list.ClearReport();
    const std::vector<std::string> expected = {
        "appended third, size 3",
        "appended !!用户中断!! with a kind, size 4",
        "clear at size 4",
        "cleared, size 0",
    };
    EXPECT_EQ(observer.events, expected);
}

// A command line's list passes every line on and keeps only their count.
TEST(ReportList, CountOnlyHandsEachLineOnAndKeepsNone) {
    ReportList list(ReportList::Keeping::CountOnly);
    RecordingObserver observer(list);
    list.setObserver(&observer);
    list.AddReportLine({LineKind::Copied, "/s/a"});
    list.AddReportLine("plain");
    // The count and the size part ways here: two lines were added and none is stored.
    EXPECT_EQ(list.ReportLineCount(), 2u);
    EXPECT_EQ(list.size(), 0u);
    const std::vector<std::string> expected = {"appended √更新正确 /s/a with a kind, size 0",
                                               "appended plain, size 0"};
    EXPECT_EQ(observer.events, expected);
    // Clearing must reset the separate count too, although there are no stored lines to drop.
    list.ClearReport();
    EXPECT_EQ(list.ReportLineCount(), 0u);
}

// Where a line ends is told by where the next begins: the last line of a block, a line longer than a block
// and the last line of all each end where they should, and each keeps its own kind and flag.
TEST(ReportList, LinesAtTheEndsOfBlocksAndLongerThanOneAreWhole) {
    ReportList list;
    std::vector<std::string> lines;
    // Each line is i % 61 letters followed by its number: 0 gives "0" and 63 gives "ll63". The
    // changing lengths move the line ends across the block edges, and the number makes each text
    // unique, so a neighbour's text cannot pass for it.
    for (int i = 0; i < 40'000; ++i)
        lines.push_back(std::string(static_cast<std::size_t>(i % 61), static_cast<char>('a' + i % 26)) +
                        std::to_string(i));
    // Put in the middle, so that ordinary lines on both sides of the oversized one are checked as
    // well.
    lines[20'000] = std::string((1 << 20) + 7, 'L');
    // An empty line begins and ends at the same place, so it must not take in any of the line
    // after it.
    lines.push_back("");
    for (const std::string& line : lines)
        list.AddReportLine(line);
    list.AddReportLine({LineKind::Stopped});
    ASSERT_EQ(list.size(), lines.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Asserts rather than expects, so that one wrong offset stops the test instead of
        // reporting thousands of lines.
        ASSERT_EQ(list.line(i), lines[i]) << i;
        ASSERT_FALSE(list.kind(i).has_value()) << i;
    }
    EXPECT_EQ(list.line(lines.size()), "!!用户中断!!");
    EXPECT_EQ(list.kind(lines.size()), LineKind::Stopped);
    // The neighbours on both sides are checked to show that the flag belongs to exactly one line.
    list.setSelected(20'000, true);
    EXPECT_TRUE(list.selected(20'000));
    EXPECT_FALSE(list.selected(19'999));
    EXPECT_FALSE(list.selected(20'001));
}

// Appends the pieces in the order they are handed out, so a test does not depend on how the text
// was divided.
std::string joined(const TextPieces& text) {
    std::string out;
    text.forEachPiece([&out](std::string_view piece) { out += piece; });
    return out;
}

// The window saves CR LF, the command line LF; an empty report is an empty file.
TEST(ReportText, EveryLineFollowedByTheLineEnd) {
    ReportList list;
    EXPECT_EQ(joined(ReportText(list, "\r\n")), "");
    list.AddReportLine({LineKind::Copied, "/s/a"});
    list.AddReportLine(std::string_view(""));
    list.AddReportLine({LineKind::Stopped});
    // The empty line in the middle shows up as two line ends in a row, and the last line gets its
    // line end too.
    EXPECT_EQ(joined(ReportText(list, "\r\n")), "√更新正确 /s/a\r\n\r\n!!用户中断!!\r\n");
    EXPECT_EQ(joined(ReportText(list, "\n")), "√更新正确 /s/a\n\n!!用户中断!!\n");
}

} // namespace
} // namespace kvl
