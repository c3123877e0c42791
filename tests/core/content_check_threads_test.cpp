// The content check compares ahead of the walk on threads of its own, across the folders read ahead; its
// report is the one the run's own thread makes alone, over trees shaped to meet each bound of that work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content_check_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'650'000'000, 250'000'000);
constexpr std::size_t Long = 2 * 1024 * 1024 + 1024 * 1024 / 2;

// What the pair made for one file of a tree is; every kind is met many times over.
enum class Kind { Same, Differ, Missing, Longer, Older };
constexpr int Kinds = 5;

struct Tree {
    const char* name;
    // Calls add with each file's path below both roots, its index in the tree and its length.
    std::function<void(const std::function<void(const std::string&, std::size_t, std::size_t)>& add)> files;
};

std::string numbered(std::size_t index, std::size_t length) {
    std::string bytes = patterned(length);
    const std::string number = std::to_string(index);
    std::copy_n(number.begin(), std::min(number.size(), length), bytes.begin());
    return bytes;
}

const std::vector<Tree>& trees() {
    static const std::vector<Tree> table = {
        // More folders than the read-ahead lists ahead, each with more pairs than the walk keeps to itself.
        {"many folders of small pairs",
         [](const auto& add) {
             for (std::size_t folder = 0; folder < 70; ++folder)
                 for (std::size_t file = 0; file < 20; ++file)
                     add("f" + std::to_string(folder) + "/p" + std::to_string(file), folder * 20 + file,
                         (folder + file) % 9 * 37);
         }},
        // More files than the read-ahead holds the facts of in one folder.
        {"one large folder",
         [](const auto& add) {
             for (std::size_t file = 0; file < 2100; ++file)
                 add("big/p" + std::to_string(file), file, 1 + file % 13);
         }},
        // Pairs read in several pieces among small ones, in folders side by side.
        {"large pairs among small ones",
         [](const auto& add) {
             std::size_t index = 0;
             for (std::size_t folder = 0; folder < 6; ++folder)
                 for (std::size_t file = 0; file < 12; ++file, ++index)
                     add("m" + std::to_string(folder) + "/p" + std::to_string(file), index,
                         file % 4 == 0 ? Long : 5 + file);
         }},
        // Deeper than the folders kept open for those below them.
        {"a deep chain",
         [](const auto& add) {
             std::string path;
             for (std::size_t depth = 0; depth < 300; ++depth) {
                 path += "d/";
                 for (std::size_t file = 0; file < 2; ++file)
                     add(path + "p" + std::to_string(file), depth * 2 + file, 4 + depth % 5);
             }
         }},
    };
    return table;
}

struct TreeFixture : ContentCheckFixture {
    explicit TreeFixture(const Tree& shape) {
        shape.files([this](const std::string& path, std::size_t index, std::size_t length) {
            const std::string bytes = numbered(index, length);
            tree.file("src/" + path, bytes, Base);
            switch (static_cast<Kind>(index % Kinds)) {
            case Kind::Same:
                tree.file("dst/" + path, bytes, Base);
                return;
            case Kind::Differ: {
                // In the last byte; an empty pair has none to differ in.
                std::string changed = bytes;
                if (length != 0)
                    changed.back() = static_cast<char>(changed.back() ^ 0x20);
                tree.file("dst/" + path, changed, Base);
                differ += length != 0;
                return;
            }
            case Kind::Missing:
                return;
            case Kind::Longer:
                tree.file("dst/" + path, bytes + "x", Base);
                return;
            case Kind::Older:
                tree.file("dst/" + path, bytes, timeAt(1'600'000'000));
                return;
            }
        });
    }
    std::size_t differ = 0;
};

std::size_t differLines(const Lines& lines) {
    return static_cast<std::size_t>(std::ranges::count_if(lines, [](const std::string& line) {
        return line.find(" 时间大小相同,内容不同 ") != std::string::npos;
    }));
}

TEST(ContentCheckThreads, ReportTheLinesTheRunsOwnThreadReportsAlone) {
    for (const Tree& shape : trees()) {
        SCOPED_TRACE(shape.name);
        TreeFixture run(shape);
        run.readers = 1;
        run.contentCheck();
        const Lines alone = run.window.lines();
        EXPECT_EQ(differLines(alone), run.differ);
        EXPECT_GT(run.differ, 0u);
        for (std::size_t readers : {2, 4, 8}) {
            SCOPED_TRACE(readers);
            // The report is cleared as each run begins.
            run.readers = readers;
            run.contentCheck();
            EXPECT_EQ(run.window.lines(), alone);
        }
    }
}

// The threads are busy with the large pairs of the folders ahead when the stop comes at the first file's
// turn: they end, and nothing after the stop is reported.
TEST(ContentCheckThreads, AStopEndsThemWithTheRun) {
    const Tree& large = *std::ranges::find_if(trees(), [](const Tree& shape) {
        return std::string_view(shape.name) == "large pairs among small ones";
    });
    TreeFixture run(large);
    run.readers = 8;
    run.desktop.onYield = [&run](int) {
        if (run.window.state == RunState::Running)
            run.window.stop();
    };
    run.contentCheck();
    EXPECT_EQ(run.window.lines(), (Lines{"!!用户中断!!"}));
    EXPECT_EQ(run.window.state, RunState::Idle);
}

} // namespace
} // namespace kvl::test
