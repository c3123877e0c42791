#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "copy_test_support.h"
#include "faults/fault_control.h"
#include "posix_tree_support.h"
#include "support/scoped_variable_posix.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);
const fs::FileTime Newer = timeAt(1'750'000'000, 3);

// The lengths of the files without a name that this process holds open in folder: the copies made ahead.
std::vector<std::uint64_t> unnamedFilesIn(const std::string& folder) {
    std::vector<std::uint64_t> lengths;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unreadable;
        std::string target = std::filesystem::read_symlink(it->path(), unreadable).string();
        struct stat facts {};
        if (!unreadable && target.starts_with(folder + "/") && target.ends_with(" (deleted)") &&
            ::stat(it->path().c_str(), &facts) == 0)
            lengths.push_back(static_cast<std::uint64_t>(facts.st_size));
    }
    return lengths;
}

// The run's second thread works on its own time: a test that needs a copy made ahead waits for it.
bool eventually(const std::function<bool()>& condition) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (condition())
            return true;
    return condition();
}

bool heldAhead(const Trees& trees, std::uint64_t length) {
    std::vector<std::uint64_t> held = unnamedFilesIn(trees.tree.path("dst"));
    return std::find(held.begin(), held.end(), length) != held.end();
}

// A folder of many missing files, f00 to f39 of lengths 100 to 139, whose second cannot be copied: a folder
// with contents holds its name. Its copy error prompt holds the run while the copies of later files are made
// ahead.
constexpr int Files = 40;
constexpr std::uint64_t LastLength = 100 + Files - 1;

std::string nameOf(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "f%02d", i);
    return name;
}

std::string bytesOf(int i, char fill = 'x') {
    return std::string(100 + static_cast<std::size_t>(i), fill);
}

void makeFolder(Trees& trees) {
    for (int i = 0; i < Files; ++i)
        trees.tree.file("src/" + nameOf(i), bytesOf(i), New);
    trees.tree.file("dst/f01/inside", "blocks the name", Old);
}

std::vector<std::string> linesWithSecondNotCopied(const Trees& trees) {
    std::vector<std::string> lines;
    for (int i = 0; i < Files; ++i)
        lines.push_back(line(i == 1 ? "×更新出错!!! " : "√更新正确 ", trees.source(nameOf(i))));
    return lines;
}

TEST(CopyAhead, ASourceChangedAfterItsCopyWasMadeAheadIsCopiedAnew) {
    struct Case {
        const char* name;
        fs::FileTime time;
        char fill;
    };
    for (const Case row : {Case{"new bytes and a new time", Newer, 'n'},
                           Case{"same length and time, other bytes", New, 'o'}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        makeFolder(trees);
        const std::string last = nameOf(Files - 1);
        trees.desktop.answer(Answer::Ignore, [&] {
            ASSERT_TRUE(eventually([&] { return heldAhead(trees, LastLength); }));
            trees.tree.file("src/" + last, bytesOf(Files - 1, row.fill), row.time);
        });

        trees.update();

        ASSERT_EQ(trees.desktop.messages.size(), 1u);
        EXPECT_EQ(trees.desktop.messages[0].text, copyErrorText("错误75#,路径/文件访问错误"));
        EXPECT_EQ(trees.window.lines(), linesWithSecondNotCopied(trees));
        EXPECT_EQ(trees.tree.read("dst/" + last), bytesOf(Files - 1, row.fill));
        EXPECT_EQ(trees.tree.facts("dst/" + last).modified, row.time);
        EXPECT_EQ(trees.tree.read("dst/" + nameOf(Files - 2)), bytesOf(Files - 2));
    }
}

TEST(CopyAhead, AbortLeavesOnlyWhatWasCopiedBeforeItAndNothingHeldOpen) {
    Trees trees;
    makeFolder(trees);
    trees.tree.file("src/later/g", "g", New);
    trees.desktop.answer(Answer::Abort,
                         [&] { ASSERT_TRUE(eventually([&] { return heldAhead(trees, LastLength); })); });

    trees.update();

    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{line("√更新正确 ", trees.source("f00")),
                                        line("×更新出错,中断!!! ", trees.source("f01")), "!!用户中断!!"}));
    EXPECT_EQ(namesIn(trees.tree.path("dst")), (std::vector<std::string>{"f00", "f01"}));
    EXPECT_EQ(namesIn(trees.tree.path("dst/f01")), std::vector<std::string>{"inside"});
    EXPECT_TRUE(unnamedFilesIn(trees.tree.path("dst")).empty());
}

