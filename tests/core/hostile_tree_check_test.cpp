/*
 * The hostile check cases that need nothing beyond std::filesystem: names outside ASCII, and a
 * file or folder that vanishes during the walk. Each row builds its trees and names the lines to
 * expect, and expectTheLinesOf runs the check and makes the removal in the first yield.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hostile_check_cases.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'690'000'000, 123'456'789);
// One TimeTick later, the step the fs layer names for its platform, so the difference survives
// being stored.
const fs::FileTime Later = timeAt(1'690'000'000, 123'456'789 + fs::TimeTick);

const std::vector<HostileCase> Cases = {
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
         // Both pairs agree at the start. Once src/b is removed after the first file, agreement
         // may no longer be claimed for it.
         return expanded(f, {"Sb 无对应文件 "});
     },
     [](CheckFixture& f) { std::filesystem::remove(f.src("b")); }},
    {"a source folder gone before it is listed gets a line",
     [](CheckFixture& f) {
         for (const char* name : {"src/a", "src/d/x", "dst/a"})
             f.tree.file(name, "abc", Base);
         // The folder was already queued when it went, so it must be reported and not passed over
         // as empty.
         return expanded(f, {"×目录无法读取!!! Sd/"});
     },
     [](CheckFixture& f) { std::filesystem::remove_all(f.src("d")); }},
};

TEST(HostileTreeCheck, EachCaseEndsWithTheLinesItMust) {
    for (const HostileCase& row : Cases)
        expectTheLinesOf(row);
}

} // namespace
} // namespace kvl::test
