// What a stick cannot hold, said by both runs before anything is written: names that the stick takes for
// one, names it refuses, files too large for it, times beyond its years. FAT and exFAT mounted for real.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stick_trees.h"

namespace kvl::test {
namespace {

constexpr const char* Collision = "×目标不区分大小写,与同名文件冲突,未更新 ";
constexpr const char* Refused = "×目标文件系统不能保存此文件名,未更新 ";
constexpr const char* TooLarge = "×文件超过4GB,目标文件系统无法保存 ";
constexpr const char* TimeNotHeld = "×文件时间早于1980年或晚于2107年,目标文件系统无法保存 ";
constexpr const char* Copied = "√更新正确 ";

bool isFat(const Stick& stick) {
    return stick.kind == faults::ImageKind::Fat16;
}

struct Expected {
    const char* prefix; // nullptr: the line is the update's √ line, which a check does not write
    std::string path;   // below the source root
};

// One line a line, so that a failure shows the lines that differ.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& text : lines)
        out += text + "\n";
    return out;
}

std::string linesOf(const StickTrees& trees, const std::vector<Expected>& expected, bool check) {
    std::vector<std::string> lines;
    for (const Expected& row : expected) {
        if (row.prefix == nullptr && !check)
            lines.push_back(line(Copied, trees.source(row.path)));
        else if (row.prefix != nullptr)
            lines.push_back(line(row.prefix, trees.source(row.path)));
    }
    return joined(lines);
}

// Check, update, check, update: the update copies the first of each group of names and names every other;
// the checks after it name exactly those, so nothing is lost on the stick without a line.
void expectCheckUpdateCheck(StickTrees& trees, const std::vector<Expected>& expected) {
    trees.update();
    EXPECT_EQ(joined(trees.window.lines()), linesOf(trees, expected, false)) << "the first update";
    trees.check();
    EXPECT_EQ(joined(trees.window.lines()), linesOf(trees, expected, true)) << "the check after it";
    trees.update();
    EXPECT_EQ(joined(trees.window.lines()), linesOf(trees, expected, true))
        << "a second update copies nothing";
    EXPECT_TRUE(trees.desktop.messages.empty()) << "no prompt for what could be foreseen";
}

TEST(StickLimits, NamesTheStickTakesForOneAreNamedAndNoSiblingIsLost) {
    for (const Stick& stick : Sticks) {
        SCOPED_TRACE(stick.name);
        StickTrees trees(stick);
        ASSERT_FALSE(trees.image.toolMissing()) << trees.image.refusal();
        if (!mountedOrSaid(stick, trees.image))
            continue;
        const fs::FileTime time = timeAt(1'700'000'000);
        for (const char* name : {"A.txt", "a.txt", "Note", "Dir/x.txt", "dir/y.txt", "note/z.txt", "Ü.txt",
                                 "ü.txt", "Dir/Ü/1.txt"})
            trees.tree.file(std::string("src/") + name, name, time);
        // fusefat refuses every name that is not ASCII; exfat-fuse takes Ü and ü for one.
        const bool fat = isFat(stick);
        std::vector<Expected> run = {
            {Collision, "dir/"},
            {Collision, "note/"}, // a folder whose name the file Note has taken
            {nullptr, "A.txt"},
            {Collision, "a.txt"},
            {nullptr, "Note"},
            {fat ? Refused : nullptr, "Ü.txt"},
            {fat ? Refused : Collision, "ü.txt"},
            {nullptr, "Dir/x.txt"},
        };
        if (fat)
            run.insert(run.end() - 1, {Refused, "Dir/Ü/"});
        else
            run.push_back({nullptr, "Dir/Ü/1.txt"});

        expectCheckUpdateCheck(trees, run);

        EXPECT_EQ(trees.tree.read("stick/A.txt"), "A.txt");
        EXPECT_EQ(trees.tree.read("stick/Note"), "Note");
        EXPECT_EQ(trees.tree.read("stick/Dir/x.txt"), "Dir/x.txt");
        EXPECT_FALSE(trees.tree.exists("stick/Dir/y.txt")) << "a colliding folder is not walked into";
        EXPECT_FALSE(trees.tree.exists("stick/Note/z.txt"));
        if (!fat) {
            EXPECT_EQ(trees.tree.read("stick/Ü.txt"), "Ü.txt");
        }
    }
}

TEST(StickLimits, WhatTheStickCannotHoldIsSaidBeforeAnythingIsWritten) {
    for (const Stick& stick : Sticks) {
        SCOPED_TRACE(stick.name);
        StickTrees trees(stick);
        ASSERT_FALSE(trees.image.toolMissing()) << trees.image.refusal();
        if (!mountedOrSaid(stick, trees.image))
            continue;
        const fs::FileTime time = timeAt(1'700'000'000);
        for (const char* name : {"ok.txt", "a:b.txt", "trailing.", "star*", "q?/inside.txt"})
            trees.tree.file(std::string("src/") + name, name, time);
        trees.tree.file("src/1973.txt", "before FAT's years", timeAt(100'000'000));
        trees.tree.file("src/2300.txt", "after them", timeAt(10'413'792'000));
        const bool fat = isFat(stick);
        if (fat) {
            // 4 GiB + 1 of holes: one byte more than FAT holds, and nothing of it may be written first.
            std::filesystem::resize_file(trees.tree.file("src/big.img", "", time), 0x1'0000'0001);
            ASSERT_EQ(fs::setModifiedTime(trees.tree.path("src/big.img"), time), 0);
        }
        std::vector<Expected> expected = {
            {Refused, "q?/"},    {TimeNotHeld, "1973.txt"}, {TimeNotHeld, "2300.txt"}, {Refused, "a:b.txt"},
            {nullptr, "ok.txt"}, {Refused, "star*"},        {Refused, "trailing."},
        };
        if (fat)
            expected.insert(expected.begin() + 4, {TooLarge, "big.img"});

        expectCheckUpdateCheck(trees, expected);

        EXPECT_EQ(namesIn(trees.roots.TargetRoot), std::vector<std::string>{"ok.txt"});
    }
}

} // namespace
} // namespace kvl::test