// The replaced files are freed off the run's own thread, but none outlives the run.
TEST(CopyAhead, ReplacedTargetsAreAllLetGoByTheEndOfTheRun) {
    Trees trees;
    for (int i = 0; i < Files; ++i) {
        trees.tree.file("src/" + nameOf(i), bytesOf(i), New);
        trees.tree.file("dst/" + nameOf(i), "old", Old);
    }

    trees.update();

    EXPECT_TRUE(trees.desktop.messages.empty());
    for (int i = 0; i < Files; ++i)
        EXPECT_EQ(trees.tree.read("dst/" + nameOf(i)), bytesOf(i));
    EXPECT_TRUE(unnamedFilesIn(trees.tree.path("dst")).empty());
}

// Someone else's file at the name after its copy was made ahead: the run meets it as it would have without.
TEST(CopyAhead, ATargetMadeAfterItsCopyWasMadeAheadIsTreatedAsEver) {
    struct Case {
        const char* name;
        fs::FileTime time;
        mode_t mode;
        std::vector<Answer> furtherAnswers;
        const char* linePrefix;
        bool replaced;
    };
    const Case cases[] = {
        {"newer than the source", Newer, 0644, {}, "×旧文件,未更新 ", false},
        {"older and read-only, kept", Old, 0444, {Answer::Cancel}, "×更新出错!!! ", false},
        {"older and read-only, replaced", Old, 0444, {Answer::Ok}, "√更新正确 ", true},
        {"older", Old, 0644, {}, "√更新正确 ", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Trees trees;
        makeFolder(trees);
        const std::string last = nameOf(Files - 1);
        trees.desktop.answer(Answer::Ignore, [&] {
            ASSERT_TRUE(eventually([&] { return heldAhead(trees, LastLength); }));
            trees.tree.file("dst/" + last, "theirs", row.time);
            ASSERT_EQ(::chmod(trees.target(last).c_str(), row.mode), 0);
        });
        for (Answer answer : row.furtherAnswers)
            trees.desktop.answer(answer);

        trees.update();

        ASSERT_EQ(trees.desktop.messages.size(), 1 + row.furtherAnswers.size());
        if (!row.furtherAnswers.empty()) {
            expectAttributePrompt(trees.desktop.messages[1], trees.target(last));
        }
        std::vector<std::string> lines = linesWithSecondNotCopied(trees);
        lines.back() = line(row.linePrefix, trees.source(last));
        EXPECT_EQ(trees.window.lines(), lines);
        EXPECT_EQ(trees.tree.read("dst/" + last), row.replaced ? bytesOf(Files - 1) : "theirs");
        EXPECT_EQ(trees.tree.facts("dst/" + last).modified, row.replaced ? New : row.time);
        EXPECT_EQ(namesIn(trees.tree.path("dst")).size(), static_cast<std::size_t>(Files));
    }
}

// A link of a copy made ahead that fails is made again by the run's own copy, as ever: a failure once goes
// unseen, a lasting one brings the copy error prompt for that file, in its turn.
TEST(CopyAhead, ALinkThatFailsIsMadeAgainByTheRunsOwnCopy) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        int times;
    };
    for (const Case row : {Case{"once", 1}, Case{"until answered", 0}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        makeFolder(trees);
        const std::string last = nameOf(Files - 1);
        trees.desktop.answer(Answer::Ignore, [&] {
            ASSERT_TRUE(eventually([&] { return heldAhead(trees, LastLength); }));
            // The links of f02 to f38 first, one each.
            faults::arm("linkat", "AT_EMPTY_PATH", kvl_fault_fail, EIO, Files - 3, row.times);
        });
        if (row.times == 0)
            trees.desktop.answer(Answer::Retry, [] { faults::disarm(); });

        trees.update();
        const int fired = faults::fired("linkat");
        faults::disarm();

        EXPECT_EQ(fired, row.times == 0 ? 2 : 1);
        ASSERT_EQ(trees.desktop.messages.size(), row.times == 0 ? 2u : 1u);
        if (row.times == 0) {
            EXPECT_EQ(trees.desktop.messages[1].text, copyErrorText("错误57#,设备I/O错误"));
        }
        EXPECT_EQ(trees.window.lines(), linesWithSecondNotCopied(trees));
        EXPECT_EQ(trees.tree.read("dst/" + last), bytesOf(Files - 1));
        EXPECT_TRUE(unnamedFilesIn(trees.tree.path("dst")).empty());
    }
}

