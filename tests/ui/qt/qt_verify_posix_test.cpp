// Verify after copy through the real window: the options menu's item turned on, a copy that the device hands
// back changed brings the copy error prompt with its own first line, and the old target stays.
#include <QAction>

#include <gtest/gtest.h>

#include "faults/fault_control.h"
#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000);
const fs::FileTime New = timeAt(1'700'000'000);

TEST(VerifyThroughTheWindow, ACopyReadBackChangedAsksAndKeepsTheOldTarget) {
    ASSERT_TRUE(faults::shimLoaded());
    TempTree pair;
    pair.file("src/f.txt", "new bytes", New);
    pair.file("dst/f.txt", "old bytes", Old);
    MainWindowHarness h;
    chooseFolders(h, pair.path("src") + "/", pair.path("dst") + "/");
    h.menuItem("verifyCopiesItem").trigger();
    ASSERT_TRUE(h.menuItem("verifyCopiesItem").isChecked());
    // Every read of the target folder's files comes back with its first byte flipped.
    faults::arm("pread", pair.path("dst") + "/", kvl_fault_flip);
    h.desktop.answer(Answer::Ignore);
    h.click("updateButton");
    const int struck = faults::fired("pread");
    faults::disarm();

    EXPECT_GT(struck, 0);
    EXPECT_EQ(messageTexts(h), std::vector<std::string>{"错误1001#,复制后校验不一致\r\r请选择是否重试?"});
    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"×更新出错!!! " + pair.path("src/f.txt")});
    EXPECT_EQ(pair.read("dst/f.txt"), "old bytes");
    EXPECT_EQ(pair.facts("dst/f.txt").modified, Old);
    expectIdle(h);
}

} // namespace
} // namespace kvl::test
