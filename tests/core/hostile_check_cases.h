// Check runs over hostile trees: a table of trees, each with the lines the check must write.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check_fixture.h"

namespace kvl::test {

struct HostileCase {
    const char* name;
    // Makes the trees and answers the lines the check must write, in order; none means the agree box.
    std::function<Lines(CheckFixture&)> make;
    // Runs inside the first yield, after the first file of the root.
    std::function<void(CheckFixture&)> duringFirstYield;
    // Put in place right before the check and kept for its length; it answers null when it could not be.
    std::function<std::shared_ptr<void>()> fault = {};
};

inline Lines expanded(const CheckFixture& f, const Lines& patterns) {
    Lines out;
    for (const std::string& pattern : patterns)
        out.push_back(expand(pattern, f.roots));
    return out;
}

inline void expectTheLinesOf(const HostileCase& row) {
    SCOPED_TRACE(row.name);
    CheckFixture f;
    Lines expected = row.make(f);
    if (row.duringFirstYield) {
        // A change from outside meets only the walk's own reads, made in its turn; read ahead, the file or
        // folder may have been read before it.
        f.readers = 1;
        f.desktop.onYield = [&](int count) {
            if (count == 1)
                row.duringFirstYield(f);
        };
    }
    if (expected.empty())
        f.desktop.answer(Answer::Ok);
    std::shared_ptr<void> fault = row.fault ? row.fault() : nullptr;
    ASSERT_TRUE(fault || !row.fault) << "the fault could not be caused";

    f.check();
    fault.reset();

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

} // namespace kvl::test
