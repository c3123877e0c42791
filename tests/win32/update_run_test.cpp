// An update run of the real program whose copies fail for real (the targets held open by another program,
// which Windows refuses to replace), the copy error prompt answered Retry, Ignore and Abort.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/windows_test_support.h"
#include "running_program.h"

namespace kvl::test {
namespace {

// Each test lays out a source folder in a temporary tree, starts the program on a source and
// target pair, clicks the update button, then follows the run through its message boxes and report
// list to the files on disk. Files are made and handles opened before the program starts, so the
// run finds them in place. Boxes are answered in the order the run raises them, and files are read
// back only once the report has appeared or the program is idle. writeWide and readWide take
// UTF-16 paths, for the one name that the UTF-8 helpers cannot spell.
const fs::FileTime Older = timeAt(1'600'000'000);
const fs::FileTime Newer = timeAt(1'700'000'000);

// Compared whole, both carriage returns included, so a change in the wording or the line breaks of
// the prompt fails the tests that wait for it.
const std::string CopyErrorText = "错误70#,没有访问权限\r\r请选择是否重试?";

TEST(UpdateRun, TheCopyErrorPromptRetriesIgnoresAndAbortsAsAnswered) {
    TempTree tree;
    // folderPath's result already ends in a separator: file names are appended to it directly
    // below.
    const std::string source = folderPath(tree, "source");
    const std::string target = folderPath(tree, "target");
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        // Source and target differ in content as well as in time, so the read-back at the end
        // tells a copied file ("new a.txt") from an untouched one ("old").
        tree.file(std::string("source/") + name, std::string("new ") + name, Newer);
        tree.file(std::string("target/") + name, "old", Older);
    }
    // d.txt is deliberately not held: nothing but the abort can keep it from being copied.
    HeldOpen heldA(target + "a.txt");
    HeldOpen heldB(target + "b.txt");
    HeldOpen heldC(target + "c.txt");
    // Without all three handles a copy would succeed, and the prompts waited for below would not
    // come in this order.
    ASSERT_TRUE(heldA.held() && heldB.held() && heldC.held());
    RunningProgram program({{source, target}});

    program.click(MainId::UpdateButton);
    auto [first, shownFirst] = program.waitForMessageBox();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shownFirst.text, CopyErrorText);
    EXPECT_EQ(shownFirst.title, "Korvalinde");
    EXPECT_EQ(shownFirst.buttons, (std::vector<std::string>{"中止(&A)", "重试(&R)", "忽略(&I)"}));
    EXPECT_EQ(shownFirst.defaultButton, "重试(&R)");
    // While the box holds the run, the window shows the run in hand.
    EXPECT_EQ(program.text(MainId::UpdateButton), "停止更新");
    EXPECT_FALSE(driver::isEnabled(program.control(MainId::CheckButton)));
    EXPECT_TRUE(driver::isVisible(program.control(MainId::ProgressBar)));
    // The status box already names the file whose copy failed, so the first prompt belongs to
    // a.txt.
    EXPECT_EQ(program.text(MainId::StatusBox), "正在COPY:" + source + "a.txt");
    screenshot(program.mainWindow(), "main-window-running");
    screenshot(first, "copy-error-prompt");

    // Let go before Retry is pressed; otherwise the second attempt would fail as well and the next
    // box would still be about a.txt.
    heldA.release();
    ASSERT_TRUE(driver::answerMessageBox(first, "重试(&R)"));
    auto [second, shownSecond] = program.waitForMessageBox();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shownSecond.text, CopyErrorText);
    ASSERT_TRUE(driver::answerMessageBox(second, "忽略(&I)"));
    auto [third, shownThird] = program.waitForMessageBox();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(driver::answerMessageBox(third, "中止(&A)"));

    HWND report = program.waitForReportWindow();
    ASSERT_NE(report, nullptr);
    // Four entries: one for each of the three files tried and one for the stop. d.txt, never
    // reached, gets none.
    EXPECT_EQ(driver::windowText(report), "Korvalinde情况报告..4条信息");
    auto list = program.reportList(report);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->text(0), "√更新正确 " + source + "a.txt");
    EXPECT_EQ(list->text(1), "×更新出错!!! " + source + "b.txt");
    EXPECT_EQ(list->text(2), "×更新出错,中断!!! " + source + "c.txt");
    EXPECT_EQ(list->text(3), "!!用户中断!!");
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }))
        << "the run shows its report before it ends";
    heldB.release();
    heldC.release();
    EXPECT_EQ(tree.read("target/a.txt"), "new a.txt");
    // The copy carries the source's modification time over, not the time of the run.
    EXPECT_EQ(tree.facts("target/a.txt").modified, Newer);
    EXPECT_EQ(tree.read("target/b.txt"), "old");
    EXPECT_EQ(tree.read("target/d.txt"), "old");
}

