#include <gtest/gtest.h>

#include "report/report_list.h"

namespace kvl {
namespace {

TEST(ReportList, KeepsLinesUnchangedInOrderWithDuplicates) {
    ReportList list;
    list.AddReportLine(" a \r\n b ");
    list.AddReportLine("x");
    list.AddReportLine("x");
    ASSERT_EQ(list.ReportLineCount(), 3);
    EXPECT_EQ(list.line(0), " a \r\n b ");
    EXPECT_EQ(list.line(1), "x");
    EXPECT_EQ(list.line(2), "x");
    list.ClearReport();
    EXPECT_EQ(list.ReportLineCount(), 0);
}

} // namespace
} // namespace kvl
