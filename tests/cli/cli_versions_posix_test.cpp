// Kept versions through the command line: the replaced target is always found, under its place or in the
// run's versions folder, whatever call the program is killed at; the walks never see the versions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <vector>

#include "cli/cli_process.h"
#include "faults/fault_control.h"
#include "faults/fuse_images.h"
#include "faults/real_faults.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = {1'600'000'000, 100};
const fs::FileTime New = {1'700'000'000, 200};

// The kept copies of sub/doc.txt, one per run folder, of the target folder below the tree.
std::vector<std::string> keptCopies(const TempTree& tree, const std::string& target = "dst") {
    std::vector<std::string> kept;
    std::filesystem::path versions = tree.path(target + "/.korvalinde-versions");
    if (!std::filesystem::is_directory(versions))
        return kept;
    for (const auto& run : std::filesystem::directory_iterator(versions)) {
        std::filesystem::path file = run.path() / "sub" / "doc.txt";
        if (std::filesystem::exists(file))
            kept.push_back(tree.read(target + "/.korvalinde-versions/" + run.path().filename().string() +
                                     "/sub/doc.txt"));
    }
    return kept;
}

// The names in the target's versions folder, in name order.
std::vector<std::string> versionsEntries(const TempTree& tree, const std::string& target = "dst") {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path(target + "/.korvalinde-versions")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::vector<std::string>& found, const std::string& bytes) {
    return std::find(found.begin(), found.end(), bytes) != found.end();
}

void makePair(const TempTree& tree, const std::string& target = "dst", fs::FileTime newer = New) {
    tree.file("src/sub/doc.txt", "new bytes", newer);
    tree.file(target + "/sub/doc.txt", "old bytes", Old);
}

CliCall update(const TempTree& tree, std::vector<std::string> more = {}, const std::string& target = "dst") {
    CliCall call;
    call.arguments = {"update", "--keep-versions=30"};
    call.arguments.insert(call.arguments.end(), more.begin(), more.end());
    call.arguments.push_back(tree.path("src"));
    call.arguments.push_back(tree.path(target));
    return call;
}

// The name of a run folder of a run that began so many days ago, local time.
std::string stampDaysAgo(int days) {
    std::time_t start = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60;
    std::tm local{};
    localtime_r(&start, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H%M%S", &local);
    return text.data();
}

CliResult cli(std::vector<std::string> arguments) {
    CliCall call;
    call.arguments = std::move(arguments);
    return runCli(call);
}

TEST(CommandLineVersions, ReplacedTargetIsKeptInTheRunsFolderAndNoWalkSeesIt) {
    TempTree tree;
    makePair(tree);
    CliResult result = runCli(update(tree));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "√更新正确 " + tree.path("src/sub/doc.txt") + "\n");
    EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new bytes");
    EXPECT_EQ(keptCopies(tree), std::vector<std::string>{"old bytes"});
    auto run = std::filesystem::directory_iterator(tree.path("dst/.korvalinde-versions"))->path();
    EXPECT_EQ(tree.facts("dst/.korvalinde-versions/" + run.filename().string() + "/sub/doc.txt").modified,
              Old);
    EXPECT_TRUE(std::regex_match(run.filename().string(), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}")))
        << run;

    // A check finds the trees the same; a swap copies no version back into the source.
    CliResult check = runCli({.arguments = {"check", tree.path("src"), tree.path("dst")}});
    EXPECT_EQ(check.status, 0) << check.out;
    tree.file("dst/only.txt", "x", New);
    CliCall back;
    back.arguments = {"update", "--keep-versions=30", tree.path("dst"), tree.path("src")};
    CliResult swap = runCli(back);
    EXPECT_EQ(swap.status, 0) << swap.err;
    EXPECT_EQ(swap.out, "√更新正确 " + tree.path("dst/only.txt") + "\n");
    EXPECT_FALSE(std::filesystem::exists(tree.path("src/.korvalinde-versions")));
}

TEST(CommandLineVersions, AKillAtAnyStepLeavesTheOldBytesFound) {
    struct Row {
        const char* fault;
        bool replaced;
    };
    // Before the old file is linked into the versions folder; between that link and the rename.
    const Row rows[] = {{"linkat:6:0:0:1:doc.txt", false}, {"renameat:6:0:0:1:doc.txt", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempTree tree;
        makePair(tree);
        CliCall call = update(tree);
        call.withFaultShim = true;
        call.environment = {std::string("KVL_FAULT=") + row.fault};
        CliResult result = runCli(call);
        ASSERT_EQ(result.signal, SIGKILL) << result.err;
        std::vector<std::string> found = keptCopies(tree);
        found.push_back(tree.read("dst/sub/doc.txt"));
        EXPECT_NE(std::find(found.begin(), found.end(), "old bytes"), found.end());

        // The next update heals what the kill left, and keeps the old file still.
        CliResult healed = runCli(update(tree));
        EXPECT_EQ(healed.status, 0) << healed.err;
        EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new bytes");
        std::vector<std::string> kept = keptCopies(tree);
        EXPECT_NE(std::find(kept.begin(), kept.end(), "old bytes"), kept.end());
    }
}

TEST(CommandLineVersions, AVersionsFolderThatCannotBeMadeLeavesTheTargetWithItsPrompt) {
    TempTree tree;
    makePair(tree);
    tree.file("dst/.korvalinde-versions", "a name in the way", Old);
    CliResult result = runCli(update(tree));
    EXPECT_EQ(result.out, "×更新出错!!! " + tree.path("src/sub/doc.txt") + "\n");
    EXPECT_NE(result.err.find("错误1002#,旧版本无法保留"), std::string::npos) << result.err;
    EXPECT_EQ(tree.read("dst/sub/doc.txt"), "old bytes");
    EXPECT_EQ(tree.facts("dst/sub/doc.txt").modified, Old);
}

// Retention: what lies in the versions folder, and whether the end of an update keeping 30 days removes it.
TEST(CommandLineVersions, OnlyStampedRunFoldersPastTheirDaysAreRemovedAndNoLinkIsFollowed) {
    TempTree tree;
    makePair(tree);
    tree.file("outside/keep.txt", "not ours", Old);
    enum class Planted { Folder, LinkToOutside, File };
    struct Row {
        std::string name;
        Planted what;
        bool removed;
    };
    const std::string stuck = stampDaysAgo(45);
    const Row rows[] = {
        {stampDaysAgo(40), Planted::Folder, true},         {stampDaysAgo(400), Planted::Folder, true},
        {stampDaysAgo(20), Planted::Folder, false},        {stampDaysAgo(50), Planted::LinkToOutside, false},
        {stampDaysAgo(60), Planted::File, false},          {stuck, Planted::Folder, false},
        {"2020-01-01 00000x", Planted::Folder, false},     {"2020-02-30 000000", Planted::Folder, false},
        {"2020-01-01 000000.bak", Planted::Folder, false}, {"old", Planted::Folder, false},
    };
    const std::string V = "dst/.korvalinde-versions/";
    for (const Row& row : rows) {
        switch (row.what) {
        case Planted::Folder:
            tree.file(V + row.name + "/sub/a.txt", "kept", Old);
            // Links planted inside, to a folder and to a file outside: removed as links, never followed.
            std::filesystem::create_directory_symlink(tree.path("outside"),
                                                      tree.path(V + row.name + "/sub/out"));
            std::filesystem::create_symlink(tree.path("outside/keep.txt"), tree.path(V + row.name + "/file"));
            break;
        case Planted::LinkToOutside:
            std::filesystem::create_directory_symlink(tree.path("outside"), tree.path(V + row.name));
            break;
        case Planted::File:
            tree.file(V + row.name, "a file", Old);
            break;
        }
    }
    faults::Immutable held(tree.path(V + stuck + "/sub/a.txt"));
    ASSERT_TRUE(held.set());

    CliResult result = runCli(update(tree));
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "√更新正确 " + tree.path("src/sub/doc.txt") + "\n×旧版本文件夹无法删除!!! " +
                              tree.path(V + stuck) + "\n");
    held.clear();

    std::set<std::string> left;
    for (const std::string& name : versionsEntries(tree))
        left.insert(name);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(left.count(row.name), row.removed ? 0u : 1u);
        left.erase(row.name);
    }
    // What is left besides them is the run's own folder, with the old file.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(tree.read(V + *left.begin() + "/sub/doc.txt"), "old bytes");
    EXPECT_EQ(tree.read("outside/keep.txt"), "not ours");
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path(V + stampDaysAgo(50))));
}

