// The command line onto a FAT stick mounted through FUSE: what the stick cannot hold is one line each, the
// update ends with status 2 and the check with 1, and check, update, check names the same files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/cli_process.h"
#include "faults/fuse_images.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Time = timeAt(1'700'000'000);

struct Step {
    const char* command;
    std::string out;
    int status;
};

TEST(CommandLineOntoAStick, WhatTheStickCannotHoldIsOneLineEachAndWorkLeftUndone) {
    TempTree tree;
    faults::FuseImage image(faults::ImageKind::Fat16, tree.folder("stick"));
    ASSERT_FALSE(image.toolMissing()) << image.refusal();
    if (!image.mounted()) {
        std::cout << "the mount was refused: " << image.refusal() << "\n";
        return;
    }
    tree.file("src/A.txt", "A", Time);
    tree.file("src/a.txt", "a", Time);
    tree.file("src/a:b.txt", "colon", Time);
    tree.file("src/old.txt", "1973", timeAt(100'000'000));
    std::filesystem::resize_file(tree.file("src/big.img", "", Time), 0x1'0000'0001);
    ASSERT_EQ(fs::setModifiedTime(tree.path("src/big.img"), Time), 0);
    const std::string S = tree.path("src");
    const std::string cannotHold = "×目标不区分大小写,与同名文件冲突,未更新 " + S + "/a.txt\n" +
                                   "×目标文件系统不能保存此文件名,未更新 " + S + "/a:b.txt\n" +
                                   "×文件超过4GB,目标文件系统无法保存 " + S + "/big.img\n" +
                                   "×文件时间早于1980年或晚于2107年,目标文件系统无法保存 " + S + "/old.txt\n";
    const Step steps[] = {
        {"check", S + "/A.txt 无对应文件 \n" + cannotHold, 1},
        {"update", "√更新正确 " + S + "/A.txt\n" + cannotHold, 2},
        {"check", cannotHold, 1},
        {"update", cannotHold, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        CliCall call;
        call.arguments = {step.command, S, tree.path("stick")};
        CliResult result = runCli(call);
        EXPECT_EQ(result.out, step.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, step.status);
    }
    EXPECT_EQ(tree.read("stick/A.txt"), "A");
}

// A stick written in another time zone shows its files shifted by whole hours; --time-shift=N, or a project's
// setting that the option overrides, takes exactly N hours, within FAT's two seconds, for the same time, and
// nothing else.
TEST(CommandLineOntoAStick, ATimeShiftOfExactlyTheGivenHoursIsTheSameTime) {
    TempTree tree;
    faults::FuseImage image(faults::ImageKind::Fat16, tree.folder("stick"));
    ASSERT_FALSE(image.toolMissing()) << image.refusal();
    if (!image.mounted()) {
        std::cout << "the mount was refused: " << image.refusal() << "\n";
        return;
    }
    struct Row {
        const char* name;
        std::int64_t stickLater; // seconds
        const char* shift;       // the option, or none
        bool same;
        bool fromProject = false; // the folders from a project that sets a shift of 8 hours
    };
    const Row rows[] = {
        {"8 h, --time-shift=8", 8 * 3600, "--time-shift=8", true},
        {"-8 h, --time-shift=8", -8 * 3600, "--time-shift=8", true},
        {"8 h, no shift", 8 * 3600, nullptr, false},
        {"8 h + 2 s, --time-shift=8", 8 * 3600 + 2, "--time-shift=8", false},
        {"8 h - 2 s, --time-shift=8", 8 * 3600 - 2, "--time-shift=8", false},
        {"7 h, --time-shift=8", 7 * 3600, "--time-shift=8", false},
        {"1 h, --time-shift=1", 3600, "--time-shift=1", true},
        {"2 h, --time-shift=1", 2 * 3600, "--time-shift=1", false},
        {"8 h, the project's shift of 8", 8 * 3600, nullptr, true, true},
        {"8 h + 2 s, the project's shift of 8", 8 * 3600 + 2, nullptr, false, true},
        {"8 h, the project's shift of 8, --time-shift=0", 8 * 3600, "--time-shift=0", false, true},
        {"1 h, the project's shift of 8, --time-shift=1", 3600, "--time-shift=1", true, true},
    };
    std::ofstream(tree.path("shift.KVL"), std::ios::binary) << "Korvalinde.KVL\r\n" + tree.path("src/") +
                                                                   "\r\n" + tree.path("stick/") +
                                                                   "\r\nFatTimeShiftHours=8\r\n";
    const std::int64_t sourceTime = 1'700'000'000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tree.file("src/a.txt", "a", timeAt(sourceTime));
        // fusefat stamps a file written anew with the current time and ignores a change of the modification
        // time alone: both times are set once it is there.
        const fs::FileTime stickTime = timeAt(sourceTime + row.stickLater);
        tree.file("stick/a.txt", "a", stickTime);
        const struct timespec times[2] = {{stickTime.seconds, 0}, {stickTime.seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, tree.path("stick/a.txt").c_str(), times, 0), 0);
        ASSERT_EQ(tree.facts("stick/a.txt").modified, stickTime);
        CliCall call;
        if (row.fromProject)
            call.arguments = {"check", "--project", tree.path("shift.KVL")};
        else
            call.arguments = {"check", tree.path("src"), tree.path("stick")};
        if (row.shift)
            call.arguments.insert(call.arguments.begin() + 1, row.shift);
        CliResult result = runCli(call);
        const std::string relation = row.stickLater > 0 ? " 时间< " : " 时间> ";
        EXPECT_EQ(result.out,
                  row.same ? "" : tree.path("src/a.txt") + relation + tree.path("stick/a.txt") + "\n");
        EXPECT_EQ(result.err, row.same ? "目标文件与源文件相同,不用更新\n" : "");
        EXPECT_EQ(result.status, row.same ? 0 : 1);
    }
}

} // namespace
} // namespace kvl::test
