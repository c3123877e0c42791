#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'690'000'000, 123'456'789);
const fs::FileTime Later{Base.ticks + 1};

struct Case {
    const char* name;
    // Makes the trees and answers the lines the check must write, in order; none means the agree box.
    std::function<Lines(CheckFixture&)> make;
    // Runs inside the first yield, after the first file of the root.
    std::function<void(CheckFixture&)> duringFirstYield;
};

Lines expanded(const CheckFixture& f, const Lines& patterns) {
    Lines out;
    for (const std::string& pattern : patterns)
        out.push_back(expand(pattern, f.roots));
    return out;
}

const std::vector<Case> Cases = {
    {"Chinese names",
     [](CheckFixture& f) {
         f.tree.file("src/中文目录/文件.txt", "abc", Base);
         f.tree.file("dst/中文目录/文件.txt", "abc", Later);
         return expanded(f, {"S中文目录/文件.txt 时间< T中文目录/文件.txt"});
     },
     {}},
    {"a source file gone between listing and comparing is never same",
     [](CheckFixture& f) {
         for (const char* name : {"src/a", "src/b", "dst/a", "dst/b"})
             f.tree.file(name, "abc", Base);
         return expanded(f, {"Sb 无对应文件 "});
     },
     [](CheckFixture& f) { std::filesystem::remove(f.src("b")); }},
    {"a source folder gone before it is listed stays silent",
     [](CheckFixture& f) {
         for (const char* name : {"src/a", "src/d/x", "dst/a"})
             f.tree.file(name, "abc", Base);
         return Lines{};
     },
     [](CheckFixture& f) { std::filesystem::remove_all(f.src("d")); }},
};

TEST(HostileTreeCheck, EachCaseEndsWithTheLinesItMust) {
    for (const Case& row : Cases) {
        SCOPED_TRACE(row.name);
        CheckFixture f;
        Lines expected = row.make(f);
        if (row.duringFirstYield)
            f.desktop.onYield = [&](int count) {
                if (count == 1)
                    row.duringFirstYield(f);
            };
        if (expected.empty())
            f.desktop.answer(Answer::Ok);

        f.check();

        EXPECT_EQ(f.window.lines(), expected);
        if (expected.empty()) {
            ASSERT_EQ(f.desktop.messages.size(), 1u);
            EXPECT_EQ(f.desktop.messages[0].text, "目标文件与源文件相同,不用更新");
        } else {
            EXPECT_EQ(f.window.reportCaption,
                      "检查文件新旧情况报告.." + std::to_string(expected.size()) + "条信息");
        }
        ASSERT_FALSE(f.window.progress.empty());
        EXPECT_EQ(f.window.progress.back().value, f.window.progress.back().maximum);
    }
}

} // namespace
} // namespace kvl::test
