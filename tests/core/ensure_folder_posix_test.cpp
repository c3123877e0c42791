/*
 * Checks how EnsureFolder treats symbolic links and very long paths on POSIX systems. A link below
 * the root blocks the way and leads to the prompt, while a root that is itself a link is accepted.
 * The table rows go through the shared expectEnsureFolder; the other tests call EnsureFolder
 * directly and require that the scripted desktop saw no message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "ensure_folder_cases.h"
#include "posix_tree_support.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

TEST(EnsureFolder, NothingIsMadeThroughALinkedFolder) {
    const EnsureFolderCase cases[] = {
        {"link to a folder outside the tree",
         [](const TempTree& t) {
             std::filesystem::create_directory_symlink(t.folder("outside"), t.path("target/a"));
         },
         "a/",
         {Answer::Cancel},
         false,
         false},
        {"folder below a linked folder",
         [](const TempTree& t) {
             // The folder behind the link really exists, so a lookup that followed the link would
             // wrongly succeed.
             t.folder("outside/b");
             std::filesystem::create_directory_symlink(t.path("outside"), t.path("target/a"));
         },
         "a/b/",
         {Answer::Retry, Answer::Cancel},
         false,
         false},
    };
    for (const EnsureFolderCase& row : cases)
        expectEnsureFolder(row);
}

TEST(EnsureFolder, RootThatIsALinkCounts) {
    TempTree tree;
    tree.folder("real/a");
    std::filesystem::create_directory_symlink(tree.path("real"), tree.path("root-link"));
    std::string root = tree.path("root-link") + "/";
    ScriptedDesktop desktop;

    EXPECT_TRUE(EnsureFolder(root, root, desktop));
    EXPECT_TRUE(EnsureFolder(root, root + "a/", desktop));
    EXPECT_TRUE(EnsureFolder(root, root + "b/", desktop));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(tree.path("real/b")));
}

TEST(EnsureFolder, PathsBeyondTheSystemLimitAreCreatedOneFolderAtATime) {
    TempTree tree;
    std::string root = tree.folder("target") + "/";
    const std::string name(200, 'd');
    std::string relative;
    ScriptedDesktop desktop;
    // A turn adds 201 bytes, a 200-letter name and its slash, and makes just that one level.
    while (root.size() + relative.size() <= 5000) {
        relative += name + "/";
        ASSERT_TRUE(EnsureFolder(root, root + relative, desktop)) << relative.size();
    }
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(fs::folderBelowExists(root, relative));
    EXPECT_GT((root + relative).size(), 4096u);
    // Emptied from an open descriptor, because the deepest path is longer than one system call
    // accepts.
    int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    removeContents(top);
    ::close(top);
}

} // namespace
} // namespace kvl::test
