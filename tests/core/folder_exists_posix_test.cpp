/*
 * Compares FolderExists with what chdir itself answers, for folders, links and names whose answer
 * hangs on POSIX permissions and limits. The first test walks a table of paths and asks both ways,
 * checking in between that FolderExists left the current folder alone. The second builds a path
 * too long for a single system call, where the two answers must differ: chdir fails, yet the
 * folder is there and FolderExists has to say so.
 */
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/roots.h"
#include "faults/real_faults.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

// Empty when the current folder cannot be told, for instance because its path does not fit the
// buffer.
std::string currentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The question asked the old way: make the path current, then go back.
int chdirAnswer(const std::string& path) {
    // A descriptor finds the way back without a path. O_PATH asks for no read permission on the
    // folder, so this also works from one that cannot be listed.
    int back = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool entered = !path.empty() && ::chdir(path.c_str()) == 0;
    if (entered) {
        // Failing to return would leave the later rows and tests in the wrong folder, so it is
        // reported here.
        EXPECT_EQ(::fchdir(back), 0);
    }
    ::close(back);
    return entered ? 1 : 0;
}

TEST(FolderExists, PermissionsAndLinksAnswerAsEnteringTheFolderWould) {
    test::TempTree tree;
    tree.folder("open");
    tree.folder("closed/inner");
    tree.folder("enter only");
    tree.file("file.txt", "x", test::timeAt(1'600'000'000));
    ASSERT_EQ(::symlink(tree.path("open").c_str(), tree.path("to folder").c_str()), 0);
    ASSERT_EQ(::symlink(tree.path("file.txt").c_str(), tree.path("to file").c_str()), 0);
    ASSERT_EQ(::symlink(tree.path("gone").c_str(), tree.path("dangling").c_str()), 0);
    // 0600 lets the owner list the folder but not enter it, and 0100 the reverse. Entering needs
    // the execute bit alone.
    ASSERT_EQ(::chmod(tree.path("closed").c_str(), 0600), 0);
    ASSERT_EQ(::chmod(tree.path("enter only").c_str(), 0100), 0);
    // Dropped only after the tree is ready. With its file capabilities root passes permission
    // checks, and the folder with mode 0600 could be entered after all.
    test::faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());

    struct Row {
        const char* name;
        std::string path;
        int answer;
    };
    // The folder closed/inner has ordinary permissions itself, but any path to it leads through
    // closed, which refuses the search. Links answer for what they point to.
    const Row rows[] = {
        {"a folder that may not be entered", tree.path("closed"), 0},
        {"a folder below one that may not be entered", tree.path("closed/inner"), 0},
        {"a folder that may be entered but not listed", tree.path("enter only"), 1},
        {"a link to a folder", tree.path("to folder"), 1},
        {"a link to a file", tree.path("to file"), 0},
        {"a dangling link", tree.path("dangling"), 0},
        {"a name longer than any file system allows", tree.path(std::string(NAME_MAX + 1, 'n')), 0},
    };
    const std::string before = currentFolder();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FolderExists(row.path), row.answer);
        // Looked at before chdirAnswer runs, since that one does change the current folder for a
        // moment.
        EXPECT_EQ(currentFolder(), before);
        EXPECT_EQ(chdirAnswer(row.path), row.answer) << "the row disagrees with entering the folder";
    }
}

// Folders nested deeper than PATH_MAX, made and removed relative to each other.
class DeepFolder {
public:
    // Goes down one level at a time, making and opening each folder from the descriptor of the one
    // above, so no call ever gets the long path. That path is only put together as text for
    // path().
    DeepFolder(const std::string& root, int depth) : root_(root), name_(200, 'd'), depth_(depth) {
        path_ = root;
        int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < depth && fd >= 0; ++i) {
            ::mkdirat(fd, name_.c_str(), 0755);
            int next = ::openat(fd, name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            path_ += "/" + name_;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Removes the deepest folder first, as only an empty one can be removed. Each round walks down
    // again from the root: for level 25 it opens 24 folders below the root and removes the 25th
    // from there.
    ~DeepFolder() {
        for (int level = depth_; level > 0; --level) {
            int fd = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            for (int i = 1; i < level && fd >= 0; ++i) {
                int next = ::openat(fd, name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                ::close(fd);
                fd = next;
            }
            if (fd >= 0) {
                ::unlinkat(fd, name_.c_str(), AT_REMOVEDIR);
                ::close(fd);
            }
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string root_;
    std::string name_;
    int depth_;
    std::string path_;
};

TEST(FolderExists, APathBeyondPathMaxIsEnteredAsTheWalkOpensIt) {
    test::TempTree tree;
    // 25 levels of 200 letters and a slash add 25 × 201 = 5,025 bytes to the root, past the 4,096
    // of PATH_MAX on Linux.
    DeepFolder deep(tree.root(), 25);
    ASSERT_GT(deep.path().size(), static_cast<std::size_t>(PATH_MAX));
    // Shows that the path really is too long for one call; otherwise the next expectation would
    // prove nothing.
    ASSERT_EQ(chdirAnswer(deep.path()), 0) << "entering it in one call should fail";
    const std::string before = currentFolder();
    EXPECT_EQ(FolderExists(deep.path()), 1);
    EXPECT_EQ(FolderExists(deep.path() + "/missing"), 0);
    EXPECT_EQ(currentFolder(), before);
}

} // namespace
} // namespace kvl
