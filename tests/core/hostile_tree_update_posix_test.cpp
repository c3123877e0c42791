/*
 * Runs updates over trees that a POSIX system lets go wrong: links where files or folders should
 * be, folders that are forbidden or change during the run, odd and overlong names, and targets
 * that cannot be written. Each test builds its trees in Trees, queues the answers to the prompts
 * it expects, runs the update and then compares prompts, report lines and what is on disk. Faults
 * in the middle of a run come from an interposed shim or from real mounts and permissions, so
 * several tests first assert that these are in place.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "copy_test_support.h"
#include "faults/fault_control.h"
#include "faults/real_faults.h"
#include "posix_tree_support.h"
#include "update_fixture.h"
#include "walk_faults_posix.h"

namespace kvl::test {
namespace {

// Both carry a few nanoseconds, so a copy that drops the fraction is noticed where times are
// compared.
const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

TEST(HostileUpdate, LinkAtATargetFileIsReplacedAndWhatItPointsToKept) {
    Trees trees;
    trees.tree.file("src/a.txt", "new", New);
    std::string outside = trees.tree.file("outside/a.txt", "outside", Old);
    // The target name exists only as a link to an older file, so the update has a reason to copy
    // over it.
    std::filesystem::create_symlink(outside, trees.target("a.txt"));

    trees.update();

    EXPECT_EQ(trees.window.lines(), std::vector<std::string>{line("√更新正确 ", trees.source("a.txt"))});
    // The link itself gives way to a regular file. Writing through it would have changed the file
    // outside, whose contents and time are checked below.
    EXPECT_FALSE(std::filesystem::is_symlink(trees.target("a.txt")));
    EXPECT_EQ(trees.tree.read("dst/a.txt"), "new");
    EXPECT_EQ(trees.tree.read("outside/a.txt"), "outside");
    EXPECT_EQ(trees.tree.facts("outside/a.txt").modified, Old);
}

TEST(HostileUpdate, NothingIsCopiedThroughALinkedTargetFolder) {
    Trees trees;
    trees.tree.file("src/sub/a.txt", "new", New);
    trees.tree.file("src/sub/deeper/b.txt", "new", New);
    trees.tree.file("outside/a.txt", "outside", Old);
    trees.tree.folder("outside/deeper");
    // Everything under the target's sub now leads outside, to an older a.txt that an update
    // through the link would overwrite.
    std::filesystem::create_directory_symlink(trees.tree.path("outside"), trees.target("sub"));
    // Answers are used in the order they are queued: Retry brings the same prompt again, since the
    // link is still there, and Cancel gives the folder up.
    trees.desktop.answer(Answer::Retry);
    trees.desktop.answer(Answer::Cancel);

    trees.update();

    // Two prompts in all: the folder below the one given up is reported without asking again.
    ASSERT_EQ(trees.desktop.messages.size(), 2u);
    EXPECT_EQ(trees.desktop.messages[0].text, folderErrorText(trees.target("sub/")));
    EXPECT_EQ(trees.desktop.messages[1].text, folderErrorText(trees.target("sub/")));
    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{line("×目录未建立 ", trees.target("sub/")),
                                        line("×目录未建立 ", trees.target("sub/deeper/"))}));
    EXPECT_EQ(trees.tree.read("outside/a.txt"), "outside");
    // Shows that neither a temporary file nor a new folder was left outside.
    EXPECT_EQ(namesIn(trees.tree.path("outside")), (std::vector<std::string>{"a.txt", "deeper"}));
    EXPECT_TRUE(namesIn(trees.tree.path("outside/deeper")).empty());
}

// A source folder swapped for a link to a folder outside after its parent was listed: nothing of what the
// link leads to is copied, and the folder is one that could not be read.
// A target folder's permissions decide its prompts and lines as ever, whether or not it was listed ahead: one
// that cannot be entered is one that could not be made, one that cannot be listed keeps its leftovers, and
// one that cannot be written says so for its leftover before its copy.
TEST(HostileUpdate, TargetFoldersTheUserMayNotListEnterOrWriteGiveTheirPromptsAsEver) {
    // Static, so the lambdas in the table can use it without a capture.
    static const std::string leftover = ".kvl-00000000000000ab.tmp";
    // The source file and the target folder give the texts their paths.
    using Texts = std::function<std::vector<std::string>(const std::string& file, const std::string& folder)>;
    // One mode of the target folder with what the run must show for it. The expected texts are
    // functions because the paths in them are known only once the trees are made.
    struct Case {
        const char* name;
        mode_t mode;
        Answer answer; // to the one prompt, if any
        Texts prompts;
        Texts lines;
        bool leftoverKept;
        bool copied;
    };
    const Texts none = [](const std::string&, const std::string&) { return std::vector<std::string>{}; };
    const Texts copiedLine = [](const std::string& file, const std::string&) {
        return std::vector<std::string>{line("√更新正确 ", file)};
    };
    // Listing needs the read bit, entering the execute bit, and adding or removing names both
    // write and execute. So 0300 copies but cannot find the leftover, 0500 sees the leftover but
    // can neither remove it nor copy, and 0600 cannot reach anything inside.
    const std::vector<Case> cases = {
        {"all allowed", 0700, Answer::Ok, none, copiedLine, false, true},
        {"entered but not listed", 0300, Answer::Ok, none, copiedLine, true, true},
        {"listed and entered but not written", 0500, Answer::Ignore,
         [](const std::string&, const std::string&) {
             return std::vector<std::string>{copyErrorText("错误70#,没有访问权限")};
         },
         [](const std::string& file, const std::string& folder) {
             return std::vector<std::string>{line("×临时文件无法删除!!! ", folder + leftover),
                                             line("×更新出错!!! ", file)};
         },
         true, false},
        {"listed but not entered", 0600, Answer::Cancel,
         [](const std::string&, const std::string& folder) {
             return std::vector<std::string>{folderErrorText(folder)};
         },
         [](const std::string&, const std::string& folder) {
             return std::vector<std::string>{line("×目录未建立 ", folder)};
         },
         true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Trees trees;
        trees.tree.file("src/sub/a.txt", "new", New);
        trees.tree.file("dst/sub/a.txt", "old", Old);
        trees.tree.file("dst/sub/" + leftover, "left", Old);
        const std::string file = trees.source("sub/a.txt");
        const std::string folder = trees.target("sub/");
        const std::vector<std::string> prompts = row.prompts(file, folder);
        // Set only after the files are in place, as some of these modes would keep the test itself
        // from making them.
        ASSERT_EQ(::chmod(trees.target("sub").c_str(), row.mode), 0);
        // An answer is queued only when a prompt is expected.
        if (!prompts.empty())
            trees.desktop.answer(row.answer);
        {
            // Root would pass the permission checks otherwise, and every row would act like the
            // first. The block ends the object's life right after the run.
            faults::WithoutFileCapabilities dropped;
            ASSERT_TRUE(dropped.dropped());
            trees.update();
        }
        // The checks below read files inside the folder, which 0600 and 0300 would hinder.
        ASSERT_EQ(::chmod(trees.target("sub").c_str(), 0700), 0);

        std::vector<std::string> shown;
        for (const MessageBoxRequest& message : trees.desktop.messages)
            shown.push_back(message.text);
        EXPECT_EQ(shown, prompts);
        EXPECT_EQ(trees.window.lines(), row.lines(file, folder));
        // The leftover goes only where the folder could be both listed and written.
        EXPECT_EQ(trees.tree.exists("dst/sub/" + leftover), row.leftoverKept);
        EXPECT_EQ(trees.tree.read("dst/sub/a.txt"), row.copied ? "new" : "old");
    }
}

TEST(HostileUpdate, ASourceFolderSwappedForALinkIsNotWalkedInto) {
    ASSERT_TRUE(faults::shimLoaded());
    Trees trees;
    trees.tree.file("src/swapped/inside.txt", "inside", New);
    trees.tree.file("outside/secret.txt", "secret", New);
    // The target lacks the swapped folder, so anything found in it afterwards was put there by
    // this run.
    trees.tree.folder("dst");
    SwapAtOpen swap(trees.tree.path("src/swapped"), "swapped", trees.tree.path("outside"),
                    trees.tree.path("moved"));

    trees.update();

    // Without this the test could pass on a run that never met the link.
    EXPECT_TRUE(swap.swapped()) << "the folder was not swapped as the walk opened it";
    EXPECT_EQ(trees.window.lines(),
              std::vector<std::string>{line("×目录无法读取!!! ", trees.source("swapped/"))});
    // Neither the outside file nor the one moved away with the real folder may arrive at the
    // target.
    EXPECT_FALSE(std::filesystem::exists(trees.target("swapped/secret.txt")));
    EXPECT_FALSE(std::filesystem::exists(trees.target("swapped/inside.txt")));
    EXPECT_EQ(trees.tree.read("outside/secret.txt"), "secret");
}

// A queued folder that is gone as its turn comes, however it went, is one the run could not look into:
// neither run may then say that the trees agree.
TEST(HostileUpdate, AFolderGoneAsItsTurnComesGetsALineInBothRuns) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        std::function<void(const Trees&)> change;
    };
    // Four ways for a listed folder to be no folder at its turn. The last two leave something
    // under the old name, so it is not enough to see whether the name still exists.
    const std::vector<Case> cases = {
        {"renamed", [](const Trees& t) { std::filesystem::rename(t.source("gone"), t.source("moved")); }},
        {"removed", [](const Trees& t) { std::filesystem::remove_all(t.source("gone")); }},
        {"swapped for a link to a file",
         [](const Trees& t) {
             std::filesystem::remove_all(t.source("gone"));
             std::filesystem::create_symlink(t.source("z.txt"), t.source("gone"));
         }},
        {"swapped for a dangling link",
         [](const Trees& t) {
             std::filesystem::remove_all(t.source("gone"));
             std::filesystem::create_symlink(t.source("nowhere"), t.source("gone"));
         }},
    };
    for (const Case& row : cases) {
        // Check and update each get fresh trees, since a change uses up the ones it was made in.
        for (bool update : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (update ? ", update" : ", check"));
            Trees trees;
            // Both pairs agree, so the lost folder is the only thing to report, and a run that
            // missed it would say that all is the same.
            trees.tree.file("src/z.txt", "z", Old);
            trees.tree.file("dst/z.txt", "z", Old);
            trees.tree.file("src/gone/f.txt", "f", Old);
            trees.tree.file("dst/gone/f.txt", "f", Old);
            // The change runs as the walk opens the folder called gone, after the root's listing
            // has named it.
            ChangeAtOpen change("gone", [&] { row.change(trees); });

            update ? trees.update() : trees.check();

            EXPECT_TRUE(change.changed()) << "the folder was not changed as the walk opened it";
            EXPECT_EQ(trees.window.lines(),
                      std::vector<std::string>{line("×目录无法读取!!! ", trees.source("gone/"))});
            // The box saying the trees agree would show up here as a message.
            EXPECT_TRUE(trees.desktop.messages.empty());
            EXPECT_EQ(trees.tree.read("dst/z.txt"), "z");
        }
    }
}

// Each folder is made, opened and looked at from the one above it, on both sides: a chain four times as deep
// costs about four times the opens, whether the update makes it or finds it up to date.
TEST(HostileUpdate, AChainOfFoldersCostsOpensInProportionToItsDepth) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Opens {
        int made = 0;
        int upToDate = 0;
    };
    auto opensAt = [](int depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        Trees trees;
        makeChain(trees.tree.path("src"), depth, New);
        std::string chain;
        for (int level = 0; level < depth; ++level)
            chain += "d/";
        Opens opens;
        // The target is empty on the first run, so this count includes making the whole chain
        // there.
        opens.made = openatCalls([&] { trees.update(); });
        // Folders made on the way get no line of their own; only the file at the end does.
        EXPECT_EQ(trees.window.lines(),
                  std::vector<std::string>{line("√更新正确 ", trees.source(chain + "end.txt"))});
        // The second run finds nothing to do and ends with a box, which needs an answer.
        trees.desktop.answer(Answer::Ok);
        opens.upToDate = openatCalls([&] { trees.update(); });
        EXPECT_TRUE(trees.window.lines().empty());
        EXPECT_EQ(trees.desktop.messages.size(), 1u);
        removeChains(trees.tree);
        return opens;
    };
    const Opens shallow = opensAt(1000);
    const Opens deep = opensAt(4000);
    for (auto [name, atShallow, atDeep] : {std::tuple{"made", shallow.made, deep.made},
                                           std::tuple{"up to date", shallow.upToDate, deep.upToDate}}) {
        SCOPED_TRACE(name);
        // The upper limits alone would also hold if no call had been counted.
        EXPECT_GE(atDeep, 4000) << "the shim saw too few opens to have counted them";
        EXPECT_LE(atDeep, 4 * atShallow + 100) << atShallow << " opens at 1,000 deep";
        // At most 24,000 opens for 4,000 levels, on both sides and for making and looking alike.
        EXPECT_LE(atDeep, 6 * 4000) << "more than six opens a folder";
    }
}

// Shared with the two functions below, which are passed as plain function pointers and so cannot
// capture the path.
std::string changingSource;

// Appending changes the length as well as the time.
void growSource() {
    std::FILE* file = std::fopen(changingSource.c_str(), "ab");
    std::fputs("grown", file);
    std::fclose(file);
}

// Mode r+b overwrites the first nine bytes and does not shorten the file. The length stays at
// 204,800, so a comparison of sizes alone would miss this change.
void rewriteSourceInPlace() {
    std::FILE* file = std::fopen(changingSource.c_str(), "r+b");
    std::fputs("REWRITTEN", file);
    std::fclose(file);
}

TEST(HostileUpdate, ASourceChangedWhileCopiedFailsTheCopyAndRetryCopiesItAgain) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        void (*change)();
    };
    for (const Case row : {Case{"grows", growSource}, Case{"rewritten in place", rewriteSourceInPlace}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        // The run's own copy, as the only one: with readers about, a copy made ahead would meet the change
        // first, and the run would then copy anew.
        trees.readers = 1;
        changingSource = trees.tree.file("src/a.txt", std::string(200 * 1024, 'a'), New);
        trees.tree.file("dst/a.txt", "old", Old);
        faults::setHook(row.change);
        // From here on a copy_file_range into the target runs the hook, which changes the source
        // in the middle of the copy.
        faults::arm("copy_file_range", trees.target(""), kvl_fault_hook);
        // The function runs while the prompt is up, so it sees the disk as it is between the
        // failed copy and the retry.
        trees.desktop.answer(Answer::Retry, [&] {
            EXPECT_EQ(faults::fired("copy_file_range"), 1);
            // Disarmed so that the source holds still for the retry.
            faults::disarm();
            // A failed copy must not have touched the old target.
            EXPECT_EQ(trees.tree.read("dst/a.txt"), "old");
            // The run's own lock, and no temporary.
            EXPECT_EQ(namesIn(trees.tree.path("dst")),
                      (std::vector<std::string>{".korvalinde-lock", "a.txt"}));
        });

        trees.update();

        ASSERT_EQ(trees.desktop.messages.size(), 1u);
        EXPECT_EQ(trees.desktop.messages[0].text, copyErrorText("错误1000#,源文件在复制过程中被改动"));
        EXPECT_EQ(trees.window.lines(), std::vector<std::string>{line("√更新正确 ", trees.source("a.txt"))});
        // Compared with the source as it is now: the retry has to copy the changed contents and
        // time, not those the run first saw.
        EXPECT_EQ(trees.tree.read("dst/a.txt"), trees.tree.read("src/a.txt"));
        EXPECT_EQ(trees.tree.facts("dst/a.txt").modified, trees.tree.facts("src/a.txt").modified);
    }
}

TEST(HostileUpdate, OddNamesAreCopiedByTheirBytesAndShownEscaped) {
    Trees trees;
    // 255 bytes leave no room in the name for anything more, so a temporary name made by adding to
    // it would fail.
    std::vector<std::string> names = {"\xff\xfe not utf-8", "blank at the end ", "line\nfeed",
                                      "carriage\rreturn",   "中文名.txt",        std::string(255, 'n')};
    // Only names with bad UTF-8 or control characters are shown differently. Blanks at the end and
    // Chinese characters stay as they are.
    const std::map<std::string, std::string> shown = {{"\xff\xfe not utf-8", "\\xff\\xfe not utf-8"},
                                                      {"line\nfeed", "line\\nfeed"},
                                                      {"carriage\rreturn", "carriage\\rreturn"}};
    for (const std::string& name : names)
        trees.tree.file("src/" + name, "bytes of " + name, New);
    // One target exists already, so replacing is covered as well as creating.
    trees.tree.file("dst/中文名.txt", "old", Old);

    trees.update();

    // The lines come in the order of fs::nameLess on the raw names, not on their escaped form, so
    // sorting happens before the names are swapped for what is shown.
    std::sort(names.begin(), names.end(), fs::nameLess);
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(line("√更新正确 ", trees.source(shown.contains(name) ? shown.at(name) : name)));
    EXPECT_EQ(trees.window.lines(), expected);
    for (const std::string& name : names)
        EXPECT_EQ(trees.tree.read("dst/" + name), "bytes of " + name);
    // Six names in and six out: no second file under a changed spelling, and no temporary.
    EXPECT_EQ(namesIn(trees.tree.path("dst")).size(), names.size());
}

TEST(HostileUpdate, PathsBeyondTheSystemLimitAreCreatedAndCopied) {
    Trees trees;
    const std::string level(200, 'd');
    std::string relative;
    // Adds levels of 201 bytes until the target path has more than 4,200, past the Linux limit of
    // 4,096 for a path in one call.
    while ((trees.roots.TargetRoot + relative).size() <= 4200)
        relative += level + "/";
    int source = ::open(trees.tree.path("src").c_str(), O_RDONLY | O_DIRECTORY);
    // Makes one folder per round from the descriptor of its parent. The offset moves by a name and
    // its slash, so the rounds match the levels in the text.
    for (std::size_t start = 0; start < relative.size(); start += level.size() + 1) {
        ASSERT_EQ(::mkdirat(source, level.c_str(), 0755), 0);
        int below = ::openat(source, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(source);
        source = below;
    }
    int file = ::openat(source, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "deep", 4), 4);
    ::close(file);
    ::close(source);

    trees.update();

    EXPECT_EQ(trees.window.lines(),
              std::vector<std::string>{line("√更新正确 ", trees.source(relative + "deep.txt"))});
    EXPECT_TRUE(trees.desktop.messages.empty());
    fs::FileFacts facts;
    // The full path goes to readFacts on purpose: the fs layer must cope with it where a single
    // system call would not.
    EXPECT_EQ(fs::readFacts(trees.target(relative + "deep.txt"), facts), 0);
    EXPECT_EQ(facts.length, 4u);
    EXPECT_GT(trees.target(relative).size(), 4096u);
    // Both trees are emptied through descriptors, as their deep paths are too long to be passed
    // whole.
    for (const char* root : {"src", "dst"}) {
        int top = ::open(trees.tree.path(root).c_str(), O_RDONLY | O_DIRECTORY);
        removeContents(top);
        ::close(top);
    }
}

// A target that cannot take the copies: the mapped prompt, Abort ends the run, nothing is half-written.
TEST(HostileUpdate, ReadOnlyAndFullTargetsAbortCleanly) {
    // Keeps the mounts made below out of the rest of the system.
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    struct Case {
        const char* name;
        std::string_view firstLine;
        bool readOnly;
    };
    for (const Case row : {Case{"read-only file system", "错误70#,没有访问权限", true},
                           Case{"full", "错误61#,磁盘已满", false}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        // Made after the tree, so that it is unmounted before the tree is removed.
        std::unique_ptr<faults::TinyTmpfs> tiny;
        if (!row.readOnly) {
            // Mounted before the target file is written, because a mount hides what the folder
            // held.
            tiny = std::make_unique<faults::TinyTmpfs>(trees.tree.path("dst"), "256k");
            ASSERT_TRUE(tiny->mounted());
        }
        trees.tree.file("dst/a.txt", "old a", Old);
        trees.tree.file("src/a.txt", std::string(1024 * 1024, 'a'), New);
        trees.tree.file("src/b.txt", "b", New);
        // Declared last, so the read-only mount is released before the tmpfs and the tree.
        std::unique_ptr<faults::ReadOnlyBind> readOnly;
        if (row.readOnly) {
            // Only now, with the old target file in place, since nothing can be written there
            // afterwards.
            readOnly = std::make_unique<faults::ReadOnlyBind>(trees.tree.path("dst"));
            ASSERT_TRUE(readOnly->mounted());
        } else {
            // Makes sure that 1 MiB really fails with ENOSPC on the 256k file system, so the
            // prompt below has the cause the row names.
            ASSERT_TRUE(writingFailsWith(trees.tree.path("dst"), 1024 * 1024, ENOSPC));
        }
        trees.desktop.answer(Answer::Abort);

        trees.update();

        ASSERT_EQ(trees.desktop.messages.size(), 1u);
        EXPECT_EQ(trees.desktop.messages[0].text, copyErrorText(row.firstLine));
        // Abort ends the run at the first file: b.txt gets no line, though it would have been
        // next.
        EXPECT_EQ(
            trees.window.lines(),
            (std::vector<std::string>{line("×更新出错,中断!!! ", trees.source("a.txt")), "!!用户中断!!"}));
        // The old target keeps its contents and time, so the failed copy was never written over
        // it.
        EXPECT_EQ(trees.tree.read("dst/a.txt"), "old a");
        EXPECT_EQ(trees.tree.facts("dst/a.txt").modified, Old);
        // No part of the copy, no lock and no b.txt remain.
        EXPECT_EQ(namesIn(trees.tree.path("dst")), std::vector<std::string>{"a.txt"});
    }
}

} // namespace
} // namespace kvl::test
