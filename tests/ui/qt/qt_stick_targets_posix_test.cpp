// A USB stick's file systems, FAT and exFAT mounted through FUSE, as the target of runs from the real window:
// after an update the trees agree, a second update copies nothing, and a source changed later is newer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <iostream>

#include "faults/fuse_images.h"
#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

const std::string Agree = "目标文件与源文件相同,不用更新";

struct Stick {
    const char* name;
    faults::ImageKind kind;
};

// A fresh start of the program for each run, the folders chosen with the browse buttons.
class ProgramStart {
public:
    ProgramStart(const std::string& source, const std::string& target) { chooseFolders(h, source, target); }
    MainWindowHarness h;
};

TEST(CoarseTimesThroughTheWindow, AnUpdateOntoAStickIsFollowedByAgreement) {
    for (const Stick& stick : {Stick{"FAT16 through fusefat", faults::ImageKind::Fat16},
                               Stick{"exFAT through exfat-fuse", faults::ImageKind::Exfat}}) {
        SCOPED_TRACE(stick.name);
        TempTree tree;
        faults::FuseImage image(stick.kind, tree.folder("stick"));
        ASSERT_FALSE(image.toolMissing()) << image.refusal();
        if (!image.mounted()) {
            std::cout << stick.name << ": the mount was refused: " << image.refusal() << "\n";
            continue;
        }
        const std::string source = tree.folder("src") + "/";
        const std::string target = tree.path("stick") + "/";
        tree.file("src/odd.txt", "odd", timeAt(1'700'000'001));
        tree.file("src/fraction.txt", "fraction", timeAt(1'700'000'002, 750'000'000));
        tree.file("src/sub/both.txt", "both", timeAt(1'700'000'003, 999'999'999));
        {
            ProgramStart update(source, target);
            update.h.click("updateButton");
            EXPECT_EQ(update.h.reportLines(),
                      (std::vector<std::string>{"√更新正确 " + source + "fraction.txt",
                                                "√更新正确 " + source + "odd.txt",
                                                "√更新正确 " + source + "sub/both.txt"}));
        }
        for (const char* button : {"checkButton", "updateButton"}) {
            SCOPED_TRACE(button);
            ProgramStart again(source, target);
            again.h.desktop.answer(Answer::Ok);
            again.h.click(button);
            EXPECT_EQ(messageTexts(again.h), std::vector<std::string>{Agree});
            EXPECT_TRUE(again.h.reportLines().empty());
            expectIdle(again.h);
        }
        tree.file("src/odd.txt", "changed 10 s later", timeAt(1'700'000'011));
        ProgramStart check(source, target);
        check.h.click("checkButton");
        EXPECT_EQ(check.h.reportLines(),
                  std::vector<std::string>{source + "odd.txt 时间> " + target + "odd.txt"});
    }
}

// Names the stick takes for one, from the window: the update copies the first and names the other, and the
// check after it names the same, instead of saying the trees agree; a name the stick refuses is named
// without a prompt.
TEST(StickTargetsThroughTheWindow, ASiblingTheStickTakesForAnotherIsNamed) {
    for (const Stick& stick : {Stick{"FAT16 through fusefat", faults::ImageKind::Fat16},
                               Stick{"exFAT through exfat-fuse", faults::ImageKind::Exfat}}) {
        SCOPED_TRACE(stick.name);
        TempTree tree;
        faults::FuseImage image(stick.kind, tree.folder("stick"));
        ASSERT_FALSE(image.toolMissing()) << image.refusal();
        if (!image.mounted()) {
            std::cout << stick.name << ": the mount was refused: " << image.refusal() << "\n";
            continue;
        }
        const std::string source = tree.folder("src") + "/";
        const std::string target = tree.path("stick") + "/";
        tree.file("src/A.txt", "A", timeAt(1'700'000'000));
        tree.file("src/a.txt", "a", timeAt(1'700'000'000));
        tree.file("src/a:b.txt", "colon", timeAt(1'700'000'000));
        const std::vector<std::string> cannotHold = {
            "×目标不区分大小写,与同名文件冲突,未更新 " + source + "a.txt",
            "×目标文件系统不能保存此文件名,未更新 " + source + "a:b.txt"};
        {
            ProgramStart update(source, target);
            update.h.click("updateButton");
            std::vector<std::string> updated = cannotHold;
            updated.insert(updated.begin(), "√更新正确 " + source + "A.txt");
            EXPECT_EQ(update.h.reportLines(), updated);
            EXPECT_TRUE(messageTexts(update.h).empty());
        }
        ProgramStart check(source, target);
        check.h.click("checkButton");
        EXPECT_EQ(check.h.reportLines(), cannotHold);
        EXPECT_EQ(tree.read("stick/A.txt"), "A");
    }
}

// The pair saved last carries a shift of 8 hours: a stick whose files show 8 hours later, as one written in
// UTC+8 does, agrees with its source; one more second than FAT's step does not.
TEST(StickTargetsThroughTheWindow, TheProjectsTimeShiftMakesAShiftedStickAgree) {
    TempTree tree;
    faults::FuseImage image(faults::ImageKind::Fat16, tree.folder("stick"));
    ASSERT_FALSE(image.toolMissing()) << image.refusal();
    if (!image.mounted()) {
        std::cout << "the mount was refused: " << image.refusal() << "\n";
        return;
    }
    const std::string source = tree.folder("src") + "/";
    const std::string target = tree.path("stick") + "/";
    const std::int64_t sourceTime = 1'700'000'000;
    for (const std::int64_t later : {8 * 3600, 8 * 3600 + 2}) {
        SCOPED_TRACE(later);
        tree.file("src/a.txt", "a", timeAt(sourceTime));
        tree.file("stick/a.txt", "a", timeAt(sourceTime + later));
        // fusefat stamps a file written anew and ignores a change of the modification time alone.
        const struct timespec times[2] = {{sourceTime + later, 0}, {sourceTime + later, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, tree.path("stick/a.txt").c_str(), times, 0), 0);
        MainWindowHarness h({}, [&](const TempTree& app) {
            app.file("Korvalinde.KVL",
                     "Korvalinde.KVL\r\n" + source + "\r\n" + target + "\r\nFatTimeShiftHours=8\r\n",
                     timeAt(sourceTime));
        });
        ASSERT_EQ(h.box(0), source);
        const bool same = later == 8 * 3600;
        if (same)
            h.desktop.answer(Answer::Ok);
        h.click("checkButton");
        if (same) {
            EXPECT_EQ(messageTexts(h), std::vector<std::string>{Agree});
            EXPECT_TRUE(h.reportLines().empty());
        } else {
            EXPECT_EQ(h.reportLines(), std::vector<std::string>{source + "a.txt 时间< " + target + "a.txt"});
        }
    }
}

} // namespace
} // namespace kvl::test
