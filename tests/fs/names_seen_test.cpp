#include <gtest/gtest.h>

#include <string>

#include "fs/fs.h"

namespace kvl::test {
namespace {

// A name listed is always held, so that no look is ever skipped for a name that was there; most names that
// were not listed are told absent, so that a folder lacking them saves its looks.
TEST(NamesSeen, HoldsEveryNameAddedAndTellsMostOthersAbsent) {
    struct Case {
        const char* name;
        int reserved;
        int added;
        int mostHeldOfAThousandOthers; // -1: a full table may hold them all
    };
    const Case cases[] = {
        {"room for all", 500, 500, 150},
        {"more names than room", 10, 500, -1},
        {"none", 100, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fs::NamesSeen seen;
        seen.reserve(static_cast<std::size_t>(row.reserved));
        for (int i = 0; i < row.added; ++i)
            seen.add("file" + std::to_string(i) + ".dat");
        EXPECT_EQ(seen.added(), static_cast<std::size_t>(row.added));
        for (int i = 0; i < row.added; ++i)
            EXPECT_TRUE(seen.mayHold("file" + std::to_string(i) + ".dat")) << i;
        int held = 0;
        for (int i = 0; i < 1000; ++i)
            held += seen.mayHold("other" + std::to_string(i) + ".dat") ? 1 : 0;
        if (row.mostHeldOfAThousandOthers >= 0) {
            EXPECT_LE(held, row.mostHeldOfAThousandOthers);
        }
    }
}

TEST(NamesSeen, OneNeverFilledMayHoldEveryName) {
    const fs::NamesSeen seen;
    EXPECT_TRUE(seen.mayHold("anything"));
    EXPECT_TRUE(seen.mayHold(""));
}

} // namespace
} // namespace kvl::test
