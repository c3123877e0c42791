#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/report_list.h"

namespace kvl {
namespace {

void fill(ReportList& list, int count) {
    for (int i = 0; i < count; ++i)
        list.AddReportLine("line " + std::to_string(i));
}

TEST(ReportList, LimitIsStrictAndTheStopLineIgnoresIt) {
    struct Case {
        const char* name;
        int held;
        bool stopLine;
        int expectedCount;
        bool expectedAppended;
    };
    const Case cases[] = {
        {"one below the limit accepts one more", 32725, false, 32726, true},
        {"at the limit drops silently", 32726, false, 32726, false},
        {"stop line goes in at the limit", 32726, true, 32727, true},
        {"empty list accepts", 0, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportList list;
        fill(list, c.held);
        if (c.stopLine)
            list.AddStopLine("!!stop!!");
        else
            list.AddReportLine("new");
        EXPECT_EQ(list.ReportLineCount(), c.expectedCount);
        const std::string& last = list.line(list.size() - 1);
        if (c.expectedAppended)
            EXPECT_EQ(last, c.stopLine ? "!!stop!!" : "new");
        else
            EXPECT_EQ(last, "line " + std::to_string(c.held - 1));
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
    EXPECT_EQ(list.ReportLineCount(), 0);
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

TEST(ReportList, TellsItsObserverAroundEveryChangeButNotAboutADroppedLine) {
    ReportList list;
    fill(list, ReportList::ReportLimit - 1);
    RecordingObserver observer(list);
    list.setObserver(&observer);
    list.AddReportLine("last that fits");
    list.AddReportLine("dropped");
    list.AddStopLine("stop");
    list.ClearReport();
    const std::vector<std::string> expected = {
        "appended, size 32726",
        "appended, size 32727",
        "clear at size 32727",
        "cleared, size 0",
    };
    EXPECT_EQ(observer.events, expected);
}

} // namespace
} // namespace kvl
