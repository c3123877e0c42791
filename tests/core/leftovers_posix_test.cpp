// A kill between the finished copy's temporary name and its rename leaves that name; the next update removes
// it, and nothing that merely looks like it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "faults/fault_control.h"
#include "faults/real_faults.h"
#include "posix_tree_support.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

bool isLeftoverName(const std::string& name) {
    // regex_match takes the whole name, and the digits must be lower case:
    // .kvl-0123456789ABCDEF.tmp fails, and so does .kvl-123.tmp with three digits instead of
    // sixteen.
    static const std::regex pattern(R"(\.kvl-[0-9a-f]{16}\.tmp)");
    return std::regex_match(name, pattern);
}

std::vector<std::string> leftoversIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : namesIn(folder))
        if (isLeftoverName(name))
            found.push_back(name);
    return found;
}

// Runs an update in a child that the shim kills at the rename over dst/f; answers how the child ended.
int updateKilledAtTheRename(const Trees& trees, bool named) {
    pid_t child = ::fork();
    if (child == 0) {
        // Refusing O_TMPFILE makes the copy go through a file that has a name from the start.
        // Without this fault the copy is written unnamed and gets its temporary name only once
        // finished.
        if (named)
            faults::arm("openat", "O_TMPFILE", kvl_fault_fail, EOPNOTSUPP);
        faults::arm("renameat", "f", kvl_fault_kill);
        RecordingWindow window;
        ScriptedDesktop desktop;
        // If the armed rename never comes, the child reaches _exit(0), and the caller sees a
        // normal exit instead of SIGKILL. _exit runs no destructors, so the Trees inherited
        // through fork is not torn down here.
        UpdateTree({.roots = trees.roots, .window = window, .prompt = desktop, .readers = trees.readers});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(Leftovers, AKillAtTheRenameLeavesANameTheNextUpdateRemoves) {
    ASSERT_TRUE(faults::shimLoaded());
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "through a temporary file" : "through an unnamed file");
        Trees trees;
        trees.tree.file("src/f", "new", New);
        trees.tree.file("dst/f", "old", Old);
        // Each misses the pattern in one way: upper-case digits, upper-case extension, too few
        // digits. leftoversIn therefore does not count them, and the update must keep them.
        const std::vector<std::string> usersOwn = {".kvl-0123456789ABCDEF.tmp", ".kvl-0123456789abcdef.TMP",
                                                   ".kvl-123.tmp"};
        for (const std::string& name : usersOwn)
            trees.tree.file("dst/" + name, "the user's", Old);

        int status = updateKilledAtTheRename(trees, named);
        // SIGKILL cannot be caught, so the child had no chance to tidy up after itself.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the kill did not come: " << status;
        std::vector<std::string> left = leftoversIn(trees.tree.path("dst"));
        ASSERT_EQ(left.size(), 1u) << "the kill left the finished copy under its temporary name";
        EXPECT_EQ(trees.tree.read("dst/" + left[0]), "new");
        EXPECT_EQ(trees.tree.read("dst/f"), "old") << "the old target is intact";

        trees.update();

        // One line for the copy and none for the leftover: a removal that succeeds is silent.
        EXPECT_EQ(trees.window.lines(), std::vector<std::string>{line("√更新正确 ", trees.source("f"))});
        std::vector<std::string> expected = usersOwn;
        expected.push_back("f");
        // The vectors are compared position by position, so f has to stand in sorted order among
        // the user's names.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(trees.tree.path("dst")), expected);
        EXPECT_EQ(trees.tree.read("dst/f"), "new");
        for (const std::string& name : usersOwn)
            EXPECT_EQ(trees.tree.read("dst/" + name), "the user's") << name;
    }
}

