#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faults/fault_control.h"
#include "random_trees.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

// A pair to update: files missing, older and up to date at the target in the shape the row asks for, and two
// whose target name a folder with contents blocks; the first is freed while its prompt is shown and answered
// Retry, the second answered Ignore.
struct Shape {
    const char* name;
    int folders; // each below the one before when deep, else side by side
    bool deep;
    int filesEach;
    std::size_t length; // of each file
    int largeEvery = 0; // where not 0, every so many files is one of 2 MiB instead
};

void makeShape(const Shape& shape, const TempTree& tree) {
    tree.folder("src");
    tree.folder("dst");
    std::string folder;
    for (int f = 0; f < shape.folders; ++f) {
        const std::string name = "d" + std::to_string(f);
        folder = shape.deep ? folder + name + "/" : name + "/";
        for (int i = 0; i < shape.filesEach; ++i) {
            const std::string path = folder + "f" + std::to_string(i);
            const bool large = shape.largeEvery != 0 && i % shape.largeEvery == 0;
            const std::string bytes((large ? 2 * 1024 * 1024 : shape.length) +
                                        static_cast<std::size_t>(i % 7),
                                    static_cast<char>('a' + i % 26));
            tree.file("src/" + path, bytes, New);
            if (i % 3 == 1)
                tree.file("dst/" + path, "old", Old);
            else if (i % 3 == 2)
                tree.file("dst/" + path, bytes, New);
        }
    }
    tree.file("src/" + folder + "retried", "retried", New);
    tree.file("dst/" + folder + "retried/inside", "blocks the name", Old);
    tree.file("src/" + folder + "ignored", "ignored", New);
    tree.file("dst/" + folder + "ignored/inside", "blocks the name", Old);
}

struct Updated {
    Shown shown;
    std::vector<std::string> prompts;
    std::vector<std::string> target;
    bool scriptUsed = false;
};

Updated recorded(const TempTree& tree, const Roots& roots, const RecordingWindow& window,
                 const ScriptedDesktop& desktop) {
    Updated updated;
    for (const std::string& line : window.lines())
        updated.shown.lines.push_back(withRootsNamed(line, roots));
    for (const std::string& status : window.statuses)
        updated.shown.statuses.push_back(withRootsNamed(status, roots));
    updated.shown.events = window.events;
    for (const Progress& step : window.progress)
        updated.shown.progress.emplace_back(step.value, step.maximum);
    updated.shown.yields = desktop.yields;
    for (const MessageBoxRequest& message : desktop.messages)
        updated.prompts.push_back(withRootsNamed(message.text, roots));
    updated.target = snapshot(tree, "dst");
    updated.scriptUsed = desktop.scriptUsed();
    return updated;
}

Updated updateWith(const Shape& shape, std::size_t readers) {
    TempTree tree;
    makeShape(shape, tree);
    const Roots roots{NormalizeFolder(tree.path("src")), NormalizeFolder(tree.path("dst"))};
    RecordingWindow window;
    ScriptedDesktop desktop;
    std::string blocked;
    for (const std::string& path : snapshot(tree, "dst"))
        if (path.ends_with("/retried folder"))
            blocked = tree.path(path.substr(0, path.size() - std::string(" folder").size()));
    desktop.answer(Answer::Retry, [&] { std::filesystem::remove_all(blocked); });
    desktop.answer(Answer::Ignore);
    UpdateTree(RunContext{
        .roots = roots, .window = window, .prompt = desktop, .readers = readers, .quietLimit = NeverQuiet});
    return recorded(tree, roots, window, desktop);
}

// The copies made ahead by one worker or by many, of files small and large, in folders flat and deep: the
// run shows, asks and leaves exactly what it does with the one.
TEST(CopyPool, OneWorkerAndManyShowAskAndLeaveTheSame) {
    const Shape shapes[] = {
        {"flat", 1, false, 600, 100},
        {"deep", 40, true, 6, 50},
        {"many small", 30, false, 40, 10},
        {"a few big", 1, false, 5, 3 * 1024 * 1024},
        {"big among small", 3, false, 30, 100, 4},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Updated alone = updateWith(shape, 1);
        ASSERT_TRUE(alone.scriptUsed) << "both prompts were shown";
        ASSERT_EQ(alone.prompts.size(), 2u);
        const std::size_t copied = static_cast<std::size_t>(std::ranges::count_if(
            alone.shown.lines, [](const std::string& line) { return line.starts_with("√更新正确 "); }));
        EXPECT_EQ(copied,
                  static_cast<std::size_t>(shape.folders * (shape.filesEach - shape.filesEach / 3) + 1));
        for (std::size_t readers : {2, 8}) {
            SCOPED_TRACE(std::to_string(readers) + " readers");
            const Updated many = updateWith(shape, readers);
            EXPECT_EQ(many.shown.lines, alone.shown.lines);
            EXPECT_EQ(many.shown.statuses, alone.shown.statuses);
            EXPECT_EQ(many.shown.events, alone.shown.events);
            EXPECT_EQ(many.shown.progress, alone.shown.progress);
            EXPECT_EQ(many.shown.yields, alone.shown.yields);
            EXPECT_EQ(many.prompts, alone.prompts);
            EXPECT_EQ(many.target, alone.target);
        }
    }
}

