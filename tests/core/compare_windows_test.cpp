/*
 * Checks CompareFile against the 100 ns steps of Windows file times, against hidden and system
 * attributes, and against a target that is open elsewhere. Each row is compared by folder and by
 * path, then once more by folder while the target is held open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/compare.h"
#include "support/temp_tree.h"
#include "windows_test_support.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'700'000'000, 500'000'000);

// One tick is 100 ns; a target held open by another program still has a date and a length.
TEST(WindowsCompareFile, AnswersByTheTickThenLength) {
    struct Row {
        const char* name;
        std::function<void(const TempTree&)> makeTarget; // the source is source\f, "abc", Base
        CompareResult result;
    };
    // In ticks within the second, Base is 5'000'000. The target at 499'999'900 ns is tick
    // 4'999'999 and the one at 500'000'100 ns is 5'000'001, while 500'000'099 ns still falls in
    // 5'000'000 and so counts as the same time.
    const std::vector<Row> rows = {
        {"target older by one tick",
         [](const TempTree& t) { t.file("target/f", "abc", timeAt(1'700'000'000, 499'999'900)); },
         SourceNewer},
        {"target newer by one tick",
         [](const TempTree& t) { t.file("target/f", "abc", timeAt(1'700'000'000, 500'000'100)); },
         SourceOlder},
        {"less than a tick apart is the same time",
         [](const TempTree& t) { t.file("target/f", "abc", timeAt(1'700'000'000, 500'000'099)); }, Same},
        {"equal time, other length", [](const TempTree& t) { t.file("target/f", "abcd", Base); },
         SizeDiffers},
        {"hidden and system target",
         [](const TempTree& t) {
             // The file has to exist before its attributes can be set.
             t.file("target/f", "abc", Base);
             setAttributes(t.path("target/f"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
         },
         Same},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.file("source/f", "abc", Base);
        row.makeTarget(tree);
        fs::Folder source = openFolder(tree.path("source"));
        fs::Folder target = openFolder(tree.path("target"));
        EXPECT_EQ(CompareFile(FileRef{source, "f"}, FileRef{target, "f"}), row.result);
        EXPECT_EQ(CompareFile(tree.path("source/f"), tree.path("target/f")), row.result);
        // Held only after the plain comparisons, so a failure marked "held open" points to the
        // sharing and not to the row itself.
        if (tree.exists("target/f")) {
            HeldOpen held(tree.path("target/f"));
            EXPECT_EQ(CompareFile(FileRef{source, "f"}, FileRef{target, "f"}), row.result) << "held open";
        }
    }
}

} // namespace
} // namespace kvl::test