// A folder the run has made holds nothing of anyone else's, so its names are not looked at before a copy is
// placed there; a file put there meanwhile is met as ever, never replaced unseen.
TEST(CopyAhead, AFileMadeInAFolderTheRunMadeIsTreatedAsEver) {
    Trees trees;
    for (int i = 0; i < Files; ++i)
        trees.tree.file("src/sub/" + nameOf(i), bytesOf(i), New);
    const std::string last = "sub/" + nameOf(Files - 1);
    trees.desktop.onYield = [&](int yield) {
        if (yield == 1)
            trees.tree.file("dst/" + last, "theirs", Newer);
    };

    trees.update();

    std::vector<std::string> lines;
    for (int i = 0; i < Files; ++i)
        lines.push_back(
            line(i == Files - 1 ? "×旧文件,未更新 " : "√更新正确 ", trees.source("sub/" + nameOf(i))));
    EXPECT_EQ(trees.window.lines(), lines);
    EXPECT_EQ(trees.tree.read("dst/" + last), "theirs");
    EXPECT_EQ(trees.tree.read("dst/sub/" + nameOf(Files - 2)), bytesOf(Files - 2));
    EXPECT_TRUE(unnamedFilesIn(trees.tree.path("dst")).empty());
}

// A copy made ahead that fails: the run shows the failure when it comes to that file, as if its own copy had
// met it, unless the source has changed since; then the run copies it anew. The second file's prompt holds
// the run until the second thread has met the fault on the last file.
// Once, in the middle of the copy made ahead; the run's own copy is then left alone.
std::string rewrittenSource;
void rewriteSource() {
    std::string path = std::exchange(rewrittenSource, {});
    if (!path.empty())
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "rewritten";
}

TEST(CopyAhead, AFailureMetAheadIsShownWhenTheRunComesToItsFile) {
    struct Case {
        const char* name;
        int mode;
        bool prompt;
        std::string last;
    };
    const Case cases[] = {
        {"the source unchanged", kvl_fault_fail, true, bytesOf(Files - 1)},
        {"the source rewritten meanwhile", kvl_fault_hook, false, "rewritten"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Trees trees;
        makeFolder(trees);
        const std::string last = nameOf(Files - 1);
        rewrittenSource = trees.source(last);
        faults::setHook(rewriteSource);
        faults::arm("copy_file_range", trees.source(last), row.mode, EIO);
        int fired = 0;
        trees.desktop.answer(Answer::Ignore, [&] {
            ASSERT_TRUE(eventually([] { return faults::fired("copy_file_range") > 0; }));
        });
        if (row.prompt)
            trees.desktop.answer(Answer::Retry, [&] {
                fired = faults::fired("copy_file_range");
                faults::disarm();
            });

        trees.update();
        faults::disarm();

        if (row.prompt) {
            EXPECT_EQ(fired, 1) << "the run showed the failure met ahead, without a copy of its own";
        } else {
            EXPECT_TRUE(rewrittenSource.empty()) << "the source was rewritten in the copy made ahead";
        }
        ASSERT_EQ(trees.desktop.messages.size(), row.prompt ? 2u : 1u);
        if (row.prompt) {
            EXPECT_EQ(trees.desktop.messages[1].text, copyErrorText("错误57#,设备I/O错误"));
        }
        EXPECT_EQ(trees.window.lines(), linesWithSecondNotCopied(trees));
        EXPECT_EQ(trees.tree.read("dst/" + last), row.last);
        EXPECT_EQ(trees.tree.read("dst/" + nameOf(Files - 2)), bytesOf(Files - 2));
        EXPECT_TRUE(unnamedFilesIn(trees.tree.path("dst")).empty());
    }
}

// While one large file is copied, the large files after it in its folder are copied at the same time: the
// copy of the first is held, by the run's thread or a worker's, until the copy of the second has met its
// fault. The run shows that failure once, at its file, without a copy of its own, and the old target stays.
TEST(CopyAhead, TheLargeFilesAfterOneBeingCopiedAreCopiedMeanwhile) {
    Trees trees;
    const std::string first(3 * 1024 * 1024, 'a');
    const std::string second(3 * 1024 * 1024 + 1, 'b');
    const std::string third(3 * 1024 * 1024 + 2, 'c');
    trees.tree.file("src/big0", first, New);
    trees.tree.file("src/big1", second, New);
    trees.tree.file("dst/big1", "old", Old);
    trees.tree.file("src/big2", third, New);
    const std::string pause = trees.tree.path("paused");
    ScopedVariable pauseFile("KVL_FAULT_PAUSE", pause);
    faults::arm("copy_file_range", trees.source("big0"), kvl_fault_pause);
    faults::arm("copy_file_range", trees.source("big1"), kvl_fault_fail, EIO);
    bool metMeanwhile = false;
    std::thread releaser([&] {
        EXPECT_NE(faults::pausedThread(pause), 0);
        metMeanwhile = eventually([] { return faults::fired("copy_file_range") >= 2; });
        faults::resume(pause);
    });
    trees.desktop.answer(Answer::Ignore);

    trees.update();
    releaser.join();
    const int fired = faults::fired("copy_file_range");
    faults::disarm();

    EXPECT_TRUE(metMeanwhile) << "the second large file was not copied while the first was";
    EXPECT_EQ(fired, 2) << "the run copied the failed file again";
    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    expectCopyErrorPrompt(trees.desktop.messages[0], "错误57#,设备I/O错误");
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source("big0")),
                                                              line("×更新出错!!! ", trees.source("big1")),
                                                              line("√更新正确 ", trees.source("big2"))}));
    EXPECT_EQ(trees.tree.read("dst/big0"), first);
    EXPECT_EQ(trees.tree.read("dst/big1"), "old");
    EXPECT_EQ(trees.tree.facts("dst/big1").modified, Old);
    EXPECT_EQ(trees.tree.read("dst/big2"), third);
    EXPECT_TRUE(unnamedFilesIn(trees.tree.path("dst")).empty());
}

