/*
 * Runs WalkTree over a small temporary tree and checks the order of its calls, its progress steps
 * and the way a run ends. A Fixture builds the tree and ties a recording window and a scripted
 * desktop into one RunContext; a test sets these up, makes the walk, then compares what they
 * recorded. Callbacks also act during the walk: a yield can stop the run or remove folders, and a
 * file action can add report lines. A run that reported nothing ends in a message box, so tests
 * that expect it script an answer first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/roots.h"
#include "core/walk.h"
#include "support/counted_yields.h"
#include "support/readers.h"
#include "support/recording_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

using Lines = std::vector<std::string>;

// Source tree: r1 r2 | a/a1 | a/x/x1 | b/b1, the target root empty.
struct Fixture {
    TempTree tree;
    // Declared before run, which is initialized from window and desktop; members are set up in
    // order of declaration.
    RecordingWindow window;
    ScriptedDesktop desktop;
    RunContext run{
        .roots = {}, .window = window, .prompt = desktop, .readers = testReaders(), .quietLimit = NeverQuiet};
    std::string S, T;

    Fixture() {
        // r2 is made before r1, so the expected visiting order is not simply the order of making.
        for (const char* name : {"src/r2", "src/r1", "src/a/a1", "src/a/x/x1", "src/b/b1"})
            tree.file(name, "x", timeAt(1));
        tree.folder("dst");
        // The tests append names directly to both roots, as in T + "a", so the normalized folders
        // have to end in a separator.
        run.roots = {NormalizeFolder(tree.path("src")), NormalizeFolder(tree.path("dst"))};
        S = run.roots.SourceRoot;
        T = run.roots.TargetRoot;
    }
    std::string sep() const { return std::string(1, fs::FolderSeparator); }
};

TEST(WalkTree, VisitsBreadthFirstWithTheHookBeforeEachFolderFiles) {
    Fixture f;
    // Nothing gets reported here, so the walk ends in the agree box, which takes this answer.
    f.desktop.answer(Answer::Ok);
    Lines events;
    f.desktop.onYield = [&](int) { events.push_back("yield"); };
    auto hook = [&](const std::string& TargetFolder, const TargetPlace& place) {
        events.push_back("hook " + TargetFolder);
        // Read ahead, the hook is handed that very folder; below the root, the folder above kept open.
        if (place.opened != nullptr) {
            EXPECT_EQ(place.opened->path(), TargetFolder);
        }
        if (TargetFolder != f.T) {
            EXPECT_NE(place.from, nullptr) << TargetFolder;
        }
        if (place.from != nullptr) {
            // The two parts join without anything added, so below carries its own closing
            // separator: from at "a/" needs below "x/" for "a/x/".
            EXPECT_EQ(place.from->path() + std::string(place.below), TargetFolder);
        }
        // Refusing b keeps b1 from being visited, while the walk goes on with the folders queued
        // after it.
        return TargetFolder != f.T + "b" + f.sep();
    };
    auto action = [&](const WalkFile& file) {
        events.push_back(file.SourceFile + " > " + file.TargetFile);
        EXPECT_TRUE(file.source.folder.isOpen());
        // The name has to be the tail of the full path, and the target side must carry the same
        // one.
        EXPECT_EQ(file.source.name, file.SourceFile.substr(file.SourceFile.size() - file.source.name.size()));
        EXPECT_EQ(file.target.name, file.source.name);
    };

    WalkTree(f.run, "prefix", hook, action);

    const std::string s = f.sep();
    // a and b are queued while the root is read, and a/x only once a is, so b's hook comes before
    // that of a/x. With NeverQuiet, the refused b adds no yield.
    EXPECT_EQ(events, (Lines{
                          "hook " + f.T,
                          f.S + "r1 > " + f.T + "r1",
                          "yield",
                          f.S + "r2 > " + f.T + "r2",
                          "yield",
                          "hook " + f.T + "a" + s,
                          f.S + "a" + s + "a1 > " + f.T + "a" + s + "a1",
                          "yield",
                          "hook " + f.T + "b" + s,
                          "hook " + f.T + "a" + s + "x" + s,
                          f.S + "a" + s + "x" + s + "x1 > " + f.T + "a" + s + "x" + s + "x1",
                          "yield",
                      }));
}

// A folder whose files are not visited yields only once the quiet limit has passed: at once, with none.
TEST(WalkTree, YieldsAfterAFolderWithoutVisitedFilesOnceTheQuietLimitHasPassed) {
    Fixture f;
    // With a limit of zero, any time since the last yield is enough.
    f.run.quietLimit = std::chrono::steady_clock::duration::zero();
    f.desktop.answer(Answer::Ok);
    Lines events;
    f.desktop.onYield = [&](int) { events.push_back("yield"); };
    auto hook = [&](const std::string& TargetFolder, const TargetPlace&) {
        events.push_back("hook " + TargetFolder);
        return TargetFolder != f.T + "b" + f.sep();
    };

    WalkTree(f.run, "p", hook, [](const WalkFile&) {});

    const std::string s = f.sep();
    // Five yields: one for each of the four visited files, and one for b, whose hook refused it.
    EXPECT_EQ(events, (Lines{"hook " + f.T, "yield", "yield", "hook " + f.T + "a" + s, "yield",
                             "hook " + f.T + "b" + s, "yield", "hook " + f.T + "a" + s + "x" + s, "yield"}));
}

// The value counts the folders taken so far, the maximum those known so far, so the maximum grows
// as subfolders are found.
TEST(WalkTree, ProgressEndsAtFoldersTakenAndKnown) {
    struct Row {
        const char* name;
        int stopAtYield;         // 0: never
        const char* removeFirst; // a source folder removed while the root's files are visited
        float value, maximum;
    };
    // The full tree has four folders: the root, a, b and a/x. Stopped at r1, the walk has taken
    // the root and knows a and b, hence 1 of 3; yield 3 comes after a1, when a/x is known too,
    // hence 2 of 4. A vanished b still counts as taken, but a vanished a never makes a/x known,
    // which leaves 3 of 3.
    const std::vector<Row> rows = {
        {"full walk", 0, nullptr, 4, 4},
        {"stopped in the root", 1, nullptr, 1, 3},
        {"stopped in the second folder", 3, nullptr, 2, 4},
        {"a queued folder vanishes", 0, "b", 4, 4},
        {"a folder vanishes with its subfolder", 0, "a", 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        // Only the walk's own reads are made in its turn; a folder read ahead may have been read before the
        // change from outside.
        if (row.removeFirst)
            f.run.readers = 1;
        // Yield 1 follows r1, when a and b are already queued from the root's listing, so the
        // removal hits a folder the walk still means to open.
        f.desktop.onYield = [&](int count) {
            if (count == row.stopAtYield)
                f.window.stop();
            if (count == 1 && row.removeFirst)
                std::filesystem::remove_all(f.tree.path(std::string("src/") + row.removeFirst));
        };
        // A vanished folder is reported, so only a full walk of what is there ends with the agree box.
        if (row.stopAtYield == 0 && !row.removeFirst)
            f.desktop.answer(Answer::Ok);
        int files = 0;
        WalkTree(f.run, "p", FolderHook(), [&](const WalkFile&) { ++files; });

        ASSERT_FALSE(f.window.progress.empty());
        EXPECT_EQ(f.window.progress.back().value, row.value);
        EXPECT_EQ(f.window.progress.back().maximum, row.maximum);
        // One step is recorded for each folder taken, none twice.
        EXPECT_EQ(f.window.progress.size(), static_cast<std::size_t>(row.value));
        for (const Progress& step : f.window.progress)
            EXPECT_LE(step.value, step.maximum);
        // The fixture's NeverQuiet leaves files as the sole cause of a yield.
        EXPECT_EQ(f.desktop.yields, files);
    }
}

TEST(WalkTree, EndsWithTheReportWindowCaptionCountingItsLines) {
    Fixture f;
    f.window.list.AddReportLine("left from the last run");
    int index = 0;
    // Files come as r1, r2, a1, b1, x1; those at index 0, 2 and 4 are reported, which gives the
    // three lines counted in the caption.
    WalkTree(f.run, "检查文件新旧情况报告..", FolderHook(), [&](const WalkFile& file) {
        if (index++ % 2 == 0)
            f.window.list.AddReportLine(file.SourceFile);
    });

    // The line left from before is gone: the walk starts with an empty list.
    EXPECT_EQ(f.window.lines(),
              (Lines{f.S + "r1", f.S + "a" + f.sep() + "a1", f.S + "a" + f.sep() + "x" + f.sep() + "x1"}));
    EXPECT_EQ(f.window.events, (Lines{"begin", "end", "showReport"}));
    EXPECT_EQ(f.window.reportCaption, "检查文件新旧情况报告..3条信息");
    EXPECT_TRUE(f.desktop.messages.empty());
}

// The root is the first queued folder: gone before the walk, it is one the walk could not look into.
TEST(WalkTree, ASourceRootGoneBeforeTheWalkIsReported) {
    Fixture f;
    std::filesystem::remove_all(f.tree.path("src"));

    WalkTree(f.run, "p", FolderHook(), [](const WalkFile&) {});

    // The failed root is itself a report line, so the run ends with the report window and not the
    // agree box.
    EXPECT_EQ(f.window.lines(), (Lines{"×目录无法读取!!! " + f.S}));
    EXPECT_EQ(f.window.events, (Lines{"begin", "end", "showReport"}));
    EXPECT_TRUE(f.desktop.messages.empty());
}

// An empty source root counts as agreement, unlike a missing one, which is reported.
TEST(WalkTree, EndsWithTheAgreeBoxWhenNothingWasReported) {
    struct Row {
        const char* name;
        bool emptySource;
    };
    const std::vector<Row> rows = {
        {"files all agree", false},
        {"source root without entries", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        if (row.emptySource) {
            std::filesystem::remove_all(f.tree.path("src"));
            f.tree.folder("src");
        }
        // A stale line must not count as a report of this run, or the agree box would not come.
        f.window.list.AddReportLine("left from the last run");
        f.desktop.answer(Answer::Ok);

        WalkTree(f.run, "p", FolderHook(), [](const WalkFile&) {});

        EXPECT_EQ(f.window.list.ReportLineCount(), 0u);
        // hideProgress takes the place that showReport has in a run with report lines.
        EXPECT_EQ(f.window.events, (Lines{"begin", "end", "hideProgress"}));
        // Asserted, not expected, since the next line indexes the first message.
        ASSERT_EQ(f.desktop.messages.size(), 1u);
        const MessageBoxRequest& box = f.desktop.messages[0];
        EXPECT_EQ(box.text, "目标文件与源文件相同,不用更新");
        EXPECT_EQ(box.buttons, Buttons::Ok);
        EXPECT_EQ(box.icon, Icon::None);
        EXPECT_FALSE(box.title.has_value());
    }
}

TEST(WalkTree, VisitsNothingWhenTheRunIsAlreadyIdle) {
    Fixture f;
    // Set before the walk starts, so not even the root is taken and no progress step is recorded.
    f.window.state = RunState::Idle;
    f.desktop.answer(Answer::Ok);
    int files = 0;
    WalkTree(f.run, "p", FolderHook(), [&](const WalkFile&) { ++files; });
    EXPECT_EQ(files, 0);
    EXPECT_TRUE(f.window.progress.empty());
}

} // namespace
} // namespace kvl::test
