/*
 * Checks when EnsureFolder makes a folder, when it prompts and how the answers steer it. A table
 * covers the plain cases through expectEnsureFolder; two further tests let a scripted answer
 * change the disk while the prompt is open, so that the retry meets a different state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "ensure_folder_cases.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

TEST(EnsureFolder, CreatesOrPromptsAsTheCaseDemands) {
    const EnsureFolderCase cases[] = {
        {"existing folder", [](const TempTree& t) { t.folder("target/a"); }, "a/", {}, true, true},
        {"missing folder is created", [](const TempTree&) {}, "a/", {}, true, true},
        {"the root itself", [](const TempTree&) {}, "", {}, true, true},
        {"name blocked by a file, Retry twice then Cancel",
         [](const TempTree& t) { t.file("target/a", "x", timeAt(1)); },
         "a/",
         {Answer::Retry, Answer::Retry, Answer::Cancel},
         false,
         false},
        {"parent missing", [](const TempTree&) {}, "a/b/", {Answer::Cancel}, false, false},
    };
    for (const EnsureFolderCase& row : cases)
        expectEnsureFolder(row);
}

TEST(EnsureFolder, AFileInTheWayAsksUntilItIsGoneThenTheFolderIsMade) {
    TempTree tree;
    const std::string root = tree.folder("target") + fs::FolderSeparator;
    const std::string blocker = tree.file("target/new", "x", timeAt(1));
    const std::string path = root + "new" + fs::FolderSeparator;
    ScriptedDesktop desktop;
    desktop.answer(Answer::Retry);
    // The file goes during the second prompt, so the third attempt makes the folder: two failures,
    // two messages.
    desktop.answer(Answer::Retry, [&] { ASSERT_TRUE(std::filesystem::remove(blocker)); });

    EXPECT_TRUE(EnsureFolder(root, path, desktop));
    ASSERT_EQ(desktop.messages.size(), 2u);
    // Both prompts name the wanted folder, with its closing separator, and not the file in its
    // way.
    EXPECT_EQ(desktop.messages[0].text, folderErrorText(path));
    EXPECT_EQ(desktop.messages[1].text, folderErrorText(path));
    EXPECT_TRUE(std::filesystem::is_directory(tree.path("target/new")));
    EXPECT_TRUE(EnsureFolder(root, path, desktop));
    EXPECT_EQ(desktop.messages.size(), 2u) << "an existing folder asks nothing";
}

TEST(EnsureFolder, RetryAfterTheUserPutAFolderInTheFilesPlaceAsksNoMore) {
    TempTree tree;
    const std::string root = tree.folder("target") + fs::FolderSeparator;
    const std::string blocker = tree.file("target/new", "x", timeAt(1));
    const std::string path = root + "new" + fs::FolderSeparator;
    ScriptedDesktop desktop;
    desktop.answer(Answer::Retry, [&] {
        ASSERT_TRUE(std::filesystem::remove(blocker));
        // Writing this file brings its parent folder back, so the retry finds a folder where the
        // file was.
        tree.file("target/new/made by the user", "u", timeAt(1));
    });

    EXPECT_TRUE(EnsureFolder(root, path, desktop));
    EXPECT_EQ(desktop.messages.size(), 1u);
    // The user's file is still there: the retry takes the folder as it stands.
    EXPECT_EQ(tree.read("target/new/made by the user"), "u");
}

} // namespace
} // namespace kvl::test