// Two folders of missing files, one the run makes and one that is there, each of 40. Every file is placed
// apart from the run's thread, in the walk's order, unless a link fails (from the row's link on, until its
// prompt is answered) or the user stops the run (in the turn after the row's file).
struct Midstream {
    const char* name;
    int failingLink; // counted from 0 over both folders; -1: none
    Answer answer;
    int stopAfter; // files; 0: no stop
    std::size_t copiedInMade;
    std::size_t copiedThere;
    std::vector<std::string> lastLines;
};

constexpr int FilesEach = 40;

std::string fileName(int i) {
    return "f" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

Updated updateMidstream(const Midstream& row, std::size_t readers) {
    TempTree tree;
    tree.folder("src");
    tree.folder("dst/there");
    for (const char* folder : {"made", "there"})
        for (int i = 0; i < FilesEach; ++i)
            tree.file(std::string("src/") + folder + "/" + fileName(i), std::string(50 + i, 'p'), New);
    const Roots roots{NormalizeFolder(tree.path("src")), NormalizeFolder(tree.path("dst"))};
    RecordingWindow window;
    ScriptedDesktop desktop;
    if (row.failingLink >= 0) {
        faults::arm("linkat", "AT_EMPTY_PATH", kvl_fault_fail, EIO, row.failingLink);
        desktop.answer(row.answer, [] { faults::disarm(); });
    }
    if (row.stopAfter > 0)
        desktop.onYield = [&](int yield) {
            if (yield == row.stopAfter)
                window.stop();
        };
    UpdateTree(RunContext{
        .roots = roots, .window = window, .prompt = desktop, .readers = readers, .quietLimit = NeverQuiet});
    faults::disarm();
    return recorded(tree, roots, window, desktop);
}

std::size_t filesBelow(const std::vector<std::string>& snapshot, const std::string& folder) {
    return static_cast<std::size_t>(std::ranges::count_if(snapshot, [&](const std::string& path) {
        return path.starts_with(folder) && !path.ends_with(" folder");
    }));
}

// A failed placing gives its prompt in its file's turn, Retry, Ignore and Abort do what they do with the
// run's own copy, and a stop leaves every file after it as it was.
TEST(CopyPool, PlacingFailuresAndStopsMidStreamShowAskAndLeaveTheSame) {
    ASSERT_TRUE(faults::shimLoaded());
    const Midstream rows[] = {
        {"Retry in a folder made", 20, Answer::Retry, 0, 40, 40, {"√更新正确 S:there/f39"}},
        {"Ignore in a folder there", 60, Answer::Ignore, 0, 40, 39, {"√更新正确 S:there/f39"}},
        {"Abort in a folder made",
         20,
         Answer::Abort,
         0,
         20,
         0,
         {"√更新正确 S:made/f19", "×更新出错,中断!!! S:made/f20", "!!用户中断!!"}},
        {"a stop", -1, Answer::Ok, 30, 30, 0, {"√更新正确 S:made/f29", "!!用户中断!!"}},
    };
    for (const Midstream& row : rows) {
        SCOPED_TRACE(row.name);
        const Updated alone = updateMidstream(row, 1);
        ASSERT_TRUE(alone.scriptUsed);
        ASSERT_EQ(alone.prompts.size(), row.failingLink >= 0 ? 1u : 0u);
        if (row.failingLink >= 0) {
            EXPECT_EQ(alone.prompts[0], "错误57#,设备I/O错误\r\r请选择是否重试?");
        }
        ASSERT_GE(alone.shown.lines.size(), row.lastLines.size());
        EXPECT_EQ(std::vector<std::string>(alone.shown.lines.end() - static_cast<long>(row.lastLines.size()),
                                           alone.shown.lines.end()),
                  row.lastLines);
        EXPECT_EQ(filesBelow(alone.target, "dst/made/"), row.copiedInMade);
        EXPECT_EQ(filesBelow(alone.target, "dst/there/"), row.copiedThere);
        if (std::string(row.name).starts_with("Ignore")) {
            EXPECT_NE(std::ranges::find(alone.shown.lines, "×更新出错!!! S:there/f20"),
                      alone.shown.lines.end());
        }
        for (std::size_t readers : {2, 8}) {
            SCOPED_TRACE(std::to_string(readers) + " readers");
            const Updated many = updateMidstream(row, readers);
            EXPECT_EQ(many.shown.lines, alone.shown.lines);
            EXPECT_EQ(many.shown.statuses, alone.shown.statuses);
            EXPECT_EQ(many.shown.yields, alone.shown.yields);
            EXPECT_EQ(many.prompts, alone.prompts);
            EXPECT_EQ(many.target, alone.target);
        }
    }
}

} // namespace
} // namespace kvl::test