// An update into dst stopped (SIGSTOP) in the middle of copying sub/big under a temporary name, while an
// update into dst/sub begins: the inner one must pass the outer one's temporary by.
TEST(Leftovers, TheTemporaryOfAnUpdateStillGoingInAnotherProcessIsLeftToIt) {
    ASSERT_TRUE(faults::shimLoaded());
    Trees trees;
    const std::string big(1024 * 1024, 'b');
    trees.tree.file("src/sub/big", big, New);
    pid_t outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        // An unnamed file would give the inner update nothing to find in dst/sub, so the copy is
        // forced through a named one.
        faults::arm("openat", "O_TMPFILE", kvl_fault_fail, EOPNOTSUPP);
        faults::arm("copy_file_range", "dst/sub/.kvl-", kvl_fault_stop, 0, 0, 1);
        trees.update();
        ::_exit(trees.window.lines() == std::vector<std::string>{line("√更新正确 ", trees.source("sub/big"))}
                    ? 0
                    : 1);
    }
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child too; without it this would wait forever,
    // since the outer update cannot exit until SIGCONT.
    ASSERT_EQ(::waitpid(outer, &status, WUNTRACED), outer);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the outer update did not reach its copy";
    const std::vector<std::string> outersOwn = leftoversIn(trees.tree.path("dst/sub"));
    ASSERT_EQ(outersOwn.size(), 1u);

    // The roots move down one level, so the inner update walks dst/sub itself and reports the file
    // as big, not sub/big. The outer process keeps its own copy of the roots from the fork.
    trees.roots = {NormalizeFolder(trees.tree.path("src/sub")), NormalizeFolder(trees.tree.path("dst/sub"))};
    trees.update();

    EXPECT_EQ(trees.window.lines(), std::vector<std::string>{line("√更新正确 ", trees.source("big"))});
    EXPECT_EQ(leftoversIn(trees.tree.path("dst/sub")), outersOwn);
    // The outer update now finishes over the big that the inner one has put in place. Its
    // expectations cannot reach this process's test result, so its exit code carries them: 0 only
    // if it showed exactly its one line.
    ASSERT_EQ(::kill(outer, SIGCONT), 0);
    ASSERT_EQ(::waitpid(outer, &status, 0), outer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the outer update's copy failed: " << status;
    EXPECT_EQ(namesIn(trees.tree.path("dst/sub")), std::vector<std::string>{"big"});
    EXPECT_EQ(trees.tree.read("dst/sub/big"), big);

    // Once its process is gone, what it left is a leftover like any other.
    const std::string leftover = outersOwn[0];
    // The very name that was spared above is used again, so the only thing that has changed is
    // that its process has ended and been waited for.
    trees.tree.file("dst/sub/" + leftover, "cut short", New);
    trees.desktop.answer(Answer::Ok);
    trees.update();
    EXPECT_EQ(namesIn(trees.tree.path("dst/sub")), std::vector<std::string>{"big"});
}

TEST(Leftovers, ALinkIsNeverRemovedNorFollowed) {
    Trees trees;
    // The name fits the pattern exactly, so only its being a link can save it.
    const std::string name = ".kvl-0123456789abcdef.tmp";
    trees.tree.file("src/f", "same", Old);
    trees.tree.file("dst/f", "same", Old);
    std::string outside = trees.tree.file("outside/precious", "precious", Old);
    makeLink(outside, trees.target(name));
    makeLink(trees.tree.path("outside"), trees.target(".kvl-00000000000000aa.tmp"));
    trees.desktop.answer(Answer::Ok);

    trees.update();

    EXPECT_TRUE(trees.window.lines().empty());
    // is_symlink looks at the link itself; an existence check would follow it and say nothing
    // about whether the link survived.
    EXPECT_TRUE(std::filesystem::is_symlink(trees.target(name)));
    EXPECT_TRUE(std::filesystem::is_symlink(trees.target(".kvl-00000000000000aa.tmp")));
    EXPECT_EQ(trees.tree.read("outside/precious"), "precious");
}

TEST(Leftovers, ALeftoverThatCannotBeRemovedIsALine) {
    Trees trees;
    const std::string name = ".kvl-0123456789abcdef.tmp";
    trees.tree.file("src/f", "new", New);
    trees.tree.file("dst/f", "old", Old);
    trees.tree.file("dst/" + name, "cut short", New);
    // An immutable file cannot be unlinked, even by root, which makes the removal fail while the
    // rest of the folder stays writable.
    faults::Immutable frozen(trees.target(name));
    ASSERT_TRUE(frozen.set());

    trees.update();
    // Cleared before the expectations, since the temporary tree could not be deleted with the file
    // still immutable.
    frozen.clear();

    // The failed removal is reported ahead of the copy and does not keep f from being updated.
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{"×临时文件无法删除!!! " + trees.target(name),
                                                              line("√更新正确 ", trees.source("f"))}));
    EXPECT_EQ(trees.tree.read("dst/f"), "new");
}

} // namespace
} // namespace kvl::test
