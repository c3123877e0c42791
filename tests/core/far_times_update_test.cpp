// An update over files dated far from 1970 either way: the newer side always wins and nothing newer is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "far_moments.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

// The five moments of the shared table, one file pair for each ordered couple of them.
const std::vector<Moment>& Moments = FarMoments;

// The name says which side holds which moment, source first, so each ordered pair gets a file name
// of its own.
std::string pairName(const Moment& source, const Moment& target) {
    return std::string(source.name) + " over " + target.name;
}

TEST(FarTimesUpdate, TheNewerSideWinsWhateverTheYears) {
    Trees trees;
    std::vector<std::string> expected;
    for (const Moment& source : Moments)
        for (const Moment& target : Moments) {
            // A moment paired with itself has no newer side, so it is left out: 5 × 4 = 20 files
            // stay.
            if (source.time == target.time)
                continue;
            std::string name = pairName(source, target);
            trees.tree.file("src/" + name, "source of " + name, source.time);
            trees.tree.file("dst/" + name, "target of " + name, target.time);
        }
    // Files without a target must be copied whatever their year, and the copy must keep the time.
    for (const Moment& source : Moments)
        trees.tree.file(std::string("src/only ") + source.name, source.name, source.time);

    trees.update();

    std::vector<std::string> lines = trees.window.lines();
    for (const Moment& source : Moments)
        for (const Moment& target : Moments) {
            if (source.time == target.time)
                continue;
            std::string name = pairName(source, target);
            SCOPED_TRACE(name);
            bool newer = source.time > target.time;
            std::string expectedLine = line(newer ? "√更新正确 " : "×旧文件,未更新 ", trees.source(name));
            EXPECT_NE(std::find(lines.begin(), lines.end(), expectedLine), lines.end());
            const fs::FileTime& winner = newer ? source.time : target.time;
            EXPECT_EQ(trees.tree.read("dst/" + name), (newer ? "source of " : "target of ") + name);
            // Compared as a whole FileTime, so the fraction counts too: -1 s plus 500,000,000 ns
            // must come back as just that.
            EXPECT_EQ(trees.tree.facts("dst/" + name).modified, winner);
        }
    for (const Moment& source : Moments) {
        SCOPED_TRACE(source.name);
        EXPECT_EQ(trees.tree.facts(std::string("dst/only ") + source.name).modified, source.time);
    }
    // One line a file, 5 × 4 + 5 = 25, so no file is reported twice or passed over.
    EXPECT_EQ(lines.size(), Moments.size() * (Moments.size() - 1) + Moments.size());

    // What the update left, a check finds in agreement, older targets aside.
    trees.window.state = RunState::Running;
    trees.check();
    for (const std::string& checked : trees.window.lines())
        EXPECT_NE(checked.find(" 时间< "), std::string::npos) << checked;
    // Of each two moments, one of the two files has the newer target, which the update left alone:
    // 5 × 4 / 2 = 10 lines. The other ten and the five single files now carry equal times and get
    // no line.
    EXPECT_EQ(trees.window.lines().size(), Moments.size() * (Moments.size() - 1) / 2);
}

} // namespace
} // namespace kvl::test