// A new backup folder on a stick: Yes makes the missing target and the update goes on into it; No gives the
// box of a missing target, and nothing is made.
TEST(UpdateRun, AMissingTargetIsOfferedAndMadeOnYesAndLeftOnNo) {
    struct Row {
        const char* press;
        bool made;
    };
    // Each answer gets its own tree and program, so the folder made on Yes cannot be there already
    // when No is tried.
    for (const Row& row : {Row{"是(&Y)", true}, Row{"否(&N)", false}}) {
        SCOPED_TRACE(row.press);
        TempTree tree;
        const std::string source = folderPath(tree, "source");
        // Only a path is formed here; the folder is not created, which is what brings up the
        // offer.
        const std::string target = tree.path("new backup") + "\\";
        tree.file("source/a.txt", "a", Newer);
        RunningProgram program({{source, target}});

        program.click(MainId::UpdateButton);
        auto [offer, shown] = program.waitForMessageBox();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(shown.text, "目标路径不存在,是否创建?");
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"是(&Y)", "否(&N)"}));
        EXPECT_EQ(shown.defaultButton, "是(&Y)");
        EXPECT_FALSE(shown.hasIcon);
        ASSERT_TRUE(driver::answerMessageBox(offer, row.press));

        if (row.made) {
            HWND report = program.waitForReportWindow();
            ASSERT_NE(report, nullptr);
            auto list = program.reportList(report);
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->text(0), "√更新正确 " + source + "a.txt");
            EXPECT_EQ(tree.read("new backup/a.txt"), "a");
        } else {
            // No leads to a second box, which must be answered as well before the run can end.
            auto [refusal, refused] = program.waitForMessageBox();
            ASSERT_NE(refusal, nullptr);
            EXPECT_EQ(refused.text, "目标路径不存在,请重新选择目标路径");
            EXPECT_TRUE(refused.hasIcon);
            ASSERT_TRUE(driver::answerMessageBox(refusal, "确定"));
            // Checked only once the program is idle, so that a folder made late would still be
            // noticed.
            ASSERT_TRUE(driver::waitUntil([&] { return program.idle(); }));
            EXPECT_FALSE(tree.exists("new backup"));
        }
    }
}

// Made and read by its UTF-16 name, past the program's own conversions.
bool writeWide(const std::wstring& path, std::string_view bytes) {
    // CREATE_NEW fails if the name exists, and share mode 0 keeps others out until the handle is
    // closed, which happens before the program starts.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure too; the count is compared only after WriteFile has
    // succeeded and set it.
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(file);
    return ok;
}

// Gives nullopt if the file cannot be opened or read, which differs from the empty string of an
// empty file. Reads at most 256 bytes; anything longer would come back cut.
std::optional<std::string> readWide(const std::wstring& path) {
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    char buffer[256];
    DWORD read = 0;
    const bool ok = ::ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    ::CloseHandle(file);
    return ok ? std::optional<std::string>(std::string(buffer, read)) : std::nullopt;
}

// Names a Windows file system holds that would otherwise show what they are not, DEL and a C1 control: the
// status box during the run (held at the first file's copy) and the report list show them escaped; each is
// copied to its real name.
TEST(UpdateRun, NamesShowEscapedInTheStatusBoxAndTheReportAndCopyToTheirRealNames) {
    TempTree tree;
    const std::string source = folderPath(tree, "source");
    const std::string target = folderPath(tree, "target");
    tree.file("source/a del\x7f.txt", "new a", Newer);
    tree.file("target/a del\x7f.txt", "old", Older);
    // U+0085 is the two bytes C2 85 in UTF-8, so it is shown as two escapes, while DEL is a single
    // byte and shows as one. This file has no counterpart in the target and is copied as a new
    // one.
    tree.file("source/b next\xc2\x85.txt", "b", Newer);
    HeldOpen heldA(target + "a del\x7f.txt");
    ASSERT_TRUE(heldA.held());
    RunningProgram program({{source, target}});

    program.click(MainId::UpdateButton);
    auto [box, shown] = program.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shown.text, CopyErrorText);
    // The doubled backslash makes the expected text four visible characters, \x7f, in place of the
    // one real byte.
    EXPECT_EQ(program.text(MainId::StatusBox), "正在COPY:" + source + "a del\\x7f.txt");
    heldA.release();
    ASSERT_TRUE(driver::answerMessageBox(box, "重试(&R)"));

    HWND report = program.waitForReportWindow();
    ASSERT_NE(report, nullptr);
    auto list = program.reportList(report);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->text(0), "√更新正确 " + source + "a del\\x7f.txt");
    EXPECT_EQ(list->text(1), "√更新正确 " + source + "b next\\xc2\\x85.txt");
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }));
    EXPECT_EQ(tree.read("target/a del\x7f.txt"), "new a");
    EXPECT_EQ(tree.read("target/b next\xc2\x85.txt"), "b");
}

// A lone surrogate: UTF-16 that no UTF-8 spells, which Windows takes in a name.
TEST(UpdateRun, ANameWithALoneSurrogateShowsItsUnitAndCopiesToItsRealName) {
    TempTree tree;
    const std::string source = folderPath(tree, "source");
    const std::string target = folderPath(tree, "target");
    // D800 is a high surrogate and the unit after it is a full stop, not a low surrogate, so the
    // pair stays incomplete.
    const std::wstring lone = L"lone\xD800.txt";
    // Only the folder part goes through the UTF-8 conversion; the name is appended as UTF-16, so
    // its lone unit reaches Windows unchanged.
    if (!writeWide(wide(source) + lone, "c"))
        GTEST_SKIP() << "wine refuses names with a lone surrogate";
    RunningProgram program({{source, target}});

    program.click(MainId::UpdateButton);
    HWND report = program.waitForReportWindow();
    ASSERT_NE(report, nullptr);
    auto list = program.reportList(report);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->text(0), "√更新正确 " + source + "lone\\u{d800}.txt");
    EXPECT_TRUE(driver::waitUntil([&] { return program.idle(); }));
    // A missing or unreadable copy gives nullopt and fails this comparison as wrong content would.
    EXPECT_EQ(readWide(wide(target) + lone), "c");
}

} // namespace
} // namespace kvl::test
