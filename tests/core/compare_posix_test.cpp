/*
 * Checks that a target which exists with the same time and length, but cannot be reached through
 * its folder, is answered as TargetMissing by both forms of CompareFile.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/compare.h"
#include "faults/real_faults.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'700'000'000, 500'000'000);

TEST(CompareFile, AnUnreadableTargetIsMissing) {
    TempTree tree;
    tree.file("source/f", "abc", Base);
    tree.file("target/f", "abc", Base);
    ::chmod(tree.path("target").c_str(), 0600);
    fs::NativeError error = 0;
    fs::Folder source = fs::Folder::open(tree.path("source"), error);
    ASSERT_TRUE(source.isOpen());
    // Mode 0600 denies lookups inside the folder, but root's capabilities would override it, so
    // they go before the target is opened.
    faults::WithoutFileCapabilities dropped;
    ASSERT_TRUE(dropped.dropped());
    fs::Folder target = fs::Folder::open(tree.path("target"), error);

    EXPECT_EQ(CompareFile(FileRef{source, "f"}, FileRef{target, "f"}), TargetMissing);
    EXPECT_EQ(CompareFile(tree.path("source/f"), tree.path("target/f")), TargetMissing);
}

} // namespace
} // namespace kvl::test
