// Names that would forge lines: what the command line writes of them, on standard output, in the report
// file, in its questions and on the progress line, and that the copy still lands at the real name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/cli_process.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 100);
const fs::FileTime New = timeAt(1'700'000'000, 200);

struct NameRow {
    const char* name;
    std::string given;
    std::string shown;
};

const NameRow Names[] = {
    {"a line feed", "line\nfeed", "line\\nfeed"},
    {"a line feed at the end", "end\n", "end\\n"},
    {"a carriage return", "cr\rname", "cr\\rname"},
    {"a tab", "tab\tname", "tab\\tname"},
    {"a terminal's escape", "esc\x1b[31mred", "esc\\x1b[31mred"},
    {"DEL", "del\x7f", "del\\x7f"},
    {"a C1 control", "next\xc2\x85line", "next\\xc2\\x85line"},
    {"bytes that are not UTF-8", "bad\xff\xfe", "bad\\xff\\xfe"},
    {"a character cut short", "cut\xe7\x94", "cut\\xe7\\x94"},
    {"a backslash that looks like an escape", "back\\x41", "back\\\\x41"},
    {"a right-to-left override",
     "bill\xe2\x80\xae"
     "fdp.exe",
     "bill\\u{202e}fdp.exe"},
    {"a line separator",
     "para\xe2\x80\xa8"
     "graph",
     "para\\u{2028}graph"},
    {"Chinese, a blank, kept", "甲 乙", "甲 乙"},
};

std::string filled(std::string text, const TempTree& tree) {
    for (const auto& [mark, path] :
         {std::pair<std::string, std::string>{"{S}", tree.path("src")}, {"{T}", tree.path("dst")}})
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + path.size()))
            text.replace(at, mark.size(), path);
    return text;
}

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A file and a folder of the name, checked, then updated with the report written, then checked again.
TEST(CommandLineNames, ShowEscapedOnOneLineAndCopyToTheRealName) {
    for (const NameRow& row : Names) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.file("src/" + row.given, "file " + row.given, New);
        tree.file("src/d" + row.given + "/f", "in the folder", New);
        tree.folder("dst");

        CliResult checked = runCli({{"check", tree.path("src"), tree.path("dst")}});
        EXPECT_EQ(
            checked.out,
            filled("{S}/" + row.shown + " 无对应文件 \n" + "{S}/d" + row.shown + "/f 无对应文件 \n", tree));
        EXPECT_EQ(checked.status, 1);

        const std::string report = tree.path("report.txt");
        CliResult updated = runCli({{"update", "--report=" + report, tree.path("src"), tree.path("dst")}});
        const std::string copied =
            filled("√更新正确 {S}/" + row.shown + "\n√更新正确 {S}/d" + row.shown + "/f\n", tree);
        EXPECT_EQ(updated.out, copied);
        EXPECT_EQ(lines(updated.out), 2u);
        EXPECT_EQ(updated.err, "");
        EXPECT_EQ(updated.status, 0);
        EXPECT_EQ(tree.read("report.txt"), copied);
        EXPECT_EQ(tree.read("dst/" + row.given), "file " + row.given);
        EXPECT_EQ(tree.facts("dst/" + row.given).modified, New);
        EXPECT_EQ(tree.read("dst/d" + row.given + "/f"), "in the folder");

        CliResult again = runCli({{"check", tree.path("src"), tree.path("dst")}});
        EXPECT_EQ(again.out, "");
        EXPECT_EQ(again.status, 0);
    }
}

// The folder the update cannot make: the question's own text and the answered line's path.
TEST(CommandLineNames, AQuestionShowsItsPathEscaped) {
    TempTree tree;
    tree.file("src/new\nfolder/f.txt", "f", New);
    tree.file("dst/new\nfolder", "a file in the way", Old);

    CliResult result = runCli({{"update", tree.path("src"), tree.path("dst")}});

    EXPECT_EQ(result.out, filled("×目录未建立 {T}/new\\nfolder/\n", tree));
    EXPECT_EQ(result.err, filled("{T}/new\\nfolder/: 建立目录:[ {T}/new\\nfolder/]出错!\n", tree));
    EXPECT_EQ(result.status, 2);
}

// The drawings on a terminal show the folder in hand: no byte of the name reaches the terminal as it is.
TEST(CommandLineNames, TheProgressLineShowsTheFolderEscaped) {
    TempTree tree;
    const std::string root = "src\x1b[2J\n\xff";
    tree.file(root + "/f", "f", New);
    tree.file("dst/f", "f", New);
    CliCall call;
    call.arguments = {"check", tree.path(root), tree.path("dst")};
    call.errorOnTerminal = true;
    call.terminalColumns = 250;

    CliResult result = runCli(call);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.err.find('\xff'), std::string::npos);
    const std::string shownRoot = tree.path("src\\x1b[2J\\n\\xff/");
    EXPECT_NE(result.err.find("\r已查看 "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(shownRoot), std::string::npos) << result.err;
}

} // namespace
} // namespace kvl::test