// The two steps of copyReplacing, as the run's second thread and the run use them.
struct Prepared {
    TempTree tree;
    fs::Folder source;
    fs::Folder target;
    fs::PreparedCopy copy;
    bool declined = false;

    Prepared() {
        tree.file("source/f", "source bytes", New);
        tree.folder("target");
        source = openFolder(tree.path("source"));
        target = openFolder(tree.path("target"));
    }
    fs::NativeError prepare() { return fs::prepareCopy(source, "f", target, copy, declined); }
};

TEST(PreparedCopy, IsNowhereInTheFolderUntilCommittedAndVanishesUnused) {
    {
        Prepared prepared;
        ASSERT_EQ(prepared.prepare(), 0);
        ASSERT_TRUE(prepared.copy.ready());
        EXPECT_TRUE(namesIn(prepared.tree.path("target")).empty());
        EXPECT_TRUE(prepared.copy.madeFrom(prepared.source, "f"));

        ASSERT_EQ(fs::commitCopy(prepared.copy, prepared.target, "f"), 0);

        EXPECT_FALSE(prepared.copy.ready());
        EXPECT_EQ(namesIn(prepared.tree.path("target")), std::vector<std::string>{"f"});
        EXPECT_EQ(prepared.tree.read("target/f"), "source bytes");
        EXPECT_EQ(prepared.tree.facts("target/f").modified, New);
        EXPECT_TRUE(unnamedFilesIn(prepared.tree.path("target")).empty());
    }
    Prepared unused;
    ASSERT_EQ(unused.prepare(), 0);
    EXPECT_EQ(unnamedFilesIn(unused.tree.path("target")).size(), 1u);
    unused.copy = fs::PreparedCopy();
    EXPECT_TRUE(unnamedFilesIn(unused.tree.path("target")).empty());
    EXPECT_TRUE(namesIn(unused.tree.path("target")).empty());
}

