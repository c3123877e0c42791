// The command line as a script meets it: commands, options and trees, with the exact standard output,
// standard error and exit status of each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/cli_process.h"
#include "faults/real_faults.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// Old is a hundred million seconds before New, so a pair given one of each differs in time
// whichever way it is compared. Source New over target Old is reported as 时间>, the reverse as 时间<.
const fs::FileTime Old = timeAt(1'600'000'000, 100);
const fs::FileTime New = timeAt(1'700'000'000, 200);

// Each kind of pair once; "sub" has no counterpart folder.
void mixedTree(const TempTree& tree) {
    // The source is the later one: the check prints 时间> and the update copies it.
    tree.file("src/a.txt", "new a", New);
    tree.file("dst/a.txt", "old a", Old);
    // The source is the earlier one. An update reports it as an old file and leaves the target
    // alone, yet still ends with status 0.
    tree.file("src/b.txt", "b", Old);
    tree.file("dst/b.txt", "b", New);
    // A pair that agrees gets no line, so c.txt appears in none of the expected outputs.
    tree.file("src/c.txt", "same", Old);
    tree.file("dst/c.txt", "same", Old);
    // Equal times but six bytes against five. Neither side can be called newer, so the update only
    // repeats the check's line and keeps the target's "short".
    tree.file("src/d.txt", "longer", Old);
    tree.file("dst/d.txt", "short", Old);
    tree.file("src/e.txt", "e", New);
    // The files of a folder are reported before its subfolders, so f.txt comes last in the
    // expected lines, and an abort at e.txt is over before "sub" is made.
    tree.file("src/sub/f.txt", "f", New);
}

// Nothing here is left to do, so a run between the two roots prints no report line. The rows with
// refused roots and with a target to be created use it too, for its two source files at different
// depths.
void agreeingTree(const TempTree& tree) {
    tree.file("src/a.txt", "a", Old);
    tree.file("dst/a.txt", "a", Old);
    tree.file("src/sub/b.txt", "b", New);
    tree.file("dst/sub/b.txt", "b", New);
}

// The source is newer, so the update wants to replace the target. Mode 0444 on the target is what
// makes the program ask first, and the --protected option gives the answer.
void protectedTree(const TempTree& tree) {
    tree.file("src/ro.txt", "new", New);
    ::chmod(tree.file("dst/ro.txt", "old", Old).c_str(), 0444);
}

// A file where the update has to create a folder.
void blockedFolderTree(const TempTree& tree) {
    tree.file("src/sub/f.txt", "f", New);
    // A regular file holds the name that the folder needs, so creating the folder fails on every
    // retry as well.
    tree.file("dst/sub", "a file", Old);
    // It sorts after "sub" but lies in the root folder, so it is copied before the folder fails.
    // Even the abort row therefore expects it to be updated.
    tree.file("src/z.txt", "z", New);
}

// A folder that cannot be listed, before one that can.
void lockedFolderTree(const TempTree& tree) {
    // This pair agrees and adds no line, which leaves the unreadable folder and open/c.txt as the
    // whole expected output.
    tree.file("src/a.txt", "a", New);
    tree.file("dst/a.txt", "a", New);
    // The file has to be written before the folder's mode is set to 0. Its name must not show up
    // in the output, only the folder's.
    tree.file("src/locked/b.txt", "b", New);
    tree.file("src/open/c.txt", "c", New);
    ::chmod(tree.path("src/locked").c_str(), 0);
}

// A link where the target's counterpart of "sub" should be.
void linkedFolderTree(const TempTree& tree) {
    tree.file("src/sub/f.txt", "f", New);
    tree.file("src/z.txt", "z", New);
    tree.folder("elsewhere");
    // The link needs its parent "dst" to exist already; the test makes both roots before it calls
    // any of these functions. Both commands print one line for the folder and none for sub/f.txt.
    std::filesystem::create_directory_symlink(tree.path("elsewhere"), tree.path("dst/sub"));
}

// What a killed earlier run left, made immutable below so that it cannot be removed.
void leftoverTree(const TempTree& tree) {
    tree.file("src/a.txt", "a", New);
    // The row's immutable field repeats this path, so the two must be changed together. The failed
    // removal is reported before the copy of a.txt and raises the status to 2, although the copy
    // itself succeeds.
    tree.file("dst/.kvl-7fff325500000001.tmp", "half a copy", Old);
}

// The mixed tree, and a pair whose time and length agree while one byte does not.
void rottenTree(const TempTree& tree) {
    mixedTree(tree);
    // Both texts are ten bytes long and differ in the last one, so only a check with --contents
    // has a reason to report the pair. Its line falls between e.txt and the folder "sub".
    tree.file("src/g.txt", "good bytes", Old);
    tree.file("dst/g.txt", "good bytez", Old);
}

// A pair of equal time and length whose target cannot be read, before one that can.
void unreadableTargetTree(const TempTree& tree) {
    // Mode 0 on the target stops its bytes from being read, but its time and length can still be
    // looked up, so the pair gets as far as the content comparison and fails there.
    tree.file("src/a.txt", "a", Old);
    ::chmod(tree.file("dst/a.txt", "a", Old).c_str(), 0);
    // This readable pair agrees and so prints nothing. A run that took the earlier failure for its
    // own would add a line.
    tree.file("src/b.txt", "b", Old);
    tree.file("dst/b.txt", "b", Old);
}

// Binary mode keeps the CR LF line ends exactly as given. The stream is a temporary, so the file
// is flushed and closed before the function returns and the program can read it whole.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void projectTrees(const TempTree& tree) {
    mixedTree(tree);
    writeRaw(tree.path("pair.KVL"),
             "Korvalinde.KVL\r\n" + tree.path("src/") + "\r\n" + tree.path("dst/") + "\r\n");
    // The first line differs from the accepted one in letter case alone, and the row expects a
    // refusal: the signature is compared exactly.
    writeRaw(tree.path("other.KVL"),
             "korvalinde.kvl\r\n" + tree.path("src/") + "\r\n" + tree.path("dst/") + "\r\n");
    // The signature is right but both folder lines are missing. The program answers with the same
    // message and status 65 as for a wrong signature.
    writeRaw(tree.path("short.KVL"), "Korvalinde.KVL\r\n");
}

void tinyTargetTree(const TempTree& tree) {
    // 256 KiB cannot fit on the 64 KiB tmpfs that the row mounts at "dst". On an ordinary folder
    // the copy would succeed, so this tree only makes sense with tinyTarget set.
    tree.file("src/big.bin", std::string(256 * 1024, 'b'), New);
    // Handled after the failed copy, and expected to succeed: the big file's attempt must not
    // leave the small disk full.
    tree.file("src/small.txt", "small", New);
}

void mixedUpdated(const TempTree& tree) {
    EXPECT_EQ(tree.read("dst/a.txt"), "new a");
    // The copy has to carry the source's time over. A target stamped with the time of the run
    // would differ again at the next check.
    EXPECT_EQ(tree.facts("dst/a.txt").modified, New);
    // Both sides hold the same text, so the content alone cannot show whether b.txt was
    // overwritten. The time on the next line can: it must still be the target's own.
    EXPECT_EQ(tree.read("dst/b.txt"), "b");
    EXPECT_EQ(tree.facts("dst/b.txt").modified, New);
    EXPECT_EQ(tree.read("dst/d.txt"), "short");
    EXPECT_EQ(tree.read("dst/e.txt"), "e");
    EXPECT_EQ(tree.read("dst/sub/f.txt"), "f");
}

// a.txt was copied before the failure and stays copied. The failed e.txt must not exist under its
// name, not even in part, and the run must stop before it creates "sub".
void abortedBeforeSub(const TempTree& tree) {
    EXPECT_EQ(tree.read("dst/a.txt"), "new a");
    EXPECT_FALSE(tree.exists("dst/e.txt"));
    EXPECT_FALSE(tree.exists("dst/sub"));
}

void protectedKept(const TempTree& tree) {
    EXPECT_EQ(tree.read("dst/ro.txt"), "old");
}

void protectedReplaced(const TempTree& tree) {
    EXPECT_EQ(tree.read("dst/ro.txt"), "new");
}

// The same five lines as CheckedMixed, built from the tree's paths because this function receives
// only the tree and not the text with its marks replaced. A change to one must be made in the
// other.
void reportWritten(const TempTree& tree) {
    EXPECT_EQ(tree.read("report.txt"), tree.path("src/a.txt") + " 时间> " + tree.path("dst/a.txt") + "\n" +
                                           tree.path("src/b.txt") + " 时间< " + tree.path("dst/b.txt") +
                                           "\n" + tree.path("src/d.txt") + " 时间==但,大小<> " +
                                           tree.path("dst/d.txt") + "\n" + tree.path("src/e.txt") +
                                           " 无对应文件 \n" + tree.path("src/sub/f.txt") + " 无对应文件 \n");
}

void newTargetMade(const TempTree& tree) {
    EXPECT_EQ(tree.read("新备份/sub/b.txt"), "b");
}

// Shared by two rows: "none" belongs to the one without --create-target, "gone" to the one whose
// target's parent is missing too. In the second, the option may not create the parent either.
void newTargetNotMade(const TempTree& tree) {
    EXPECT_FALSE(tree.exists("none"));
    EXPECT_FALSE(tree.exists("gone"));
}

// The failed copy must leave nothing under the file's own name, while the file after it arrives
// whole.
void smallCopiedOnly(const TempTree& tree) {
    EXPECT_EQ(tree.read("dst/small.txt"), "small");
    EXPECT_FALSE(tree.exists("dst/big.bin"));
}

// Rows are filled by position, so one that needs a late field spells out the defaults before it,
// as in "{}, -1, nullptr, false, {}, true". A new field belongs at the end, with a default, or the
// existing rows shift.
struct Row {
    const char* name;
    void (*tree)(const TempTree&);
    std::vector<std::string> arguments; // {S} source, {T} target, {R} the temporary folder
    std::string out;
    std::string err;
    // In this table 0 means agreement or a finished update, 1 a check with something to report, 2
    // an update that left work undone, 3 an abort, 64 a usage error, 65 a bad project file, 66
    // refused folders and 73 an unwritable report.
    int status;
    std::string fault = {}; // KVL_FAULT for the preloaded shim
    // -1 leaves the count unchecked. Otherwise it proves how often the program really tried:
    // retry:2 on one file gives 1 + 2 = 3 strikes, and retry:1 on the three files that get copied
    // gives 3 * 2 = 6, since each file starts its own count.
    int strikes = -1;       // how often the fault must strike
    void (*after)(const TempTree&) = nullptr;
    bool tinyTarget = false; // the target a 64 KiB tmpfs
    std::string workingFolder = {};
    // Needed by the rows whose trees set a mode of 0: a process with the capability to override
    // file permissions would read those files and folders regardless, and the expected error would
    // not occur.
    bool withoutFileCapabilities = false;
    const char* immutable = nullptr; // below the temporary folder
};

// One text for all rows that should amount to a plain check of the mixed tree, whether through
// relative folders, a project file, a time shift or a report file. The marks become real paths
// only when the row runs.
const std::string CheckedMixed = "{S}/a.txt 时间> {T}/a.txt\n"
                                 "{S}/b.txt 时间< {T}/b.txt\n"
                                 "{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
                                 "{S}/e.txt 无对应文件 \n"
                                 "{S}/sub/f.txt 无对应文件 \n";
// Goes to standard error, so standard output stays empty when the trees agree and a script reading
// it sees no lines.
const std::string Agree = "目标文件与源文件相同,不用更新\n";
// Second line of each usage error, after the one that names the mistake. These rows expect an
// empty standard output and status 64.
const std::string Hint = "用法见 korvalinde-cli --help\n";
// copy_file_range fails with EIO for e.txt.
const std::string FailE = "copy_file_range:1:5:0:0:src/e.txt";

// The rows copy the strings defined above them. Globals of one source file are initialised in the
// order of their definitions, so moving the table above CheckedMixed, Agree, Hint or FailE would
// read strings not yet constructed.
const Row Rows[] = {
    {"check, mixed tree", mixedTree, {"check", "{S}", "{T}"}, CheckedMixed, "", 1},
    {"update, mixed tree",
     mixedTree,
     {"update", "{S}", "{T}"},
     "√更新正确 {S}/a.txt\n×旧文件,未更新 {S}/b.txt\n{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "√更新正确 {S}/e.txt\n√更新正确 {S}/sub/f.txt\n",
     "",
     0,
     {},
     -1,
     mixedUpdated},
    {"options before the folders, and -- before them",
     mixedTree,
     {"check", "--on-error=abort", "--", "{S}", "{T}"},
     CheckedMixed,
     "",
     1},
    {"relative folders are reported by their full paths",
     mixedTree,
     {"check", "src", "./dst/"},
     CheckedMixed,
     "",
     1,
     {},
     -1,
     nullptr,
     false,
     "{R}"},
    {"check, agreeing trees", agreeingTree, {"check", "{S}", "{T}"}, "", Agree, 0},
    {"content check, the check's lines and a pair of other bytes",
     rottenTree,
     {"check", "--contents", "{S}", "{T}"},
     "{S}/a.txt 时间> {T}/a.txt\n"
     "{S}/b.txt 时间< {T}/b.txt\n"
     "{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "{S}/e.txt 无对应文件 \n"
     "{S}/g.txt 时间大小相同,内容不同 {T}/g.txt\n"
     "{S}/sub/f.txt 无对应文件 \n",
     "",
     1},
    {"content check, agreeing trees", agreeingTree, {"check", "{S}", "--contents", "{T}"}, "", Agree, 0},
    {"content check, a target that cannot be read",
     unreadableTargetTree,
     {"check", "--contents", "{S}", "{T}"},
     "×文件无法读取,未比较内容!!! {T}/a.txt\n",
     "",
     1,
     {},
     -1,
     nullptr,
     false,
     {},
     true},
    {"update, agreeing trees", agreeingTree, {"update", "{S}/", "{T}/"}, "", Agree, 0},

    {"refused: equal roots",
     agreeingTree,
     {"check", "{S}", "{S}/"},
     "",
     "源路径与目标路径相同,请换路径\n",
     66},
    {"refused: source inside target",
     agreeingTree,
     {"update", "{S}/sub", "{S}"},
     "",
     "源路径是目标路径中的子目录,请换路径!!\n",
     66},
    {"refused: empty source",
     agreeingTree,
     {"check", "", "{T}"},
     "",
     "路径不得为空,请选择路径后再操作\n",
     66},
    {"refused: missing source",
     agreeingTree,
     {"check", "{R}/none", "{T}"},
     "",
     "源路径不存在,请重新选择源路径\n",
     66},
    {"refused: missing target, not made without --create-target",
     agreeingTree,
     {"update", "{S}", "{R}/none"},
     "",
     "{R}/none/: 目标路径不存在,是否创建?\n目标路径不存在,请重新选择目标路径\n",
     66,
     {},
     -1,
     newTargetNotMade},
    {"missing target made with --create-target",
     agreeingTree,
     {"update", "--create-target", "{S}", "{R}/新备份"},
     "√更新正确 {S}/a.txt\n√更新正确 {S}/sub/b.txt\n",
     "{R}/新备份/: 目标路径不存在,是否创建?\n",
     0,
     {},
     -1,
     newTargetMade},
    {"refused: missing target and its parent, --create-target",
     agreeingTree,
     {"check", "--create-target", "{S}", "{R}/gone/none"},
     "",
     "目标路径不存在,请重新选择目标路径\n",
     66,
     {},
     -1,
     newTargetNotMade},

    {"project file", projectTrees, {"check", "--project", "{R}/pair.KVL"}, CheckedMixed, "", 1},
    {"project file given with =",
     projectTrees,
     {"update", "--project={R}/pair.KVL"},
     "√更新正确 {S}/a.txt\n×旧文件,未更新 {S}/b.txt\n{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "√更新正确 {S}/e.txt\n√更新正确 {S}/sub/f.txt\n",
     "",
     0,
     {},
     -1,
     mixedUpdated},
    {"not a project file",
     projectTrees,
     {"check", "--project", "{R}/other.KVL"},
     "",
     "文件:{R}/other.KVL不是本程序保存的文件\n",
     65},
    {"project file ends early",
     projectTrees,
     {"update", "--project", "{R}/short.KVL"},
     "",
     "文件:{R}/short.KVL不是本程序保存的文件\n",
     65},
    {"project file missing",
     projectTrees,
     {"check", "--project", "{R}/none.KVL"},
     "",
     "无法读取项目文件:{R}/none.KVL\n",
     65},

    {"copy error, ignored by default",
     mixedTree,
     {"update", "{S}", "{T}"},
     "√更新正确 {S}/a.txt\n×旧文件,未更新 {S}/b.txt\n{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "×更新出错!!! {S}/e.txt\n√更新正确 {S}/sub/f.txt\n",
     "{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n",
     2,
     FailE,
     1},
    {"copy error, abort",
     mixedTree,
     {"update", "--on-error=abort", "{S}", "{T}"},
     "√更新正确 {S}/a.txt\n×旧文件,未更新 {S}/b.txt\n{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "×更新出错,中断!!! {S}/e.txt\n!!用户中断!!\n",
     "{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n",
     3,
     FailE,
     1,
     abortedBeforeSub},
    {"copy error, retried twice then ignored",
     mixedTree,
     {"update", "--on-error=retry:2", "{S}", "{T}"},
     "√更新正确 {S}/a.txt\n×旧文件,未更新 {S}/b.txt\n{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "×更新出错!!! {S}/e.txt\n√更新正确 {S}/sub/f.txt\n",
     "{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n"
     "{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n"
     "{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n",
     2,
     FailE,
     3},
    {"copy errors, each file retried as often as the option says",
     mixedTree,
     {"update", "--on-error=retry:1", "{S}", "{T}"},
     "×更新出错!!! {S}/a.txt\n×旧文件,未更新 {S}/b.txt\n{S}/d.txt 时间==但,大小<> {T}/d.txt\n"
     "×更新出错!!! {S}/e.txt\n×更新出错!!! {S}/sub/f.txt\n",
     "{T}/a.txt: 错误57#,设备I/O错误 请选择是否重试?\n{T}/a.txt: 错误57#,设备I/O错误 请选择是否重试?\n"
     "{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n{T}/e.txt: 错误57#,设备I/O错误 请选择是否重试?\n"
     "{T}/sub/f.txt: 错误57#,设备I/O错误 请选择是否重试?\n{T}/sub/f.txt: 错误57#,设备I/O错误 "
     "请选择是否重试?\n",
     2,
     "copy_file_range:1:5:0:0:src/",
     6},
    {"copy error, a full disk",
     tinyTargetTree,
     {"update", "{S}", "{T}"},
     "×更新出错!!! {S}/big.bin\n√更新正确 {S}/small.txt\n",
     "{T}/big.bin: 错误61#,磁盘已满 请选择是否重试?\n",
     2,
     {},
     -1,
     smallCopiedOnly,
     true},
    {"check, a folder cannot be listed",
     lockedFolderTree,
     {"check", "{S}", "{T}"},
     "×目录无法读取!!! {S}/locked/\n{S}/open/c.txt 无对应文件 \n",
     "",
     1,
     {},
     -1,
     nullptr,
     false,
     {},
     true},
    {"update, a folder cannot be listed",
     lockedFolderTree,
     {"update", "{S}", "{T}"},
     "×目录无法读取!!! {S}/locked/\n√更新正确 {S}/open/c.txt\n",
     "",
     2,
     {},
     -1,
     nullptr,
     false,
     {},
     true},
    {"check, a linked target folder",
     linkedFolderTree,
     {"check", "{S}", "{T}"},
     "{S}/z.txt 无对应文件 \n×目标目录是链接,未比较!!! {S}/sub/\n",
     "",
     1},
    {"update, a linked target folder",
     linkedFolderTree,
     {"update", "{S}", "{T}"},
     "√更新正确 {S}/z.txt\n×目录未建立 {T}/sub/\n",
     "{T}/sub/: 建立目录:[ {T}/sub/]出错!\n",
     2},
    {"update, a leftover that cannot be removed",
     leftoverTree,
     {"update", "{S}", "{T}"},
     "×临时文件无法删除!!! {T}/.kvl-7fff325500000001.tmp\n√更新正确 {S}/a.txt\n",
     "",
     2,
     {},
     -1,
     nullptr,
     false,
     {},
     false,
     "dst/.kvl-7fff325500000001.tmp"},
    {"folder cannot be created, ignored",
     blockedFolderTree,
     {"update", "{S}", "{T}"},
     "√更新正确 {S}/z.txt\n×目录未建立 {T}/sub/\n",
     "{T}/sub/: 建立目录:[ {T}/sub/]出错!\n",
     2},
    {"folder cannot be created, retried once",
     blockedFolderTree,
     {"update", "--on-error=retry:1", "{S}", "{T}"},
     "√更新正确 {S}/z.txt\n×目录未建立 {T}/sub/\n",
     "{T}/sub/: 建立目录:[ {T}/sub/]出错!\n"
     "{T}/sub/: 建立目录:[ {T}/sub/]出错!\n",
     2},
    {"folder cannot be created, abort",
     blockedFolderTree,
     {"update", "--on-error", "abort", "{S}", "{T}"},
     "√更新正确 {S}/z.txt\n!!用户中断!!\n",
     "{T}/sub/: 建立目录:[ {T}/sub/]出错!\n",
     3},

    {"protected target, skipped by default",
     protectedTree,
     {"update", "{S}", "{T}"},
     "×更新出错!!! {S}/ro.txt\n",
     "{T}/ro.txt: 文件:[ {T}/ro.txt ] 有'系统/隐含/只读'属性,是否更新??\n",
     2,
     {},
     -1,
     protectedKept},
    {"protected target, replace",
     protectedTree,
     {"update", "--protected=replace", "{S}", "{T}"},
     "√更新正确 {S}/ro.txt\n",
     "{T}/ro.txt: 文件:[ {T}/ro.txt ] 有'系统/隐含/只读'属性,是否更新??\n",
     0,
     {},
     -1,
     protectedReplaced},
    {"protected target, skip",
     protectedTree,
     {"update", "--protected", "skip", "{S}", "{T}"},
     "×更新出错!!! {S}/ro.txt\n",
     "{T}/ro.txt: 文件:[ {T}/ro.txt ] 有'系统/隐含/只读'属性,是否更新??\n",
     2,
     {},
     -1,
     protectedKept},

    {"report file",
     mixedTree,
     {"check", "--report={R}/report.txt", "{S}", "{T}"},
     CheckedMixed,
     "",
     1,
     {},
     -1,
     reportWritten},
    {"report file cannot be written",
     mixedTree,
     {"check", "{S}", "{T}", "--report", "{R}/none/report.txt"},
     CheckedMixed,
     "无法写入报告文件:{R}/none/report.txt\n",
     73},

    {"unknown option", mixedTree, {"check", "--bogus", "{S}", "{T}"}, "", "未知选项:--bogus\n" + Hint, 64},
    {"--contents is the check's only",
     mixedTree,
     {"update", "--contents", "{S}", "{T}"},
     "",
     "此选项只用于 check:--contents\n" + Hint,
     64},
    {"short option", mixedTree, {"update", "-n", "{S}", "{T}"}, "", "未知选项:-n\n" + Hint, 64},
    {"an option holding a terminal's escape is shown escaped",
     mixedTree,
     {"check", "--\x1b[2Jx\n", "{S}", "{T}"},
     "",
     "未知选项:--\\x1b[2Jx\\n\n" + Hint,
     64},
    {"so is a value",
     mixedTree,
     {"update", "--protected=\x1b]0;t\x07", "{S}", "{T}"},
     "",
     "选项的值无效:--protected=\\x1b]0;t\\x07\n" + Hint,
     64},
    {"and a command",
     mixedTree,
     {"\x1b[31mupdate", "{S}", "{T}"},
     "",
     "未知命令:\\x1b[31mupdate\n" + Hint,
     64},
    {"unknown answer to errors",
     mixedTree,
     {"update", "--on-error=maybe", "{S}", "{T}"},
     "",
     "选项的值无效:--on-error=maybe\n" + Hint,
     64},
    {"retry without a count",
     mixedTree,
     {"update", "--on-error=retry:", "{S}", "{T}"},
     "",
     "选项的值无效:--on-error=retry:\n" + Hint,
     64},
    {"time shift beyond a day and two hours",
     mixedTree,
     {"check", "--time-shift=27", "{S}", "{T}"},
     "",
     "选项的值无效:--time-shift=27\n" + Hint,
     64},
    {"time shift not a number",
     mixedTree,
     {"check", "--time-shift=-1", "{S}", "{T}"},
     "",
     "选项的值无效:--time-shift=-1\n" + Hint,
     64},
    {"time shift, exact trees compare exactly",
     mixedTree,
     {"check", "--time-shift", "8", "{S}", "{T}"},
     CheckedMixed,
     "",
     1},
    {"unknown answer to protection",
     mixedTree,
     {"update", "--protected=yes", "{S}", "{T}"},
     "",
     "选项的值无效:--protected=yes\n" + Hint,
     64},
    {"option without its value",
     mixedTree,
     {"check", "{S}", "{T}", "--report"},
     "",
     "选项缺少值:--report\n" + Hint,
     64},
    {"no command", mixedTree, {}, "", "缺少命令:check 或 update\n" + Hint, 64},
    {"unknown command", mixedTree, {"sync", "{S}", "{T}"}, "", "未知命令:sync\n" + Hint, 64},
    {"one folder only",
     mixedTree,
     {"check", "{S}"},
     "",
     "需要源目录和目标目录,或者 --project FILE,二者只取其一\n" + Hint,
     64},
    {"folders and a project file",
     projectTrees,
     {"check", "--project", "{R}/pair.KVL", "{S}", "{T}"},
     "",
     "需要源目录和目标目录,或者 --project FILE,二者只取其一\n" + Hint,
     64},
    {"version", mixedTree, {"--version"}, "Korvalinde Ver " KVL_VERSION "\n", "", 0},
};

// Works on its own copy of the text, so the table's rows keep their marks and each run can fill in
// the paths of its own temporary tree.
std::string placed(std::string text, const TempTree& tree) {
    const std::pair<std::string, std::string> places[] = {
        {"{S}", tree.path("src")}, {"{T}", tree.path("dst")}, {"{R}", tree.root()}};
    // The search goes on behind the path just inserted, so the loop ends even if a path contained
    // the mark itself. With "/tmp/x/src" for {S}, "{S}/a.txt" becomes "/tmp/x/src/a.txt" and the
    // next search starts at position 10.
    for (const auto& [mark, path] : places)
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + path.size()))
            text.replace(at, mark.size(), path);
    return text;
}