TEST(CommandLineVersions, AProjectsDaysKeepVersionsUnlessTheOptionSaysOtherwise) {
    struct Row {
        const char* name;
        const char* settingLine; // after the project's three lines
        const char* option;
        bool kept;
    };
    const Row rows[] = {
        {"the project keeps 30 days", "KeepVersionsDays=30\r\n", nullptr, true},
        {"the project keeps 30 days, --keep-versions=0", "KeepVersionsDays=30\r\n", "--keep-versions=0",
         false},
        {"the project keeps none, --keep-versions=7", "", "--keep-versions=7", true},
        {"the project keeps none", "", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        makePair(tree);
        std::ofstream(tree.path("pair.KVL"), std::ios::binary) << "Korvalinde.KVL\r\n" + tree.path("src/") +
                                                                      "\r\n" + tree.path("dst/") + "\r\n" +
                                                                      row.settingLine;
        CliCall call;
        call.arguments = {"update", "--project", tree.path("pair.KVL")};
        if (row.option)
            call.arguments.push_back(row.option);
        CliResult result = runCli(call);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new bytes");
        EXPECT_EQ(keptCopies(tree),
                  row.kept ? std::vector<std::string>{"old bytes"} : std::vector<std::string>{});
    }
}

// On FAT through FUSE there are no hard links: the old file is moved into the versions folder and the copy
// moved into its place. A kill before either rename leaves the old bytes at one of the two names, and the
// next update heals the target.
TEST(CommandLineVersions, OnAStickTheOldFileIsMovedAndAKillAtEitherRenameLeavesItFound) {
    struct Row {
        const char* name;
        const char* fault; // none: no kill
    };
    const Row rows[] = {
        {"no kill", nullptr},
        {"a kill before the move into the versions folder", "renameat:6:0:0:1:doc.txt"},
        {"a kill between the two renames", "renameat:6:0:1:1:doc.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        faults::FuseImage image(faults::ImageKind::Fat16, tree.folder("stick"));
        ASSERT_FALSE(image.toolMissing()) << image.refusal();
        if (!image.mounted()) {
            std::cout << "the mount was refused: " << image.refusal() << "\n";
            return;
        }
        // fusefat stamps a file it writes with the time of the write, whatever it is told: a source newer
        // than now is newer than the stick's old file.
        makePair(tree, "stick", timeAt((std::time(nullptr) + 86400) / 2 * 2));
        CliCall call = update(tree, {}, "stick");
        if (row.fault) {
            call.withFaultShim = true;
            call.environment = {std::string("KVL_FAULT=") + row.fault};
            CliResult killed = runCli(call);
            ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
            std::vector<std::string> found = keptCopies(tree, "stick");
            if (tree.exists("stick/sub/doc.txt"))
                found.push_back(tree.read("stick/sub/doc.txt"));
            EXPECT_TRUE(contains(found, "old bytes"));
            call = update(tree, {}, "stick");
        }
        CliResult result = runCli(call);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "√更新正确 " + tree.path("src/sub/doc.txt") + "\n");
        EXPECT_EQ(tree.read("stick/sub/doc.txt"), "new bytes");
        EXPECT_TRUE(contains(keptCopies(tree, "stick"), "old bytes"));
        // The versions folder on the stick is no part of its tree, even when the stick is the source.
        // (fusefat's attribute cache may show the check the copy's time of a moment before, so its other
        // lines are not looked at.)
        CliResult check = cli({"check", tree.path("stick"), tree.path("src")});
        EXPECT_EQ(check.out.find(".korvalinde-versions"), std::string::npos) << check.out;
        EXPECT_NE(check.status, 66) << check.err;
    }
}

// On tmpfs the old file is linked, not copied: the kept version is the very file. Where the versions folder
// cannot be made for want of room, nothing is replaced and the copy error prompt says why.
TEST(CommandLineVersions, OnTmpfsTheOldFileIsLinkedAndWithoutRoomForTheFolderNothingIsReplaced) {
    // The tmpfs is mounted in a namespace of this process, which the program inherits.
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "no inode left" : "room");
        TempTree tree;
        faults::TinyTmpfs tiny(tree.folder("dst"), "1m,nr_inodes=64");
        ASSERT_TRUE(tiny.mounted());
        makePair(tree);
        struct stat old {};
        ASSERT_EQ(::stat(tree.path("dst/sub/doc.txt").c_str(), &old), 0);
        int fillers = 0;
        while (full) {
            int fd =
                ::open(tree.path("dst/fill-" + std::to_string(fillers)).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) {
                ASSERT_EQ(errno, ENOSPC);
                break;
            }
            ::close(fd);
            ++fillers;
        }
        CliResult result = runCli(update(tree));
        if (!full) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new bytes");
            ASSERT_EQ(keptCopies(tree), std::vector<std::string>{"old bytes"});
            struct stat kept {};
            const std::string run = versionsEntries(tree).front();
            ASSERT_EQ(::stat(tree.path("dst/.korvalinde-versions/" + run + "/sub/doc.txt").c_str(), &kept),
                      0);
            EXPECT_EQ(kept.st_ino, old.st_ino);
            continue;
        }
        EXPECT_GT(fillers, 0);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "×更新出错!!! " + tree.path("src/sub/doc.txt") + "\n");
        EXPECT_NE(result.err.find("错误1002#,旧版本无法保留"), std::string::npos) << result.err;
        EXPECT_EQ(tree.read("dst/sub/doc.txt"), "old bytes");
        EXPECT_EQ(tree.facts("dst/sub/doc.txt").modified, Old);
    }
}

