/*
 * Runs checks over trees only a POSIX system can hold: names of arbitrary bytes, links, special
 * files, forbidden folders and paths beyond the system limit. Most are rows of a table whose make
 * function builds the trees in a CheckFixture and returns the lines to expect; expectTheLinesOf
 * then runs the check and compares. The tests after the table need more than a row: a folder
 * swapped during the walk, a count of the opens, and folders with tens of thousands of entries.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "faults/real_faults.h"
#include "hostile_check_cases.h"
#include "posix_tree_support.h"
#include "walk_faults_posix.h"

namespace kvl::test {
namespace {

// The two times differ by one nanosecond, so a comparison that rounds would take them as equal.
const fs::FileTime Base = timeAt(1'690'000'000, 123'456'789);
const fs::FileTime Later = timeAt(1'690'000'000, 123'456'790);

// The shared_ptr<void> still destroys the real object, so letting go of it ends the fault. Null
// tells expectTheLinesOf that the fault could not be caused, and the row fails instead of passing
// untested.
std::shared_ptr<void> withoutFileCapabilities() {
    auto fault = std::make_shared<faults::WithoutFileCapabilities>();
    return fault->dropped() ? fault : nullptr;
}

// In the expected lines S and T stand for the source and target roots, which expanded() fills in.
// Files that are equal on both sides get no line.
const std::vector<HostileCase> Cases = {
    {"names that are not UTF-8",
     [](CheckFixture& f) {
         // The bytes ff and fe occur nowhere in UTF-8, and e9 would need further bytes after it.
         f.tree.file("src/\xff\xfe", "abc", Base);
         f.tree.file("src/caf\xe9", "abc", Base);
         f.tree.file("dst/caf\xe9", "abc", Later);
         // Shown escaped, one line each.
         return expanded(f, {"Scaf\\xe9 时间< Tcaf\\xe9", "S\\xff\\xfe 无对应文件 "});
     },
     {}},
    {"a name of 255 bytes",
     [](CheckFixture& f) {
         // 255 bytes is the longest name common Linux file systems take, so nothing may be added
         // to it on the way.
         std::string name(255, 'n');
         f.tree.file("src/" + name, "abc", Later);
         f.tree.file("dst/" + name, "abc", Base);
         return expanded(f, {"S" + name + " 时间> T" + name});
     },
     {}},
    {"blanks at the end of file and folder names",
     [](CheckFixture& f) {
         // The folder without blanks holds a file equal to the source's. Were the blanks trimmed,
         // the two would agree; the expected line shows that the four-byte file in the folder with
         // blanks was compared.
         f.tree.file("src/file  ", "abc", Base);
         f.tree.file("src/folder  /f", "abc", Base);
         f.tree.file("dst/folder  /f", "abcd", Base);
         f.tree.file("dst/folder/f", "abc", Base);
         return expanded(f, {"Sfile   无对应文件 ", "Sfolder  /f 时间==但,大小<> Tfolder  /f"});
     },
     {}},
    {"CR and LF in names",
     [](CheckFixture& f) {
         // Written as they are, these characters would break one report line into several.
         f.tree.file("src/a\rb", "abc", Base);
         f.tree.file("src/c\nd/e\r\n", "abc", Base);
         return expanded(f, {"Sa\\rb 无对应文件 ", "Sc\\nd/e\\r\\n 无对应文件 "});
     },
     {}},
    {"paths longer than 4096 bytes",
     [](CheckFixture& f) {
         // 20 levels of 250 letters and a slash make 5,020 bytes, so helpers make the folders and
         // files.
         std::string name(250, 'd');
         std::string sourceDeep = makeDeepFolder(f.tree.path("src"), name, 20);
         std::string targetDeep = makeDeepFolder(f.tree.path("dst"), name, 20);
         writeDeepFile(sourceDeep, "same", "abc");
         writeDeepFile(targetDeep, "same", "abc");
         writeDeepFile(sourceDeep, "missing", "abc");
         // Both files get the same time, so that only the missing one is left to report.
         EXPECT_EQ(fs::setModifiedTime(sourceDeep + "/same", Base), 0);
         EXPECT_EQ(fs::setModifiedTime(targetDeep + "/same", Base), 0);
         // Takes off the source root and the slash after it, as the pattern's S brings the root
         // back.
         std::string relative = sourceDeep.substr(f.tree.path("src").size() + 1);
         return expanded(f, {"S" + relative + "/missing 无对应文件 "});
     },
     {}},
    {"a link cycle, a link to a folder outside and a link to a file outside",
     [](CheckFixture& f) {
         // Links to folders are not walked into: neither the cycles nor the outside folder give a
         // line. A link to a file is compared by the file it leads to, here Base against Later.
         f.tree.file("outside/o", "abc", Base);
         f.tree.file("src/a/f", "abc", Base);
         makeLink("..", f.src("a/up"));
         makeLink("loop", f.src("loop"));
         makeLink(f.tree.path("outside"), f.src("out"));
         makeLink(f.tree.path("outside/o"), f.src("file link"));
         f.tree.file("dst/file link", "abc", Later);
         return expanded(f, {"Sfile link 时间< Tfile link", "Sa/f 无对应文件 "});
     },
     {}},
    {"a target folder that is a link is not looked through",
     [](CheckFixture& f) {
         // Looking through the link would give other lines: sub/f would be newer at the source,
         // and deeper/g would agree and give none. The folder below the link is reported too, as
         // it can only be reached through it.
         f.tree.file("outside/f", "abc", Base);
         f.tree.file("outside/deeper/g", "abc", Base);
         f.tree.file("src/sub/f", "abc", Later);
         f.tree.file("src/sub/deeper/g", "abc", Base);
         f.tree.file("src/z", "abc", Base);
         f.tree.file("dst/z", "abc", Base);
         makeLink(f.tree.path("outside"), f.dst("sub"));
         return expanded(f, {"×目标目录是链接,未比较!!! Ssub/", "×目标目录是链接,未比较!!! Ssub/deeper/"});
     },
     {}},
    {"a target root that is a link is the tree itself",
     [](CheckFixture& f) {
         f.tree.file("real/f", "abc", Base);
         f.tree.file("src/f", "abc", Later);
         // The empty target folder makes room for a link of the same name. Only below the root are
         // linked target folders refused.
         std::filesystem::remove(f.tree.path("dst"));
         makeLink(f.tree.path("real"), f.tree.path("dst"));
         return expanded(f, {"Sf 时间> Tf"});
     },
     {}},
    {"a dangling link is left out",
     [](CheckFixture& f) {
         // No lines are expected, so the run must end with the box that says the trees agree.
         makeLink(f.tree.path("nowhere"), f.src("dangling"));
         return Lines{};
     },
     {}},
    {"special files are left out and a FIFO at the target is never opened",
     [](CheckFixture& f) {
         makeFifo(f.src("fifo"));
         makeSocket(f.src("socket"));
         makeCharacterDevice(f.src("device"));
         // Opening a FIFO for reading waits for a writer, so a check that opened this one could
         // hang. It is not a regular file, hence the source file has no counterpart.
         f.tree.file("src/pipe", "abc", Base);
         makeFifo(f.dst("pipe"));
         return expanded(f, {"Spipe 无对应文件 "});
     },
     {}},
    {"a source folder that cannot be listed gets a line",
     [](CheckFixture& f) {
         // The pair called z agrees and gives no line, so the walk must go on past the locked
         // folder without inventing one.
         f.tree.file("src/locked/f", "abc", Base);
         f.tree.file("src/z", "abc", Base);
         f.tree.file("dst/z", "abc", Base);
         ::chmod(f.src("locked").c_str(), 0);
         return expanded(f, {"×目录无法读取!!! Slocked/"});
     },
     {},
     withoutFileCapabilities},
    {"a source root that can be entered but not listed gets a line",
     [](CheckFixture& f) {
         // The root passes a test for being enterable, yet none of its names can be read. Without
         // a line this would look like an empty tree that agrees.
         f.tree.file("src/f", "abc", Base);
         ::chmod(f.tree.path("src").c_str(), 0100);
         return expanded(f, {"×目录无法读取!!! S"});
     },
     {},
     withoutFileCapabilities},
};

TEST(HostileTreeCheck, EachCaseEndsWithTheLinesItMust) {
    for (const HostileCase& row : Cases)
        expectTheLinesOf(row);
}

// A source folder swapped for a link to a folder outside after its parent was listed: nothing outside is
// compared, and the folder is one that could not be read.
TEST(HostileTreeCheck, ASourceFolderSwappedForALinkIsNotWalkedInto) {
    // The swap happens inside an intercepted open, so without the shim the test would pass without
    // testing anything.
    ASSERT_TRUE(faults::shimLoaded());
    CheckFixture f;
    f.tree.file("src/swapped/inside.txt", "abc", Base);
    // Equal on both sides, so that a walk into the real folder would give no line. A walk through
    // the link would report secret.txt as missing at the target.
    f.tree.file("dst/swapped/inside.txt", "abc", Base);
    f.tree.file("outside/secret.txt", "abc", Base);
    f.tree.file("src/z.txt", "abc", Base);
    f.tree.file("dst/z.txt", "abc", Base);
    SwapAtOpen swap(f.src("swapped"), "swapped", f.tree.path("outside"), f.tree.path("moved"));

    f.check();

    // Makes sure the change took place during the walk, as the lines alone could come from another
    // failure.
    EXPECT_TRUE(swap.swapped()) << "the folder was not swapped as the walk opened it";
    EXPECT_TRUE(std::filesystem::is_symlink(f.src("swapped")));
    EXPECT_EQ(f.window.lines(), expanded(f, {"×目录无法读取!!! Sswapped/"}));
}

// Each folder is opened from the one it was listed in, on both sides: a chain four times as deep costs about
// four times the opens (from the root each time, sixteen times).
TEST(HostileTreeCheck, AChainOfFoldersCostsOpensInProportionToItsDepth) {
    ASSERT_TRUE(faults::shimLoaded());
    // Builds equal chains on both sides, counts the openat calls of one check and removes the
    // chains again. The trees agree, hence the queued answer to the closing box.
    auto opensAt = [](int depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        CheckFixture f;
        makeChain(f.tree.path("src"), depth, Base);
        makeChain(f.tree.path("dst"), depth, Base);
        f.desktop.answer(Answer::Ok);
        const int opens = openatCalls([&] { f.check(); });
        EXPECT_TRUE(f.window.lines().empty());
        EXPECT_EQ(f.desktop.messages.size(), 1u);
        // The root counts as a folder too: a chain of 1,000 ends at 1,001.
        EXPECT_EQ(f.window.progress.back().value, depth + 1);
        removeChains(f.tree);
        return opens;
    };
    const int shallow = opensAt(1000);
    const int deep = opensAt(4000);
    // A count of zero would meet both upper limits, so a lower one comes first.
    EXPECT_GE(deep, 4000) << "the shim saw too few opens to have counted them";
    // The 100 leaves room for opens that do not grow with the depth.
    EXPECT_LE(deep, 4 * shallow + 100) << shallow << " opens at 1,000 deep";
    // Growth in proportion could still be costly; this caps it at 16,000 opens for 4,000 levels.
    EXPECT_LE(deep, 4 * 4000) << "more than four opens a folder";
}

// The two folder-size cases are portable but kept off the wine run: wine looks every new name up in its
// folder without regard to case, so making 33,000 entries in one folder takes it minutes.
TEST(HostileTreeCheck, FolderOfMoreThan32767FilesIsWalkedAndReportedInFull) {
    CheckFixture f;
    // With the single file in zz this makes 40,000, well past 32,767, where a signed 16-bit count
    // would overflow.
    const int files = 39'999;
    for (int i = 0; i < files; ++i)
        f.tree.file("src/many/f" + std::to_string(i), "", Base);
    f.tree.file("src/zz/last", "", Base);

    f.check();

    // Asserted first, because the next line reads the last entry by its index, 39,999.
    ASSERT_EQ(f.window.list.ReportLineCount(), 40'000u);
    EXPECT_EQ(f.window.list.line(39'999), expand("Szz/last 无对应文件 ", f.roots));
    EXPECT_EQ(f.window.statuses.size(), static_cast<std::size_t>(files + 1));
    EXPECT_EQ(f.window.reportCaption, "检查文件新旧情况报告..40000条信息");
}

TEST(HostileTreeCheck, FolderOfMoreThan32767SubfoldersIsWalkedInFull) {
    CheckFixture f;
    // Also past the signed 16-bit range, this time for the queue of folders. Only one of them
    // holds a file, so a folder dropped from the walk shows in the progress count.
    const int folders = 33'000;
    for (int i = 0; i < folders; ++i)
        ASSERT_TRUE(std::filesystem::create_directory(f.src("d" + std::to_string(i))));
    f.tree.file("src/d32999/f", "abc", Base);

    f.check();

    EXPECT_EQ(f.window.lines(), expanded(f, {"Sd32999/f 无对应文件 "}));
    ASSERT_FALSE(f.window.progress.empty());
    // All 33,000 folders and the root: 33,001.
    EXPECT_EQ(f.window.progress.back().value, folders + 1);
    EXPECT_EQ(f.window.progress.back().maximum, folders + 1);
}

} // namespace
} // namespace kvl::test