int strikesIn(const std::string& path) {
    std::ifstream in(path);
    // Reading from a file that is missing or empty leaves this value as it is. A shim that never
    // struck therefore gives -1, which cannot match a row's expected count of 1 or more.
    int strikes = -1;
    in >> strikes;
    return strikes;
}

TEST(CommandLine, EachCommandOptionAndTreeGivesItsOutputAndStatus) {
    // Tiny targets are mounted in a namespace of this process, which the program inherits.
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    // Every row gets a tree of its own, so no run sees what another left. A failed EXPECT lets the
    // remaining rows run; a failed ASSERT ends the whole test.
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.name);
        // Declared before the mount and the immutable file, so it is destroyed after them, and
        // their destructors run while the folder still exists.
        TempTree tree;
        tree.folder("src");
        tree.folder("dst");
        std::unique_ptr<faults::TinyTmpfs> tiny;
        if (row.tinyTarget) {
            // Mounted before the tree is built: files written to "dst" earlier would be hidden
            // beneath the mount.
            tiny = std::make_unique<faults::TinyTmpfs>(tree.path("dst"), "64k");
            ASSERT_TRUE(tiny->mounted());
        }
        row.tree(tree);
        std::unique_ptr<faults::Immutable> immutable;
        if (row.immutable) {
            // Set only after the tree is built, because an immutable file can no longer be written
            // or given its time.
            immutable = std::make_unique<faults::Immutable>(tree.path(row.immutable));
            ASSERT_TRUE(immutable->set());
        }
        CliCall call;
        for (const std::string& argument : row.arguments)
            call.arguments.push_back(placed(argument, tree));
        call.workingFolder = placed(row.workingFolder, tree);
        call.withoutFileCapabilities = row.withoutFileCapabilities;
        // Lies beside "src" and "dst" and not in them, so the count file never turns up in a
        // report or a copy.
        std::string strikes = tree.path("strikes");
        if (!row.fault.empty()) {
            call.withFaultShim = true;
            call.environment = {"KVL_FAULT=" + placed(row.fault, tree), "KVL_FAULT_STRIKES=" + strikes};
        }

        CliResult result = runCli(call);

        // Both streams are compared whole, so an additional line, a missing one or a different
        // order fails the row.
        EXPECT_EQ(result.out, placed(row.out, tree));
        EXPECT_EQ(result.err, placed(row.err, tree));
        EXPECT_EQ(result.status, row.status);
        if (row.strikes >= 0) {
            EXPECT_EQ(strikesIn(strikes), row.strikes);
        }
        // Runs while the tree and a tiny target's mount are still in place, since both last until
        // the end of this pass of the loop.
        if (row.after)
            row.after(tree);
    }
}

} // namespace
} // namespace kvl::test