// Ctrl+C in the middle of putting a large version back: its copy ends within a piece, the target stays.
TEST(CommandLineVersions, AnInterruptInTheMiddleOfALargeVersionPutBackEndsItsCopyThere) {
    TempTree tree;
    tree.file("src/big", "new", New);
    tree.file("dst/big", std::string(3 * fs::CopyPiece, 'k'), Old);
    ASSERT_EQ(runCli(update(tree)).status, 0);
    const std::string run = versionsEntries(tree).front();
    const std::string pause = tree.path("paused");
    CliCall call;
    call.arguments = {"restore", tree.path("dst"), run};
    call.withFaultShim = true;
    call.environment = {"KVL_FAULT=copy_file_range:9:0:0:0:" +
                            tree.path("dst/.korvalinde-versions/" + run + "/big"),
                        "KVL_FAULT_PAUSE=" + pause, "KVL_FAULT_STRIKES=" + tree.path("strikes")};
    CliProcess process(call);
    const long held = faults::pausedThread(pause);
    ASSERT_EQ(held, process.pid()) << "the copy was not held on the run's own thread";
    // Its handler runs on the thread held before that thread goes on.
    ASSERT_EQ(::syscall(SYS_tgkill, process.pid(), held, SIGINT), 0);
    faults::resume(pause);

    CliResult result = process.finish();

    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "!!用户中断!!\n");
    EXPECT_EQ(tree.read("strikes"), "1\n") << "the copy went on after the stop";
    // Compared whole, as the version is too long to be shown.
    EXPECT_TRUE(tree.read("dst/big") == "new");
    EXPECT_EQ(tree.facts("dst/big").modified, New);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("dst")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".korvalinde-versions", "big"}));
}