// The replaced file outlives its name while the copy holds it, and only so long: nothing else changes.
TEST(PreparedCopy, HoldsTheFileItReplacesUntilLetGo) {
    struct Case {
        const char* name;
        // Before the copy is made, and between making and committing it.
        std::function<void(const TempTree&)> before;
        std::function<void(const TempTree&)> meanwhile;
        std::vector<std::uint64_t> heldAfterCommit;
    };
    const Case cases[] = {
        {"an old file",
         [](const TempTree& t) { t.file("target/f", "old", Old); },
         [](const TempTree&) {},
         {3}},
        {"nothing at the name", [](const TempTree&) {}, [](const TempTree&) {}, {}},
        {"the old file replaced by another meanwhile",
         [](const TempTree& t) { t.file("target/f", "old", Old); },
         [](const TempTree& t) {
             t.file("target/g", "theirs!", Old);
             std::filesystem::rename(t.path("target/g"), t.path("target/f"));
         },
         // The one the commit replaced is freed at once.
         {3}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Prepared prepared;
        row.before(prepared.tree);
        ASSERT_EQ(prepared.prepare(), 0);
        fs::holdReplaced(prepared.copy, prepared.target, "f");
        EXPECT_EQ(prepared.copy.holdsReplaced(), !row.heldAfterCommit.empty());
        row.meanwhile(prepared.tree);

        ASSERT_EQ(fs::commitCopy(prepared.copy, prepared.target, "f"), 0);

        EXPECT_EQ(prepared.tree.read("target/f"), "source bytes");
        EXPECT_EQ(namesIn(prepared.tree.path("target")), std::vector<std::string>{"f"});
        std::vector<std::uint64_t> held = unnamedFilesIn(prepared.tree.path("target"));
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, row.heldAfterCommit);
        prepared.copy = fs::PreparedCopy();
        EXPECT_TRUE(unnamedFilesIn(prepared.tree.path("target")).empty());
    }
}

TEST(PreparedCopy, IsNoLongerMadeFromASourceTouchedInAnyWay) {
    struct Case {
        const char* name;
        std::function<void(const TempTree&)> touch;
    };
    const Case cases[] = {
        {"rewritten with the same bytes and time",
         [](const TempTree& t) { t.file("source/f", "source bytes", New); }},
        {"permissions changed", [](const TempTree& t) { ::chmod(t.path("source/f").c_str(), 0600); }},
        {"replaced by a copy with the same time",
         [](const TempTree& t) {
             t.file("source/g", "source bytes", New);
             std::filesystem::rename(t.path("source/g"), t.path("source/f"));
         }},
        {"removed", [](const TempTree& t) { std::filesystem::remove(t.path("source/f")); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Prepared prepared;
        ASSERT_EQ(prepared.prepare(), 0);
        // The change time has the kernel's clock tick; a change must not fall into the same tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        row.touch(prepared.tree);
        EXPECT_FALSE(prepared.copy.madeFrom(prepared.source, "f"));
    }
}

TEST(PreparedCopy, DeclinesWhatOnlyTheOrdinaryCopyCanDo) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        std::function<void(Prepared&)> cause;
    };
    const Case cases[] = {
        {"no file without a name here",
         [](Prepared&) { faults::arm("openat", "O_TMPFILE", kvl_fault_fail, EOPNOTSUPP); }},
        {"no descriptor left", [](Prepared&) { faults::arm("openat", "O_TMPFILE", kvl_fault_fail, EMFILE); }},
        {"the source cannot be opened",
         [](Prepared&) { faults::arm("openat", "f", kvl_fault_fail, EACCES); }},
        {"the disk full",
         [](Prepared& p) { faults::arm("copy_file_range", p.tree.path("target"), kvl_fault_fail, ENOSPC); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Prepared prepared;
        row.cause(prepared);
        fs::NativeError error = prepared.prepare();
        faults::disarm();
        EXPECT_NE(error, 0);
        EXPECT_TRUE(prepared.declined);
        EXPECT_FALSE(prepared.copy.ready());
        EXPECT_TRUE(namesIn(prepared.tree.path("target")).empty());
        EXPECT_TRUE(unnamedFilesIn(prepared.tree.path("target")).empty());
    }
    Prepared failing;
    faults::arm("copy_file_range", failing.tree.path("target"), kvl_fault_fail, EIO);
    EXPECT_EQ(failing.prepare(), EIO);
    faults::disarm();
    EXPECT_FALSE(failing.declined) << "a failure of the copy itself is the copy's to report";
    EXPECT_TRUE(unnamedFilesIn(failing.tree.path("target")).empty());
}

} // namespace
} // namespace kvl::test
