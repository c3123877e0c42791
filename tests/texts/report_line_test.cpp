// Every kind of report line and the exact bytes the report shows for it.
#include <gtest/gtest.h>

#include <string>

#include "report/report_list.h"
#include "texts/report_line.h"

namespace kvl {
namespace {

// What goes into a report line and the bytes that must come out. For a kind that shows a single
// path or none, "other" is empty.
struct LineRow {
    LineKind kind;
    const char* path;
    const char* other;
    std::string bytes;
};

// Lines that compare two files read path, verdict, other path; lines that tell an outcome or a
// failure begin with their mark and end with the path. The blank after the verdict stays even when
// no other path follows, so the line for a missing target ends in a blank that must not be
// trimmed. The line for a stopped run is the fixed text alone.
const LineRow Rows[] = {
    {LineKind::SourceNewer, "/s/a.txt", "/t/a.txt", "/s/a.txt 时间> /t/a.txt"},
    {LineKind::SourceOlder, "/s/a.txt", "/t/a.txt", "/s/a.txt 时间< /t/a.txt"},
    {LineKind::SizeDiffers, "/s/a.txt", "/t/a.txt", "/s/a.txt 时间==但,大小<> /t/a.txt"},
    {LineKind::TargetMissing, "/s/a.txt", "", "/s/a.txt 无对应文件 "},
    {LineKind::ContentsDiffer, "/s/a.txt", "/t/a.txt", "/s/a.txt 时间大小相同,内容不同 /t/a.txt"},
    {LineKind::ContentsUnreadable, "/t/锁.txt", "", "×文件无法读取,未比较内容!!! /t/锁.txt"},
    {LineKind::Copied, "/s/a.txt", "", "√更新正确 /s/a.txt"},
    {LineKind::CopyFailed, "/s/a.txt", "", "×更新出错!!! /s/a.txt"},
    {LineKind::CopyAborted, "/s/a.txt", "", "×更新出错,中断!!! /s/a.txt"},
    {LineKind::OlderNotUpdated, "/s/a.txt", "", "×旧文件,未更新 /s/a.txt"},
    {LineKind::FolderNotCreated, "/t/新 目录/", "", "×目录未建立 /t/新 目录/"},
    {LineKind::FolderUnreadable, "/s/锁/", "", "×目录无法读取!!! /s/锁/"},
    {LineKind::TargetFolderIsLink, "/s/链/", "", "×目标目录是链接,未比较!!! /s/链/"},
    {LineKind::LeftoverNotRemoved, "/t/.kvl-7fff325500000001.tmp", "",
     "×临时文件无法删除!!! /t/.kvl-7fff325500000001.tmp"},
    {LineKind::CaseCollision, "/s/a.txt", "", "×目标不区分大小写,与同名文件冲突,未更新 /s/a.txt"},
    {LineKind::NameRefused, "/s/a:b/", "", "×目标文件系统不能保存此文件名,未更新 /s/a:b/"},
    {LineKind::TooLarge, "/s/disk.img", "", "×文件超过4GB,目标文件系统无法保存 /s/disk.img"},
    {LineKind::TimeNotHeld, "/s/1970.txt", "",
     "×文件时间早于1980年或晚于2107年,目标文件系统无法保存 /s/1970.txt"},
    {LineKind::OldVersionsNotRemoved, "/t/.korvalinde-versions/2026-01-02 030405", "",
     "×旧版本文件夹无法删除!!! /t/.korvalinde-versions/2026-01-02 030405"},
    {LineKind::Restored, "/t/a.txt", "", "√已恢复旧版本 /t/a.txt"},
    {LineKind::RestoreFailed, "/t/a.txt", "", "×恢复旧版本出错!!! /t/a.txt"},
    {LineKind::VersionMissing, "sub/a.txt", "", "×该次运行没有保留此文件 sub/a.txt"},
    {LineKind::Stopped, "", "", "!!用户中断!!"},
};

// A failing row is named by its expected bytes, and the rows after it still run.
TEST(ReportLineText, EveryKindGivesTheReportsBytes) {
    for (const LineRow& row : Rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(ReportLineText({row.kind, row.path, row.other}), row.bytes);
    }
}

// The line is added to the caller's string with nothing cleared and no separator put in: "x"
// becomes "x√更新正确 /s/b". A caller that wants a line end has to add it.
TEST(ReportLineText, AppendsAfterWhatIsThere) {
    std::string out = "x";
    AppendReportLine(out, {LineKind::Copied, "/s/b"});
    EXPECT_EQ(out, "x√更新正确 /s/b");
}

// The list takes a line as its parts or as finished text, and both kinds of entry stand in one
// list in the order they were added.
TEST(ReportLineText, TheListKeepsEachLinesBytesAndKind) {
    ReportList list;
    for (const LineRow& row : Rows)
        list.AddReportLine({row.kind, row.path, row.other});
    // A line given as text has no kind to keep, which the last check sees as std::nullopt.
    list.AddReportLine(std::string_view("as text"));
    // An ASSERT, so that the loop below asks only for lines the list really holds.
    ASSERT_EQ(list.size(), std::size(Rows) + 1);
    for (std::size_t i = 0; i < std::size(Rows); ++i) {
        EXPECT_EQ(list.line(i), Rows[i].bytes);
        EXPECT_EQ(list.kind(i), Rows[i].kind);
    }
    // Indexes start at 0, so std::size(Rows) is the one line after the table's rows: the text
    // line.
    EXPECT_EQ(list.line(std::size(Rows)), "as text");
    EXPECT_EQ(list.kind(std::size(Rows)), std::nullopt);
}

} // namespace
} // namespace kvl