TEST(CommandLineVersions, RestorePutsARunsVersionsBackAndKeepsWhatItReplaces) {
    TempTree tree;
    tree.file("src/a.txt", "a2", New);
    tree.file("src/sub/b.txt", "b22", New);
    tree.file("dst/a.txt", "a1", Old);
    tree.file("dst/sub/b.txt", "b11", Old);
    const std::string T = tree.path("dst");
    ASSERT_EQ(runCli(update(tree)).status, 0);
    const std::string first = versionsEntries(tree).front();

    CliResult listed = cli({"versions", T});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, first + "  2 个文件, 5 字节\n");

    // One path: that file only; the file it replaces is kept by a run of the restore's own.
    CliResult one = cli({"restore", T, first, "sub/b.txt"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "√已恢复旧版本 " + T + "/sub/b.txt\n");
    EXPECT_EQ(tree.read("dst/sub/b.txt"), "b11");
    EXPECT_EQ(tree.facts("dst/sub/b.txt").modified, Old);
    EXPECT_EQ(tree.read("dst/a.txt"), "a2");
    std::vector<std::string> runs = versionsEntries(tree);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(tree.read("dst/.korvalinde-versions/" + runs[1] + "/sub/b.txt"), "b22");
    EXPECT_EQ(cli({"versions", T}).out, first + "  2 个文件, 5 字节\n" + runs[1] + "  1 个文件, 3 字节\n");

    // The whole run, into a target whose folder has gone meanwhile.
    std::filesystem::remove_all(tree.path("dst/sub"));
    CliResult all = cli({"restore", T, first});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "√已恢复旧版本 " + T + "/a.txt\n√已恢复旧版本 " + T + "/sub/b.txt\n");
    EXPECT_EQ(tree.read("dst/a.txt"), "a1");
    EXPECT_EQ(tree.read("dst/sub/b.txt"), "b11");
    EXPECT_EQ(versionsEntries(tree).size(), 3u);
    EXPECT_EQ(tree.read("dst/.korvalinde-versions/" + versionsEntries(tree)[2] + "/a.txt"), "a2");

    // What cannot be restored.
    struct Refusal {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        int status;
    };
    const Refusal refusals[] = {
        {{"restore", T, first, "sub/nothing.txt"}, "×该次运行没有保留此文件 sub/nothing.txt\n", "", 2},
        {{"restore", T, "2020-01-01 000000"}, "", "没有这次运行保留的旧版本:2020-01-01 000000\n", 66},
        {{"versions", tree.path("nowhere")}, "", "目标目录不存在:" + tree.path("nowhere") + "\n", 66},
        {{"versions", tree.path("src")}, "", "目标目录中没有保留的旧版本:" + tree.path("src") + "/\n", 0},
        {{"restore", T},
         "",
         "versions 需要目标目录; restore 需要目标目录和运行名 (YYYY-MM-DD HHMMSS), 其后可列出要恢复的路径\n"
         "用法见 korvalinde-cli --help\n",
         64},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.arguments[0] + " " + refusal.arguments.back());
        CliResult result = cli(refusal.arguments);
        EXPECT_EQ(result.out, refusal.out);
        EXPECT_EQ(result.err, refusal.err);
        EXPECT_EQ(result.status, refusal.status);
    }
    EXPECT_EQ(tree.read("dst/a.txt"), "a1");

    // A read-only target is asked about as an update asks, and --protected answers alike.
    tree.file("dst/a.txt", "a3", New);
    std::filesystem::permissions(tree.path("dst/a.txt"), std::filesystem::perms::owner_read);
    const std::string asked = T + "/a.txt: 文件:[ " + T + "/a.txt ] 有'系统/隐含/只读'属性,是否更新??\n";
    CliResult skipped = cli({"restore", T, first, "a.txt"});
    EXPECT_EQ(skipped.out, "×恢复旧版本出错!!! " + T + "/a.txt\n");
    EXPECT_EQ(skipped.err, asked);
    EXPECT_EQ(skipped.status, 2);
    EXPECT_EQ(tree.read("dst/a.txt"), "a3");
    CliResult replaced = cli({"restore", "--protected=replace", T, first, "a.txt"});
    EXPECT_EQ(replaced.out, "√已恢复旧版本 " + T + "/a.txt\n");
    EXPECT_EQ(replaced.err, asked);
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(tree.read("dst/a.txt"), "a1");
}

} // namespace
} // namespace kvl::test
