#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "copy_test_support.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

std::filesystem::path asPath(const std::string& bytes) {
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

// A change made inside a yield is to meet the walk's own reads, made in their turn. Read ahead, the folder
// may be being listed at that very moment, and Windows removes no folder that is open: the removal, or the
// file made in its place, failed with "Access denied" now and then.
void withoutReadAhead(Trees& trees) {
    trees.readers = 1;
}

TEST(HostileUpdate, ASourceThatVanishesIsNeverReportedCopied) {
    struct Case {
        const char* name;
        bool beforeCompare; // else between the compare and the copy
    };
    for (const Case row :
         {Case{"between listing and compare", true}, Case{"between compare and copy", false}}) {
        SCOPED_TRACE(row.name);
        Trees trees;
        withoutReadAhead(trees);
        trees.tree.file("src/a.txt", "a", New);
        std::string vanishing = trees.tree.file("src/b.txt", "b", New);
        trees.tree.file("dst/b.txt", "old b", Old);
        if (row.beforeCompare)
            trees.desktop.onYield = [&](int count) {
                if (count == 1) {
                    ASSERT_TRUE(std::filesystem::remove(asPath(vanishing)));
                }
            };
        else
            trees.window.onStatus = [&](const std::string& status) {
                if (status == line("正在COPY:", vanishing)) {
                    ASSERT_TRUE(std::filesystem::remove(asPath(vanishing)));
                }
            };
        trees.desktop.answer(Answer::Ignore);

        trees.update();

        ASSERT_EQ(trees.desktop.messages.size(), 1u);
        EXPECT_EQ(trees.desktop.messages[0].text, copyErrorText("错误53#,文件找不到"));
        EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source("a.txt")),
                                                                  line("×更新出错!!! ", vanishing)}));
        EXPECT_EQ(trees.tree.read("dst/b.txt"), "old b");
    }
}

TEST(HostileUpdate, TargetFolderReplacedByAFileMidRunPromptsAndCancelGoesOn) {
    Trees trees;
    withoutReadAhead(trees);
    trees.tree.file("src/first.txt", "1", New);
    trees.tree.file("src/x/a.txt", "a", New);
    trees.tree.file("src/y/b.txt", "b", New);
    trees.tree.folder("dst/x");
    trees.desktop.onYield = [&](int count) {
        if (count != 1)
            return;
        ASSERT_TRUE(std::filesystem::remove(asPath(trees.target("x"))));
        trees.tree.file("dst/x", "now a file", Old);
    };
    trees.desktop.answer(Answer::Cancel);

    trees.update();

    ASSERT_EQ(trees.desktop.messages.size(), 1u);
    EXPECT_EQ(trees.desktop.messages[0].text, folderErrorText(trees.target("x/")));
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source("first.txt")),
                                                              line("×目录未建立 ", trees.target("x/")),
                                                              line("√更新正确 ", trees.source("y/b.txt"))}));
    EXPECT_EQ(trees.tree.read("dst/x"), "now a file");
}

} // namespace
} // namespace kvl::test
