/*
 * Builds a small source and target for each case and checks the answer of CompareFile in both its
 * forms, by open folder and name and by full path. Both must agree on every row, so a new case
 * needs only a way to make the target and one expected result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/compare.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// Half a second in, so that a tick either way changes only the fraction and a comparison of whole
// seconds would fail.
const fs::FileTime Base = timeAt(1'700'000'000, 500'000'000);

struct Case {
    const char* name;
    // Called once the source exists; it may leave the target folder out altogether.
    std::function<void(const TempTree&)> makeTarget; // below tree/target; the source is source/f, "abc", Base
    CompareResult result;
};

TEST(CompareFile, AnswersByTimeThenLength) {
    const std::vector<Case> cases = {
        {"target older by one tick",
         [](const TempTree& t) {
             t.file("target/f", "abc", timeAt(1'700'000'000, 500'000'000 - fs::TimeTick));
         },
         SourceNewer},
        {"target newer by one tick",
         [](const TempTree& t) {
             t.file("target/f", "abc", timeAt(1'700'000'000, 500'000'000 + fs::TimeTick));
         },
         SourceOlder},
        {"equal time, other length", [](const TempTree& t) { t.file("target/f", "abcd", Base); },
         SizeDiffers},
        {"equal time and length, other contents", [](const TempTree& t) { t.file("target/f", "xyz", Base); },
         Same},
        {"target missing", [](const TempTree& t) { t.folder("target"); }, TargetMissing},
        {"target folder missing", [](const TempTree&) {}, TargetMissing},
        {"target a folder", [](const TempTree& t) { t.folder("target/f"); }, TargetMissing},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.file("source/f", "abc", Base);
        row.makeTarget(tree);
        fs::NativeError error = 0;
        fs::Folder source = fs::Folder::open(tree.path("source"), error);
        ASSERT_TRUE(source.isOpen());
        // Not asserted open, unlike the source: in the row without a target folder there is
        // nothing to open, and CompareFile must still answer TargetMissing.
        fs::Folder target = fs::Folder::open(tree.path("target"), error);

        EXPECT_EQ(CompareFile(FileRef{source, "f"}, FileRef{target, "f"}), row.result);
        EXPECT_EQ(CompareFile(tree.path("source/f"), tree.path("target/f")), row.result);
    }
}

// The pair cannot be compared, so it must never pass for equal.
TEST(CompareFile, SourceGoneSinceListingIsNeverSame) {
    TempTree tree;
    tree.file("source/f", "abc", Base);
    tree.file("target/f", "abc", Base);
    fs::NativeError error = 0;
    fs::Folder source = fs::Folder::open(tree.path("source"), error);
    fs::Folder target = fs::Folder::open(tree.path("target"), error);
    // Proves the pair equal first, so that the later answer can come only from the removal of the
    // source.
    ASSERT_EQ(CompareFile(FileRef{source, "f"}, FileRef{target, "f"}), Same);
    ASSERT_TRUE(std::filesystem::remove(tree.path("source/f")));

    EXPECT_EQ(CompareFile(FileRef{source, "f"}, FileRef{target, "f"}), TargetMissing);
}

} // namespace
} // namespace kvl::test
