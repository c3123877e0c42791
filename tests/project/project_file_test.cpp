/*
 * Feeds bytes to the line reader for project files and checks the lines that come out, then checks
 * the bytes written for a signature and two folders. Most reader cases run twice, with the whole
 * text in one piece and byte by byte, so the result may not depend on where a read happens to
 * split the file. The last test joins both directions by reading back what was written.
 */
#include <gtest/gtest.h>

#include "project/project_file.h"

namespace kvl {
namespace {

// Rows begin with "sig", the signature of these readers.
constexpr std::size_t SignatureLength = 3;

ProjectLines readWhole(std::string_view bytes) {
    ProjectLineReader reader(SignatureLength);
    reader.feed(bytes);
    return reader.finish();
}

// One byte at a time, stopping when the reader wants no more: line ends split across pieces.
ProjectLines readBytewise(std::string_view bytes) {
    ProjectLineReader reader(SignatureLength);
    for (char byte : bytes)
        if (!reader.feed(std::string_view(&byte, 1)))
            break;
    return reader.finish();
}

TEST(ProjectLineReader, EndsLinesAtCrLfLoneCrOrLoneLf) {
    const std::string folderAtLimit(FolderLineLimit, 'a');
    // Exactly FolderLineLimit bytes are accepted, line end not included. One byte more, in
    // pastLimit, gives count 0, so even the signature already read is withheld.
    const std::string atLimit = "sig\r\n" + folderAtLimit + "\r\ny";
    const std::string pastLimit = "sig\r\n" + folderAtLimit + "a\r\ny";
    struct Row {
        const char* name;
        std::string bytes;
        int count;
        // These are views, so their text must outlive the table: literals do, and folderAtLimit is
        // declared before the rows.
        std::array<std::string_view, 3> lines;
    };
    // In the long first line, "sigXmor" is 7 bytes, the signature's 3 and 4 more. Reading ends
    // there, so the x and y lines that follow are not counted.
    const Row rows[] = {
        {"three lines ending in CR LF", "sig\r\nC:\\a\\\r\nD:\\b\\\r\n", 3, {"sig", "C:\\a\\", "D:\\b\\"}},
        {"lone CR line ends", "sig\rx\ry\r", 3, {"sig", "x", "y"}},
        {"lone LF line ends, as a file edited on Linux has", "sig\nx\ny\n", 3, {"sig", "x", "y"}},
        {"a long first line read no further", "sigXmoremore\r\nx\r\ny", 1, {"sigXmor", "", ""}},
        {"a folder line at the limit", atLimit, 3, {"sig", folderAtLimit, "y"}},
        {"a folder line past the limit refuses the file", pastLimit, 0, {"", "", ""}},
        {"the target line too", "sig\r\nx\r\n" + folderAtLimit + "z", 0, {"", "", ""}},
        {"line ends mixed", "sig\nx\r\ny\r", 3, {"sig", "x", "y"}},
        {"last line without a line end", "sig\r\nx\r\ny", 3, {"sig", "x", "y"}},
        {"only the signature", "sig\r\n", 1, {"sig", "", ""}},
        {"only the signature, no line end", "sig", 1, {"sig", "", ""}},
        {"ends before line 3", "sig\r\nx\r\n", 2, {"sig", "x", ""}},
        {"empty file", "", 0, {"", "", ""}},
        {"empty lines count", "\r\n\r\n\r\n", 3, {"", "", ""}},
        {"lines after the third are no folders", "a\r\nb\r\nc\r\nd\r\ne", 3, {"a", "b", "c"}},
        {"CR CR LF is a lone CR and then CR LF", "a\r\r\nb", 3, {"a", "", "b"}},
        {"LF CR is two line ends", "a\n\rb\r\n", 3, {"a", "", "b"}},
        {"blanks and tabs kept", "s\r\n \t\r\n \r\n", 3, {"s", " \t", " "}},
        {"a byte-order mark is not part of the first line",
         "\xEF\xBB\xBFsig\r\nx\r\ny",
         3,
         {"sig", "x", "y"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Bytewise reading puts CR and LF into separate calls and splits the byte-order mark over
        // three, so the reader has to remember its state between calls.
        for (const ProjectLines& read : {readWhole(row.bytes), readBytewise(row.bytes)}) {
            EXPECT_EQ(read.count, row.count);
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(read.lines[i], row.lines[i]) << "line " << i + 1;
        }
    }
}

// After finish() an unended last line counts, as the table shows. After broken() it does not,
// since "part" may be only the beginning of a folder's name.
TEST(ProjectLineReader, BrokenReadKeepsOnlyCompletedLines) {
    ProjectLineReader reader(SignatureLength);
    reader.feed("sig\r\npart");
    ProjectLines read = reader.broken();
    EXPECT_EQ(read.count, 1);
    EXPECT_EQ(read.lines[0], "sig");
    EXPECT_EQ(read.lines[1], "");
}

TEST(ProjectFileBytes, WritesThreeLinesEachWithCrLfAndNothingElse) {
    EXPECT_EQ(ProjectFileBytes("Korvalinde.KVL", "", ""), "Korvalinde.KVL\r\n\r\n\r\n");
    EXPECT_EQ(ProjectFileBytes("Korvalinde.KVL", "/a/", " b /"), "Korvalinde.KVL\r\n/a/\r\n b /\r\n");
}

TEST(ProjectFileBytes, RefusesAFolderWithALineEndInside) {
    struct Row {
        const char* name;
        std::string source;
        std::string target;
    };
    const Row rows[] = {
        {"CR in the source", "/a\rb/", "/c/"},
        {"LF in the source", "/a\nb/", "/c/"},
        {"CR in the target", "/a/", "/c\r/"},
        {"LF at the end of the target", "/a/", "/c/\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProjectFileBytes("Korvalinde.KVL", row.source, row.target), std::nullopt);
    }
}

TEST(ProjectFileBytes, WhatIsWrittenReadsBackAsTheSameFolders) {
    // Inner and leading blanks, a tab and a doubled slash must survive, so neither direction may
    // trim or normalize a path.
    const std::string source = "/data/a b\t/";
    const std::string target = "  /t//x/";
    std::optional<std::string> bytes = ProjectFileBytes("Korvalinde.KVL", source, target);
    ASSERT_TRUE(bytes);
    ProjectLineReader reader(std::string_view("Korvalinde.KVL").size());
    reader.feed(*bytes);
    ProjectLines read = reader.finish();
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.lines[1], source);
    EXPECT_EQ(read.lines[2], target);
}

} // namespace
} // namespace kvl
