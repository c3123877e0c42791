#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "fs/fs.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

fs::Folder opened(const std::string& path) {
    fs::NativeError error = -1;
    fs::Folder folder = fs::Folder::open(path, error);
    EXPECT_EQ(error, 0) << path;
    return folder;
}

// Each try counts as a change at its name, made or not: temporaries that are not there cost one look each.
void changeNamesIn(const fs::Folder& folder, unsigned from, unsigned count) {
    char name[32];
    for (unsigned index = from; index < from + count; ++index) {
        std::snprintf(name, sizeof name, ".kvl-%016x.tmp", index);
        fs::ChangesAt at(folder, name);
        ASSERT_EQ(fs::removeTemporary(folder, name), 0);
    }
}

// A large update changes more names than are recorded at once; what was read since of names it did not
// change stays usable, and every name it changed since is read again.
TEST(ChangesMade, MoreChangesThanAreRecordedLeaveWhatWasReadOfOtherNamesStanding) {
    TempTree tree;
    tree.file("changed/a", "a", timeAt(1));
    tree.file("changed/b", "b", timeAt(1));
    tree.file("unchanged/c", "c", timeAt(1));
    ASSERT_EQ(::chmod(tree.path("changed/b").c_str(), 0444), 0);
    const fs::Folder changed = opened(tree.path("changed"));
    const fs::Folder unchanged = opened(tree.path("unchanged"));

    changeNamesIn(changed, 0, 60'000);
    const std::uint64_t since = fs::changesMade();
    {
        fs::ChangesAt at(changed, "b");
        ASSERT_EQ(fs::clearAttributes(changed, "b"), 0);
    }
    changeNamesIn(changed, 60'000, 40'000);

    ASSERT_GE(fs::changesMade(), since + 40'001);
    EXPECT_FALSE(fs::changedSince(since, unchanged, "c"));
    EXPECT_FALSE(fs::changedSince(since, unchanged));
    EXPECT_FALSE(fs::changedSince(since, changed, "a"));
    EXPECT_FALSE(fs::changedSince(since, changed, ".kvl-0000000000000005.tmp"));
    EXPECT_TRUE(fs::changedSince(since, changed, "b"));
    EXPECT_TRUE(fs::changedSince(since, changed, ".kvl-000000000000ea60.tmp"));
    EXPECT_TRUE(fs::changedSince(since, changed, ".kvl-000000000001869f.tmp"));
}

} // namespace
} // namespace kvl::test
