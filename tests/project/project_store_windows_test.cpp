/*
 * Checks how Windows file attributes and a file held open by someone else affect loading and
 * saving projects. Each test builds its own temporary tree, puts one file into the state in
 * question, makes the call and then compares contents. The save tests look at the chosen file and
 * the default file together, because a save that cannot write the first must leave the second
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/windows_test_support.h"
#include "project/project_store.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

// The same text as the first line of Saved and Old, which is what the load and open calls are
// given to recognise a project file by.
constexpr std::string_view Signature = "Korvalinde.KVL";
const std::string Saved = "Korvalinde.KVL\r\nC:\\new\\\r\nD:\\other\\\r\n";
const std::string Old = "Korvalinde.KVL\r\nC:\\old\\\r\nD:\\old\\\r\n";

// The start-up search finds ordinary files only; open reads whatever the dialog chose.
TEST(WindowsDefaultProject, AHiddenOrSystemDefaultFileIsNotLoadedAtStart) {
    struct Row {
        DWORD attributes;
        bool loaded;
    };
    // Read-only and archive files still count as ordinary; only the hidden and system rows expect
    // no value.
    for (const Row& row : {Row{FILE_ATTRIBUTE_NORMAL, true}, Row{FILE_ATTRIBUTE_READONLY, true},
                           Row{FILE_ATTRIBUTE_ARCHIVE, true}, Row{FILE_ATTRIBUTE_HIDDEN, false},
                           Row{FILE_ATTRIBUTE_SYSTEM, false}}) {
        SCOPED_TRACE(row.attributes);
        test::TempTree tree;
        const std::string path = tree.file("Korvalinde.KVL", Old, test::timeAt(1'600'000'000));
        test::setAttributes(path, row.attributes);
        std::optional<ProjectFolders> loaded = LoadProjectFile(path, Signature);
        EXPECT_EQ(loaded.has_value(), row.loaded);
        // Opening the same path succeeds in every row, so a missing value above comes from the
        // attribute and not from bad contents. The source folder is the line after the signature.
        EXPECT_EQ(OpenProjectFile(path, Signature).folders.source, "C:\\old\\");
        // Windows' DeleteFile refuses a read-only file, so the attribute is cleared before the
        // tree goes out of scope.
        test::setAttributes(path, FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(WindowsSaveProject, AReadOnlyChosenFileIsNotWrittenNorIsTheDefaultFile) {
    test::TempTree tree;
    const std::string chosen = tree.file("projects/mine.KVL", Old, test::timeAt(1'600'000'000));
    const std::string fallback = tree.file("app/Korvalinde.KVL", Old, test::timeAt(1'600'000'000));
    // Only the chosen file is protected. The default file could be written, so finding it
    // unchanged shows that the save stopped after the first failure.
    test::setAttributes(chosen, FILE_ATTRIBUTE_READONLY);

    SaveProjectFiles(chosen, fallback, Saved);

    EXPECT_EQ(tree.read("projects/mine.KVL"), Old);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Old);
    test::setAttributes(chosen, FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsSaveProject, AHiddenFileIsReplacedWholeAndStaysHiddenWithNothingLeftBeside) {
    test::TempTree tree;
    const std::string chosen = tree.file("projects/mine.KVL", Old, test::timeAt(1'600'000'000));
    const std::string fallback = tree.file("app/Korvalinde.KVL", Old, test::timeAt(1'600'000'000));
    test::setAttributes(chosen, FILE_ATTRIBUTE_HIDDEN);

    SaveProjectFiles(chosen, fallback, Saved);

    EXPECT_EQ(tree.read("projects/mine.KVL"), Saved);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
    // The mask ignores other bits, such as the archive bit that Windows sets on files that are
    // written.
    EXPECT_EQ(test::attributesOf(chosen) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(test::namesIn(tree.path("projects")), std::vector<std::string>{"mine.KVL"});
    EXPECT_EQ(test::namesIn(tree.path("app")), std::vector<std::string>{"Korvalinde.KVL"});
}

TEST(WindowsSaveProject, AChosenFileHeldOpenByAnotherProgramLeavesBothFilesAsTheyWere) {
    test::TempTree tree;
    const std::string chosen = tree.file("projects/mine.KVL", Old, test::timeAt(1'600'000'000));
    const std::string fallback = tree.file("app/Korvalinde.KVL", Old, test::timeAt(1'600'000'000));
    test::HeldOpen held(chosen);
    // Without the hold the save would simply succeed, and the checks below would say nothing about
    // a file in use.
    ASSERT_TRUE(held.held());

    SaveProjectFiles(chosen, fallback, Saved);

    // Let go before reading back, so that the hold cannot get in the way of the test's own reads.
    held.release();
    EXPECT_EQ(tree.read("projects/mine.KVL"), Old);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Old);
    EXPECT_EQ(test::namesIn(tree.path("projects")), std::vector<std::string>{"mine.KVL"});
}

} // namespace
} // namespace kvl
