#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/report_list.h"
#include "report/report_text.h"

namespace kvl {
namespace {

void fill(ReportList& list, int count) {
    for (int i = 0; i < count; ++i)
        list.AddReportLine("line " + std::to_string(i));
}

// The old list control held 32,726 lines; nothing past them may be lost, nor the count stop there.
TEST(ReportList, KeepsEveryLineAndCountsThemAll) {
    for (int held : {0, 32'725, 32'726, 32'767, 65'536}) {
        SCOPED_TRACE(held);
        ReportList list;
        fill(list, held);
        list.AddReportLine("new");
        EXPECT_EQ(list.ReportLineCount(), std::size_t(held) + 1);
        EXPECT_EQ(list.line(list.size() - 1), "new");
        if (held != 0) {
            EXPECT_EQ(list.line(list.size() - 2), "line " + std::to_string(held - 1));
        }
    }
}

TEST(ReportList, KeepsLinesUnchangedInOrderWithDuplicates) {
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
    fill(list, 2);
    EXPECT_FALSE(list.selected(1));
}

class RecordingObserver : public ReportListObserver {
public:
    explicit RecordingObserver(const ReportList& list) : list_(list) {}
    std::vector<std::string> events;

    void lineAppended() override { events.push_back("appended, size " + std::to_string(list_.size())); }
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
    list.setObserver(&observer);
    list.AddReportLine("third");
    list.AddReportLine("fourth");
    list.ClearReport();
    const std::vector<std::string> expected = {
        "appended, size 3",
        "appended, size 4",
        "clear at size 4",
        "cleared, size 0",
    };
    EXPECT_EQ(observer.events, expected);
}

// The window saves CR LF, the command line LF; an empty report is an empty file.
TEST(ReportText, EveryLineFollowedByTheLineEnd) {
    ReportList list;
    EXPECT_EQ(ReportText(list, "\r\n"), "");
    list.AddReportLine({LineKind::Copied, "/s/a"});
    list.AddReportLine(std::string_view(""));
    list.AddReportLine({LineKind::Stopped});
    EXPECT_EQ(ReportText(list, "\r\n"), "√更新正确 /s/a\r\n\r\n!!用户中断!!\r\n");
    EXPECT_EQ(ReportText(list, "\n"), "√更新正确 /s/a\n\n!!用户中断!!\n");
}

} // namespace
} // namespace kvl
