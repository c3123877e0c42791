// The command line onto a FAT stick mounted through FUSE: what the stick cannot hold is one line each, the
// update ends with status 2 and the check with 1, and check, update, check names the same files.
#include <gtest/gtest.h>

#include <filesystem>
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

} // namespace
} // namespace kvl::test
