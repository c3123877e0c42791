// What fault injection from outside found, driven through the real window: far-future and pre-1970 times, a
// temporary name left by a killed run, a file the user may not write, a target folder that is a link.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "faults/real_faults.h"
#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

// Lies 11,648 seconds above -2,147,483,648, the lowest 32-bit time, and has a fraction, so a
// negative time with nanoseconds is covered.
const fs::FileTime In1901 = timeAt(-2'147'472'000, 250'000'000);
const fs::FileTime In2000 = timeAt(946'684'800);
// Signed 64-bit nanoseconds since 1970 end near 9,223,372,036 seconds, in 2262. Wrapped there,
// this time would come out near -8,032,952,074 seconds and sort before 1901.
const fs::FileTime In2300 = timeAt(10'413'792'000, 700'000'000);
const std::string Agree = "目标文件与源文件相同,不用更新";

struct Pair {
    TempTree tree;
    Pair() {
        tree.folder("src");
        tree.folder("dst");
    }
    // Without an argument this is the root with its trailing separator, as the folder boxes get
    // it; with a relative name it is the path as the report lines show it.
    std::string source(const std::string& relative = {}) const { return tree.path("src") + "/" + relative; }
    std::string target(const std::string& relative = {}) const { return tree.path("dst") + "/" + relative; }
};

TEST(TargetFaultsThroughTheWindow, TheNewerSideWinsBefore1970AndAfter2262) {
    Pair pair;
    pair.tree.file("src/newer.txt", "from 2300", In2300);
    pair.tree.file("dst/newer.txt", "from 1901", In1901);
    pair.tree.file("src/older.txt", "from 2000", In2000);
    pair.tree.file("dst/older.txt", "from 2300, kept", In2300);
    MainWindowHarness h;
    chooseFolders(h, pair.source(), pair.target());
    h.click("updateButton");

    EXPECT_EQ(h.reportLines(), (std::vector<std::string>{"√更新正确 " + pair.source("newer.txt"),
                                                         "×旧文件,未更新 " + pair.source("older.txt")}));
    EXPECT_EQ(pair.tree.read("dst/newer.txt"), "from 2300");
    // The time must arrive whole, with its 700,000,000 nanoseconds.
    EXPECT_EQ(pair.tree.facts("dst/newer.txt").modified, In2300);
    EXPECT_EQ(pair.tree.read("dst/older.txt"), "from 2300, kept");
    expectIdle(h);
}

TEST(TargetFaultsThroughTheWindow, AnUpdateRemovesWhatAKilledRunLeftAndNothingElse) {
    Pair pair;
    pair.tree.file("src/f", "new", In2300);
    pair.tree.file("dst/f", "old", In2000);
    pair.tree.file("dst/.kvl-7fff3255000000a1.tmp", "the copy a kill cut off at its rename", In2300);
    // The name goes on after .tmp, so a clean-up that matched just the beginning would delete this
    // file too.
    pair.tree.file("dst/.kvl-7fff3255000000a1.tmp.mine", "the user's", In2000);
    MainWindowHarness h;
    chooseFolders(h, pair.source(), pair.target());
    h.click("updateButton");

    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"√更新正确 " + pair.source("f")});
    EXPECT_TRUE(h.desktop.messages.empty());
    EXPECT_FALSE(pair.tree.exists("dst/.kvl-7fff3255000000a1.tmp"));
    EXPECT_EQ(pair.tree.read("dst/.kvl-7fff3255000000a1.tmp.mine"), "the user's");
    expectIdle(h);
}

TEST(TargetFaultsThroughTheWindow, AnotherUsersFileAsksAndIsNotReplaced) {
    Pair pair;
    pair.tree.file("src/f", "new", In2300);
    pair.tree.file("dst/f", "root's own", In2000);
    // Giving a file away needs privilege, so it is done before the capabilities are dropped below.
    ASSERT_EQ(::chown(pair.target("f").c_str(), 65534, 65534), 0);
    MainWindowHarness h;
    chooseFolders(h, pair.source(), pair.target());
    // The answers are used in order: Ok lets the update go on past the attribute question, and
    // Ignore gives the file up after the access error instead of trying again.
    h.desktop.answer(Answer::Ok);
    h.desktop.answer(Answer::Ignore);
    // Root's capabilities override permission bits, so without this the access error wouldn't come
    // up.
    faults::WithoutFileCapabilities dropped;
    ASSERT_TRUE(dropped.dropped());
    h.click("updateButton");
    // Restored before the checks, so that reading the file back doesn't depend on the reduced
    // rights.
    dropped.restore();

    EXPECT_EQ(messageTexts(h), (std::vector<std::string>{"文件:[ " + pair.target("f") +
                                                             " ]\r\r有'系统/隐含/只读'属性,是否更新??",
                                                         "错误70#,没有访问权限\r\r请选择是否重试?"}));
    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"×更新出错!!! " + pair.source("f")});
    EXPECT_EQ(pair.tree.read("dst/f"), "root's own");
    struct stat facts {};
    ASSERT_EQ(::stat(pair.target("f").c_str(), &facts), 0);
    // The owner tells a kept file from a replaced one: a file created by the update would belong
    // to the running user.
    EXPECT_EQ(facts.st_uid, 65534u);
    expectIdle(h);
}

TEST(TargetFaultsThroughTheWindow, NeitherRunLooksThroughALinkedTargetFolder) {
    Pair pair;
    pair.tree.file("outside/f", "outside", In2000);
    pair.tree.file("src/sub/f", "new", In2300);
    std::filesystem::create_directory_symlink(pair.tree.path("outside"), pair.target("sub"));
    {
        // The block ends the first harness before the second is built, so the update starts from a
        // fresh window.
        MainWindowHarness h;
        chooseFolders(h, pair.source(), pair.target());
        h.type(Qt::Key_F3);
        EXPECT_EQ(h.reportLines(),
                  std::vector<std::string>{"×目标目录是链接,未比较!!! " + pair.source("sub/")});
        expectIdle(h);
    }
    MainWindowHarness h;
    chooseFolders(h, pair.source(), pair.target());
    // Cancel answers the prompt about the folder: the name sub is taken by the link, so no folder
    // can be made there.
    h.desktop.answer(Answer::Cancel);
    h.click("updateButton");
    EXPECT_EQ(messageTexts(h), std::vector<std::string>{"建立目录:[ " + pair.target("sub/") + "]出错!"});
    EXPECT_EQ(h.reportLines(), std::vector<std::string>{"×目录未建立 " + pair.target("sub/")});
    // A run that followed the link would have put the file from 2300 over this one from 2000.
    EXPECT_EQ(pair.tree.read("outside/f"), "outside");
    expectIdle(h);
}

} // namespace
} // namespace kvl::test
