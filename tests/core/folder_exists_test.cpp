/*
 * Asks FolderExists about a table of paths and compares each answer with that of making the path
 * current through std::filesystem, which keeps the test portable. The current folder is read right
 * after FolderExists and before the comparison moves it, so a change can only come from
 * FolderExists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/roots.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

// Going through u8string makes the bytes count as UTF-8 on each platform, not as the local code
// page.
std::filesystem::path asPath(const std::string& bytes) {
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

// The question asked the old way: make the path current, then go back.
int enteringAnswers(const std::string& path) {
    const std::filesystem::path back = std::filesystem::current_path();
    std::error_code error;
    // With an error code a folder that cannot be entered is an answer of 0 rather than an
    // exception.
    std::filesystem::current_path(asPath(path), error);
    if (error)
        return 0;
    std::filesystem::current_path(back);
    return 1;
}

TEST(FolderExists, AnswersWhatEnteringTheFolderWouldWithoutEnteringIt) {
    test::TempTree tree;
    tree.folder("源目录");
    tree.file("file.txt", "x", test::timeAt(1'600'000'000));
    const std::string separator(1, fs::FolderSeparator);
    struct Row {
        const char* name;
        std::string path;
        int answer;
    };
    // A separator after a file's name must not turn the file into a folder, and the empty text
    // must not mean the current one.
    const Row rows[] = {
        {"an existing folder", tree.path("源目录"), 1},
        {"with a trailing separator", tree.path("源目录") + separator, 1},
        {"the empty text", "", 0},
        {"a file", tree.path("file.txt"), 0},
        {"a file with a trailing separator", tree.path("file.txt") + separator, 0},
        {"a missing path", tree.path("gone"), 0},
        {"a missing path with a trailing separator", tree.path("gone") + separator, 0},
        {"a relative path", ".", 1},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FolderExists(row.path), row.answer);
        EXPECT_EQ(std::filesystem::current_path(), before);
        EXPECT_EQ(enteringAnswers(row.path), row.answer) << "the row disagrees with entering the folder";
    }
}

} // namespace
} // namespace kvl
